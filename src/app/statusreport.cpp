#include "statusreport.h"

#include "portal/loadfailurewords.h"

#include <cmath>

namespace
{

// 12:03, or 1:02:03 past an hour.
QString clockOf(double seconds)
{
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
    const auto twoDigits = [](qint64 n) { return QString::number(n).rightJustified(2, u'0'); };
    if (whole < 3600)
        return QStringLiteral("%1:%2").arg(whole / 60).arg(twoDigits(whole % 60));
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600)
        .arg(twoDigits(whole / 60 % 60), twoDigits(whole % 60));
}

} // namespace

// text() reads the other members, so m_shown must stay declared last, after their initialisers
// have run.
StatusReport::StatusReport(QObject* parent) : QObject(parent), m_shown(text()) {}

QString StatusReport::text() const
{
    if (m_sleepHeldOff)
        return activity() + QStringLiteral(" — 已阻止电脑休眠");
    return activity();
}

QString StatusReport::activity() const
{
    if (m_signingIn)
        return QStringLiteral("正在登录：第 %1 次尝试").arg(std::max(m_attempt, 1));
    QStringList parts;
    if (!m_plan.isEmpty() && m_study != StudySession::State::NotStarted)
        parts << m_plan;
    if (!m_loadWaits.isEmpty())
        parts << m_loadWaits.first();
    if (m_loadWaits.isEmpty() || m_study != StudySession::State::NotStarted)
        parts << studyText();
    return parts.join(QStringLiteral(" — "));
}

QString StatusReport::studyText() const
{
    using State = StudySession::State;
    if (m_study == State::Paused && !m_pauseNotice.isEmpty())
        return QStringLiteral("%1（%2）").arg(m_pauseNotice, tally());
    if (m_study == State::Paused)
        return QStringLiteral("连续学习已暂停：%1").arg(tally());
    if (m_study == State::Running && !m_stuckNotice.isEmpty())
        return QStringLiteral("%1（%2）").arg(m_stuckNotice, tally());
    if (m_study == State::Running) {
        const QString media = mediaText();
        return QStringLiteral("连续学习中：%1")
            .arg(media.isEmpty() ? tally() : media + u'；' + tally());
    }
    return QStringLiteral("就绪");
}

void StatusReport::studyStateChanged(StudySession::State state)
{
    m_study = state;
    if (state != StudySession::State::Paused)
        m_pauseNotice.clear();
    refresh();
}

// The notice may come before or after the change to Paused, which does not clear it.
void StatusReport::studyPausedBecause(const QString& notice)
{
    m_pauseNotice = notice;
    refresh();
}

void StatusReport::signedInAgain()
{
    m_lastSignInAgain = QTime::currentTime();
    refresh();
}

void StatusReport::chapterAdvanced()
{
    ++m_chapters;
    clicked();
}

void StatusReport::promptAnswered()
{
    ++m_prompts;
    clicked();
}

// The media going forward is progress: a stuck notice gives way to it.
void StatusReport::lessonMediaRead(const LessonMedia::Answer& media, bool waiting)
{
    m_media = media;
    m_waitingForMedia = waiting;
    if (media.moved)
        m_stuckNotice.clear();
    refresh();
}

QString StatusReport::mediaText() const
{
    if (m_media.failing)
        return QStringLiteral("本节视频无法播放");
    if (m_media.media == 0)
        return {};
    const QString position = QStringLiteral("本节视频 %1 / %2")
                                 .arg(clockOf(m_media.position), clockOf(m_media.duration));
    return m_waitingForMedia ? QStringLiteral("等待本节视频播放完，") + position : position;
}

void StatusReport::studyStuck(const QString& notice)
{
    m_stuckNotice = notice;
    refresh();
}

void StatusReport::signInRunningChanged(bool running)
{
    m_signingIn = running;
    m_attempt = 0;
    refresh();
}

void StatusReport::signInAttempted(int attempt)
{
    m_attempt = attempt;
    refresh();
}

void StatusReport::planMoved(int position, int count, const QString& title)
{
    // The title goes in last, so a percent sign and digit in it are not taken for a placeholder.
    m_plan = position == 0
                 ? QString()
                 : QStringLiteral("学习计划：第 %1/%2 门 %3").arg(position).arg(count).arg(title);
    refresh();
}

void StatusReport::loadRetrying(const QString& view, const LoadFailure& failure, int seconds)
{
    m_loadWaits.insert(view, QStringLiteral("门户无法访问（%1），%2 秒后重试")
                                 .arg(LoadFailureWords::of(failure))
                                 .arg(seconds));
    refresh();
}

void StatusReport::loadRecovered(const QString& view)
{
    m_loadWaits.remove(view);
    refresh();
}

void StatusReport::sleepHeldOffChanged(bool heldOff)
{
    m_sleepHeldOff = heldOff;
    refresh();
}

void StatusReport::clicked()
{
    m_lastClick = QTime::currentTime();
    m_stuckNotice.clear();
    refresh();
}

QString StatusReport::tally() const
{
    QString counts =
        QStringLiteral("已进入下一章节 %1 次，已回答提示 %2 次").arg(m_chapters).arg(m_prompts);
    if (m_lastClick.isValid())
        counts +=
            QStringLiteral("，最近一次 %1").arg(m_lastClick.toString(QStringLiteral("HH:mm:ss")));
    if (m_lastSignInAgain.isValid())
        counts += QStringLiteral("；已重新登录 %1")
                      .arg(m_lastSignInAgain.toString(QStringLiteral("HH:mm:ss")));
    return counts;
}

void StatusReport::refresh()
{
    const QString now = text();
    if (now == m_shown)
        return;
    m_shown = now;
    emit textChanged(now);
}
