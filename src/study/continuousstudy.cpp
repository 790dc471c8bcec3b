#include "continuousstudy.h"

#include "browser/browserpage.h"

#include <QPointer>
#include <QTimer>
#include <utility>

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

void ContinuousStudy::setAdvancesAfterMedia(bool afterMedia)
{
    if (afterMedia == m_advancesAfterMedia)
        return;
    m_advancesAfterMedia = afterMedia;
    if (m_studyPage)
        m_studyPage->setMediaPlaysUnasked(afterMedia);
    m_mayResumeMedia = false;
    m_mediaFails = false;
    m_mediaPlayed = {};
    if (!afterMedia)
        emit mediaRead({}, false);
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
// cannot hold back its clicks; what was pressed is told all the same. Media that could not be read
// hold the next chapter back: they may be playing.
QCoro::Task<> ContinuousStudy::tick()
{
    if (m_ticking)
        co_return;
    m_ticking = true;
    const QPointer<ContinuousStudy> self(this);
    const bool afterMedia = m_advancesAfterMedia;
    LessonMedia::Answer media;
    if (afterMedia) {
        media = co_await LessonMedia::ask(m_studyPage, m_words, m_mayResumeMedia);
        if (!self)
            co_return;
    }
    const bool holdNextChapter = afterMedia && !(media.read && media.allowsNextChapter());
    const LessonTick::Answer answer =
        co_await LessonTick::ask(m_studyPage, m_words, holdNextChapter);
    if (!self)
        co_return;
    m_ticking = false;
    m_readsLesson = answer.reading == LessonTick::Reading::Read;
    if (afterMedia && m_advancesAfterMedia)
        takeMedia(media, answer);
    reportClicks(answer);
}

// A prompt on the page may have paused the media: they are played again only at a tick after one
// that found none waiting for an answer.
void ContinuousStudy::takeMedia(const LessonMedia::Answer& media, const LessonTick::Answer& answer)
{
    using Step = LessonTick::Step;
    const auto quiet = [](Step prompt) {
        return prompt == Step::Absent || prompt == Step::PromptBoxHidden;
    };
    m_mayResumeMedia = answer.reading == LessonTick::Reading::Read && quiet(answer.restartPrompt) &&
                       quiet(answer.continuePrompt);
    m_mediaFails = media.read && media.failing;
    m_mediaPlayed.seconds += media.playedSeconds;
    m_mediaPlayed.ended = media.read && media.media > 0 && media.allowsNextChapter();
    if (media.moved)
        emit mediaProgressed();
    emit mediaRead(media, answer.nextChapter == Step::Waiting);
}

void ContinuousStudy::reportClicks(const LessonTick::Answer& answer)
{
    using Step = LessonTick::Step;
    if (answer.nextChapter == Step::Pressed) {
        emit chapterAdvanced();
        emit advanced(StudyRecord::Kind::Chapter, answer.titles, std::exchange(m_mediaPlayed, {}));
    }
    for (const Step prompt : {answer.restartPrompt, answer.continuePrompt}) {
        if (prompt == Step::Pressed) {
            emit promptAnswered();
            emit advanced(StudyRecord::Kind::Prompt, answer.titles,
                          {std::exchange(m_mediaPlayed.seconds, 0), false});
        }
    }
}
