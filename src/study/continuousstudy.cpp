#include "continuousstudy.h"

#include "pageactions.h"
#include "toolkit/pageprobes.h"

#include <QAbstractButton>
#include <QTimer>

namespace
{

const QString nextChapterMarker = QStringLiteral("进入下一章节");
const QString restartMarker = QStringLiteral("重新学习");
const QString continueMarker = QStringLiteral("按钮继续");

QTimer* watchTimer(QObject* parent, const QString& name, int intervalMs)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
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

ContinuousStudy::ContinuousStudy(PageProbes* probes, PageActions* actions,
                                 QAbstractButton* command2, int intervalMs, QObject* parent)
    : QObject(parent), m_probes(probes), m_actions(actions), m_command2(command2),
      m_timer3(watchTimer(this, QStringLiteral("Timer3"), intervalMs)),
      m_timer4(watchTimer(this, QStringLiteral("Timer4"), intervalMs))
{
    connect(m_timer3, &QTimer::timeout, this, [this] { Timer3_Timer(); });
    connect(m_timer4, &QTimer::timeout, this, [this] { Timer4_Timer(); });
}

void ContinuousStudy::Command2_Click()
{
    startWatches();
    m_command2->setText(QStringLiteral("正在连续学习"));
    setState(State::Running);
}

void ContinuousStudy::pause()
{
    if (m_state != State::Running)
        return;
    m_timer3->stop();
    m_timer4->stop();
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
    m_timer3->start();
    m_timer4->start();
}

void ContinuousStudy::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

QCoro::Task<> ContinuousStudy::Timer3_Timer()
{
    if (m_timer3Waiting)
        co_return;
    const Waiting waiting(m_timer3Waiting);
    if (co_await pressIfShown(nextChapterMarker, &PageActions::Command40_Click))
        emit chapterAdvanced();
}

QCoro::Task<> ContinuousStudy::Timer4_Timer()
{
    if (m_timer4Waiting)
        co_return;
    const Waiting waiting(m_timer4Waiting);
    if (co_await pressIfShown(restartMarker, &PageActions::Command42_Click))
        emit promptAnswered();
    if (co_await pressIfShown(continueMarker, &PageActions::Command43_Click))
        emit promptAnswered();
}

// A tick that was reading its page when the user paused clicks nothing after the pause.
QCoro::Task<bool> ContinuousStudy::pressIfShown(QString marker, PageAction action)
{
    const bool shown = co_await m_probes->PageContains(marker);
    if (!shown || isPaused())
        co_return false;
    const bool pressed = co_await (m_actions->*action)();
    co_return pressed;
}
