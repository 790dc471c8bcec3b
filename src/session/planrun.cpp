/*
 * Runs a study plan by remembering the address of the lesson under way, not its index, and looking
 * it up again at each step, so that changes to the plan in between do not point it at another
 * lesson.
 */
#include "planrun.h"

PlanRun::PlanRun(StudyPlan* plan, QObject* parent) : QObject(parent), m_plan(plan) {}

bool PlanRun::isRunning() const
{
    return !m_lesson.isEmpty() && m_plan->indexOf(m_lesson) >= 0;
}

bool PlanRun::canStart() const
{
    return m_plan->firstUnfinished() >= 0 && !isRunning();
}

bool PlanRun::isStudying(const QUrl& shown) const
{
    return isRunning() &&
           shown.adjusted(QUrl::RemoveFragment) == m_lesson.adjusted(QUrl::RemoveFragment);
}

void PlanRun::start()
{
    if (canStart())
        open(m_plan->firstUnfinished());
}

// The lesson and its state are set before the signals go out, so a slot that calls isStudying()
// already gets the new answer.
void PlanRun::open(int index)
{
    const StudyPlan::Lesson lesson = m_plan->lessons().at(index);
    m_lesson = lesson.address;
    m_plan->setState(index, StudyPlan::LessonState::Studying);
    emit runningChanged();
    emit moved(index + 1, int(m_plan->lessons().size()), lesson.title);
    emit lessonOpened(lesson);
}

void PlanRun::finishLesson()
{
    const int index = m_plan->indexOf(m_lesson);
    if (index < 0)
        return;
    const StudyPlan::Lesson lesson = m_plan->lessons().at(index);
    // Marked before the search below, which could otherwise find this same lesson again.
    m_plan->setState(index, StudyPlan::LessonState::Finished);
    emit lessonFinished(lesson);
    if (const int next = m_plan->firstUnfinished(); next >= 0) {
        open(next);
        return;
    }
    // Cleared first, so that slots of the signals below see the run as ended.
    m_lesson.clear();
    emit runningChanged();
    emit moved(0, int(m_plan->lessons().size()), QString());
    emit completed(int(m_plan->lessons().size()));
}
