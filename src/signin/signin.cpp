#include "signin.h"

#include "app/messagebox.h"
#include "browser/browserview.h"
#include "browser/pagescript.h"
#include "toolkit/pageprobes.h"
#include "toolkit/timedelay.h"

#include <QDir>
#include <QLineEdit>

namespace
{
const QString fillScript = QStringLiteral(":/signin/fillloginform.js");
const QString walkFailed = QStringLiteral("error");
} // namespace

SignIn::SignIn(const Controls& controls, PageProbes* probes, CredentialsFile credentialsFile,
               QObject* parent)
    : QObject(parent), m_controls(controls), m_probes(probes),
      m_credentialsFile(std::move(credentialsFile))
{
}

void SignIn::readRememberedCredentials()
{
    const Credentials remembered = m_credentialsFile.read();
    m_controls.text3->setText(remembered.userName);
    m_controls.text2->setText(remembered.password);
}

QCoro::Task<> SignIn::Command3_Click()
{
    const int run = ++m_run;
    setRunning(false);
    m_controls.webBrowser1->setVisible(false);
    if (m_controls.text3->text().isEmpty()) {
        MessageBox::show(m_controls.window, QStringLiteral("用户名不能为空！"));
        co_return;
    }
    if (m_controls.text2->text().isEmpty()) {
        MessageBox::show(m_controls.window, QStringLiteral("密码不能为空！"));
        co_return;
    }
    Command11_Click();
    if (!isCurrent(run))
        co_return;
    setRunning(true);
    co_await FillLoginForm(run);
    if (!isCurrent(run))
        co_return;
    co_await TimeDelay(1.0f, this);
    if (isCurrent(run))
        setRunning(false);
}

void SignIn::Command11_Click()
{
    const WriteResult written =
        m_credentialsFile.write(m_controls.text3->text(), m_controls.text2->text());
    if (!written.ok) {
        MessageBox::show(
            m_controls.window,
            QStringLiteral("无法保存登录信息到文件 %1：%2")
                .arg(QDir::toNativeSeparators(m_credentialsFile.path()), written.error));
    }
}

void SignIn::stop()
{
    ++m_run;
    setRunning(false);
}

// Every pass walks the document view 2 shows at that moment; a pass that fails ends the filling.
QCoro::Task<> SignIn::FillLoginForm(int run)
{
    for (int attempt = 1;; ++attempt) {
        QJsonArray entries;
        entries.append(m_controls.text3->text());
        entries.append(m_controls.text2->text());
        entries.append(m_controls.text1->text());
        const QVariant outcome =
            co_await PageScript::call(m_controls.webBrowser2->page(), fillScript, entries);
        if (!isCurrent(run) || !outcome.isValid() || outcome.toString() == walkFailed)
            co_return;
        emit attempted(attempt);
        co_await TimeDelay(2.0f, this);
        if (!isCurrent(run))
            co_return;
        const bool greeted = co_await m_probes->GreetingShown();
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
