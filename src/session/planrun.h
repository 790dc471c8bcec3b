#pragma once

#include "studyplan.h"

#include <QObject>
#include <QUrl>

// The study plan run from one lesson to the next: a lesson of the plan that has gone quiet is
// finished and the next one not yet finished opened, until none is left. It keeps the plan's
// states; what opening a lesson means (the study view, the record, the last lesson) is the
// session's, told by its signals.
class PlanRun : public QObject
{
    Q_OBJECT

public:
    explicit PlanRun(StudyPlan* plan, QObject* parent = nullptr);

    // A lesson the user removed from the plan while it was studied ends the run.
    bool isRunning() const;
    // A lesson of the plan not yet finished, and the plan not running already.
    bool canStart() const;
    // Whether `shown` is the plan's lesson under way, whatever its fragment.
    bool isStudying(const QUrl& shown) const;

    // Opens the plan's first lesson not yet finished.
    void start();
    // The lesson under way is over: the next one opens, or the run completes.
    void finishLesson();

signals:
    // The lesson is to be opened in the study view and studied.
    void lessonOpened(const StudyPlan::Lesson& lesson);
    void lessonFinished(const StudyPlan::Lesson& lesson);
    void runningChanged();
    // The run studies its lesson at `position` (from 1) of `count`; position 0 when it ends.
    void moved(int position, int count, const QString& title);
    // The plan's last lesson is finished: `count` lessons, all of them.
    void completed(int count);

private:
    void open(int index);

    StudyPlan* m_plan;
    // The lesson under way; empty when the plan does not run.
    QUrl m_lesson;
};
