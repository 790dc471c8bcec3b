#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

class PageActions;
class PageProbes;
class QAbstractButton;
class QTimer;

// Keeps a lesson going: once started, one watch presses the next-chapter link and the other
// answers the continue prompts, each every interval, until the program ends. A watch whose last
// tick still waits on its page skips its next tick instead of piling up. The watches can be paused
// and resumed; pressing the button while paused starts them again too.
class ContinuousStudy : public QObject
{
    Q_OBJECT

public:
    static constexpr int watchIntervalMs = 5000;

    enum class State { NotStarted, Running, Paused };
    Q_ENUM(State)

    ContinuousStudy(PageProbes* probes, PageActions* actions, QAbstractButton* command2,
                    int intervalMs = watchIntervalMs, QObject* parent = nullptr);

    void Command2_Click();
    QCoro::Task<> Timer3_Timer();
    QCoro::Task<> Timer4_Timer();

    // Stops and restarts the ticks of both watches; anything else goes on.
    void pause();
    void resume();
    bool isPaused() const { return m_state == State::Paused; }
    State state() const { return m_state; }

    QTimer* timer3() const { return m_timer3; }
    QTimer* timer4() const { return m_timer4; }

signals:
    void chapterAdvanced();
    void promptAnswered();
    void stateChanged(ContinuousStudy::State state);

private:
    using PageAction = QCoro::Task<bool> (PageActions::*)();
    QCoro::Task<bool> pressIfShown(QString marker, PageAction action);

    void startWatches();
    void setState(State state);

    PageProbes* m_probes;
    PageActions* m_actions;
    QAbstractButton* m_command2;
    QTimer* m_timer3;
    QTimer* m_timer4;
    bool m_timer3Waiting = false;
    bool m_timer4Waiting = false;
    State m_state = State::NotStarted;
};
