#include "plandonecountdown.h"

#include "objectnames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

using ObjectNames::named;

PlanDoneCountdown::PlanDoneCountdown(PortalSettings::PlanDoneAction action,
                                     std::chrono::seconds length, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_actionName(action == PortalSettings::PlanDoneAction::PowerOff ? QStringLiteral("关机")
                                                                      : QStringLiteral("休眠")),
      m_secondsLeft(int(length.count())),
      m_text(named(new QLabel, ObjectNames::planDoneCountdownText))
{
    setObjectName(QLatin1String(ObjectNames::planDoneCountdown));
    setWindowTitle(QStringLiteral("学习计划已全部完成"));
    auto* icon = new QLabel;
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this)
                        .pixmap(iconSize, iconSize));
    m_text->setTextFormat(Qt::PlainText);
    // The sentence grows no longer as the seconds fall: room for it from the start.
    m_text->setMinimumWidth(m_text->fontMetrics().averageCharWidth() * 40);

    auto* cancel =
        named(new QPushButton(QStringLiteral("取消")), ObjectNames::cancelPlanDoneAction);
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* now =
        named(new QPushButton(QStringLiteral("立即执行")), ObjectNames::runPlanDoneActionNow);
    now->setAutoDefault(false);
    connect(now, &QPushButton::clicked, this, &QDialog::accept);

    auto* message = new QHBoxLayout;
    message->setSpacing(message->spacing() * 3);
    message->addWidget(icon, 0, Qt::AlignTop);
    message->addWidget(m_text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(now);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addLayout(buttons);

    connect(&m_ticks, &QTimer::timeout, this, &PlanDoneCountdown::tick);
    connect(this, &QDialog::finished, &m_ticks, &QTimer::stop);
    m_ticks.start(1000);
    showSecondsLeft();
    cancel->setFocus();
}

void PlanDoneCountdown::tick()
{
    m_secondsLeft = std::max(0, m_secondsLeft - 1);
    showSecondsLeft();
    if (m_secondsLeft <= 0)
        accept();
}

void PlanDoneCountdown::showSecondsLeft()
{
    m_text->setText(
        QStringLiteral("学习计划已全部完成：%1 秒后%2").arg(m_secondsLeft).arg(m_actionName));
}
