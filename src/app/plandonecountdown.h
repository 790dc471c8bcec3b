#pragma once

#include "settings/portalsettings.h"

#include <QDialog>
#include <QTimer>
#include <chrono>

class QLabel;

// Counts down before the computer is suspended or powered off once the study plan is done: the
// user may cancel, or have it done at once. Accepted when the time is up or 立即执行 is pressed,
// rejected by 取消 (the default button, so that Enter and Esc both cancel) or by closing it.
class PlanDoneCountdown : public QDialog
{
    Q_OBJECT

public:
    // `action` is Suspend or PowerOff.
    PlanDoneCountdown(PortalSettings::PlanDoneAction action, std::chrono::seconds length,
                      QWidget* parent = nullptr);

    int secondsLeft() const { return m_secondsLeft; }

private:
    void tick();
    void showSecondsLeft();

    QString m_actionName;
    int m_secondsLeft;
    QLabel* m_text;
    QTimer m_ticks;
};
