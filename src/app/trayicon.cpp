#include "trayicon.h"

#include "objectnames.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

using ObjectNames::named;

TrayIcon::TrayIcon(QWidget* window, QAction* pauseStudy, QAction* quit)
    : QObject(window), m_window(window)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = QIcon(QStringLiteral(":/icons/ombrix.svg"));
    m_icon = named(new QSystemTrayIcon(icon, this), ObjectNames::trayIcon);
    auto* menu = new QMenu(window);
    QAction* show = named(menu->addAction(QStringLiteral("显示窗口")), ObjectNames::showWindow);
    connect(show, &QAction::triggered, this, &TrayIcon::showWindow);
    menu->addAction(pauseStudy);
    menu->addSeparator();
    menu->addAction(quit);
    m_icon->setContextMenu(menu);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    toggleWindow();
            });
    m_icon->show();
}

bool TrayIcon::isShown() const
{
    return m_icon && m_icon->isVisible();
}

void TrayIcon::showStatus(const QString& status)
{
    if (m_icon)
        m_icon->setToolTip(status);
}

void TrayIcon::showWindow()
{
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void TrayIcon::toggleWindow()
{
    if (m_window->isVisible() && !m_window->isMinimized())
        m_window->hide();
    else
        showWindow();
}
