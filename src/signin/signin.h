#pragma once

#include "credentialsfile.h"

#include <QObject>
#include <qcoro/qcorotask.h>

class BrowserView;
class PageProbes;
class QLineEdit;
class QWidget;

// The sign-in panel: remembers the entries, then fills and submits the portal's login form
// every 2 seconds until the portal greets the user. One sign-in runs at a time: pressing the
// button again ends the running one and starts afresh, and stop() ends it.
class SignIn : public QObject
{
    Q_OBJECT

public:
    struct Controls {
        QWidget* window;
        BrowserView* webBrowser1;
        BrowserView* webBrowser2;
        QLineEdit* text1;
        QLineEdit* text2;
        QLineEdit* text3;
    };

    SignIn(const Controls& controls, PageProbes* probes,
           CredentialsFile credentialsFile = CredentialsFile(), QObject* parent = nullptr);

    // Fills the panel from the remembered-credentials file.
    void readRememberedCredentials();

    QCoro::Task<> Command3_Click();
    void Command11_Click();
    bool isRunning() const { return m_running; }
    void stop();

signals:
    void runningChanged(bool running);
    // A pass over the login form has been made; `attempt` counts from 1 for each sign-in.
    void attempted(int attempt);

private:
    QCoro::Task<> FillLoginForm(int run);
    bool isCurrent(int run) const { return run == m_run; }
    void setRunning(bool running);

    Controls m_controls;
    PageProbes* m_probes;
    CredentialsFile m_credentialsFile;
    int m_run = 0;
    bool m_running = false;
};
