#include "signin.h"

#include "browser/delay.h"
#include "portal/greetingprobe.h"

#include <QDir>

using namespace std::chrono_literals;

SignIn::SignIn(QWebEnginePage* studyPage, EntriesSource entries, CredentialsFile credentialsFile,
               QObject* parent)
    : QObject(parent), m_studyPage(studyPage), m_entries(std::move(entries)),
      m_credentialsFile(std::move(credentialsFile)), m_greeting(new GreetingProbe(studyPage, this))
{
}

Credentials SignIn::rememberedCredentials() const
{
    return m_credentialsFile.read();
}

QCoro::Task<> SignIn::start()
{
    const int run = ++m_run;
    setRunning(false);
    const LoginForm::Entries entries = m_entries();
    if (entries.userName.isEmpty()) {
        emit refused(QStringLiteral("用户名不能为空！"));
        co_return;
    }
    if (entries.password.isEmpty()) {
        emit refused(QStringLiteral("密码不能为空！"));
        co_return;
    }
    rememberCredentials(entries);
    if (!isCurrent(run))
        co_return;
    setRunning(true);
    co_await fillUntilGreeted(run);
    if (!isCurrent(run))
        co_return;
    co_await delay(1s, this);
    if (isCurrent(run))
        setRunning(false);
}

void SignIn::stop()
{
    ++m_run;
    setRunning(false);
}

void SignIn::rememberCredentials(const LoginForm::Entries& entries)
{
    const WriteResult written = m_credentialsFile.write(entries.userName, entries.password);
    if (!written.ok) {
        emit savingFailed(
            QStringLiteral("无法保存登录信息到文件 %1：%2")
                .arg(QDir::toNativeSeparators(m_credentialsFile.path()), written.error));
    }
}

// Every pass walks the document the study view shows at that moment; a pass that fails ends the
// filling.
QCoro::Task<> SignIn::fillUntilGreeted(int run)
{
    for (int attempt = 1;; ++attempt) {
        const bool walked = co_await LoginForm::fill(m_studyPage, m_entries());
        if (!isCurrent(run) || !walked)
            co_return;
        emit attempted(attempt);
        co_await delay(2s, this);
        if (!isCurrent(run))
            co_return;
        const bool greeted = co_await m_greeting->isShown();
        if (greeted || !isCurrent(run))
            co_return;
    }
}

void SignIn::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged(running);
}
