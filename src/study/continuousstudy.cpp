#include "continuousstudy.h"

#include <QPointer>
#include <QTimer>

namespace
{
// The watch's name in the program's design.
constexpr char watchTimerName[] = "Timer3";
} // namespace

ContinuousStudy::ContinuousStudy(BrowserPage* studyPage, PortalWords words, int intervalMs,
                                 QObject* parent)
    : QObject(parent), m_studyPage(studyPage), m_words(std::move(words)),
      m_watchTimer(new QTimer(this))
{
    m_watchTimer->setObjectName(QLatin1String(watchTimerName));
    m_watchTimer->setInterval(intervalMs);
    connect(m_watchTimer, &QTimer::timeout, this, [this] { tick(); });
}

void ContinuousStudy::setIntervalMs(int intervalMs)
{
    m_watchTimer->setInterval(intervalMs);
}

void ContinuousStudy::start()
{
    m_watchTimer->start();
    setState(State::Running);
}

void ContinuousStudy::pause()
{
    if (m_state != State::Running)
        return;
    m_watchTimer->stop();
    setState(State::Paused);
}

void ContinuousStudy::resume()
{
    if (m_state != State::Paused)
        return;
    m_watchTimer->start();
    setState(State::Running);
}

void ContinuousStudy::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// The page decides and presses in the same run, so a pause that comes while the run is under way
// cannot hold back its clicks; what was pressed is told all the same.
QCoro::Task<> ContinuousStudy::tick()
{
    if (m_ticking)
        co_return;
    m_ticking = true;
    const QPointer<ContinuousStudy> self(this);
    const LessonTick::Answer answer = co_await LessonTick::ask(m_studyPage, m_words);
    if (!self)
        co_return;
    m_ticking = false;
    m_readsLesson = answer.reading == LessonTick::Reading::Read;
    reportClicks(answer);
}

void ContinuousStudy::reportClicks(const LessonTick::Answer& answer)
{
    using Step = LessonTick::Step;
    if (answer.nextChapter == Step::Pressed) {
        emit chapterAdvanced();
        emit advanced(StudyRecord::Kind::Chapter, answer.titles);
    }
    for (const Step prompt : {answer.restartPrompt, answer.continuePrompt}) {
        if (prompt == Step::Pressed) {
            emit promptAnswered();
            emit advanced(StudyRecord::Kind::Prompt, answer.titles);
        }
    }
}
