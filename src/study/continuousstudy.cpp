#include "continuousstudy.h"

#include "portal/lessonactions.h"
#include "portal/lessonprobe.h"
#include "portal/portalmarkers.h"

#include <QTimer>

namespace
{

QTimer* watchTimer(QObject* parent, const QString& objectName, int intervalMs)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(objectName);
    timer->setInterval(intervalMs);
    return timer;
}

// Marks a watch as waiting on its page for as long as the guard lives.
class Waiting
{
public:
    explicit Waiting(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Waiting() { m_flag = false; }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

private:
    bool& m_flag;
};

} // namespace

ContinuousStudy::ContinuousStudy(LessonProbe* probe, LessonActions* actions, int intervalMs,
                                 QObject* parent)
    : QObject(parent), m_probe(probe), m_actions(actions),
      m_nextChapterTimer(watchTimer(this, QStringLiteral("Timer3"), intervalMs)),
      m_promptTimer(watchTimer(this, QStringLiteral("Timer4"), intervalMs))
{
    connect(m_nextChapterTimer, &QTimer::timeout, this, [this] { checkNextChapter(); });
    connect(m_promptTimer, &QTimer::timeout, this, [this] { checkPrompts(); });
}

void ContinuousStudy::setIntervalMs(int intervalMs)
{
    m_nextChapterTimer->setInterval(intervalMs);
    m_promptTimer->setInterval(intervalMs);
}

void ContinuousStudy::start()
{
    startWatches();
    setState(State::Running);
}

void ContinuousStudy::pause()
{
    if (m_state != State::Running)
        return;
    m_nextChapterTimer->stop();
    m_promptTimer->stop();
    setState(State::Paused);
}

void ContinuousStudy::resume()
{
    if (m_state != State::Paused)
        return;
    startWatches();
    setState(State::Running);
}

void ContinuousStudy::startWatches()
{
    m_nextChapterTimer->start();
    m_promptTimer->start();
}

void ContinuousStudy::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

QCoro::Task<> ContinuousStudy::checkNextChapter()
{
    if (m_nextChapterWaiting)
        co_return;
    const Waiting waiting(m_nextChapterWaiting);
    const std::optional<LessonTitles> advancedFrom =
        co_await pressIfShown(PortalMarkers::nextChapter, &LessonActions::clickNextChapter);
    if (advancedFrom)
        announce(StudyRecord::Kind::Chapter, *advancedFrom);
}

QCoro::Task<> ContinuousStudy::checkPrompts()
{
    if (m_promptWaiting)
        co_return;
    const Waiting waiting(m_promptWaiting);
    const std::optional<LessonTitles> restartAnswered =
        co_await pressIfShown(PortalMarkers::restartPrompt, &LessonActions::answerRestartPrompt);
    if (restartAnswered)
        announce(StudyRecord::Kind::Prompt, *restartAnswered);
    const std::optional<LessonTitles> continued =
        co_await pressIfShown(PortalMarkers::continuePrompt, &LessonActions::clickContinue);
    if (continued)
        announce(StudyRecord::Kind::Prompt, *continued);
}

// A tick that was reading its page when the user paused clicks nothing after the pause. The
// titles are read before the press, which takes the lesson frame to another document.
QCoro::Task<std::optional<LessonTitles>> ContinuousStudy::pressIfShown(QString marker,
                                                                       LessonAction action)
{
    const bool shown = co_await m_probe->contains(marker);
    if (!shown || isPaused())
        co_return std::nullopt;
    const LessonTitles titles = co_await m_probe->titles();
    if (isPaused())
        co_return std::nullopt;
    const bool pressed = co_await (m_actions->*action)();
    if (!pressed)
        co_return std::nullopt;
    co_return titles;
}

void ContinuousStudy::announce(StudyRecord::Kind kind, const LessonTitles& titles)
{
    if (kind == StudyRecord::Kind::Chapter)
        emit chapterAdvanced();
    else
        emit promptAnswered();
    emit advanced(kind, titles);
}
