#include "portalcheckdialog.h"

#include "messagebox.h"
#include "objectnames.h"
#include "portal/portalwordsfromsettings.h"
#include "portalcheck/portalcheck.h"
#include "portalcheck/proposeddescription.h"
#include "session/studysession.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

PortalCheckDialog::PortalCheckDialog(QWebEngineProfile* profile, const StudySession* session,
                                     const QUrl& lessonUrl, const QString& settingsPath,
                                     QWidget* parent)
    : QDialog(parent), m_session(session), m_settingsPath(settingsPath),
      m_check(new PortalCheck(profile, session->settings(),
                              portalWordsFromSettings(session->settings()), lessonUrl, this)),
      m_report(ObjectNames::named(new QPlainTextEdit(this), ObjectNames::portalCheckReport)),
      m_copy(ObjectNames::named(new QPushButton(QStringLiteral("复制报告"), this),
                                ObjectNames::copyPortalCheckReport)),
      m_take(ObjectNames::named(new QPushButton(QStringLiteral("采用建议(&A)…"), this),
                                ObjectNames::takePortalCheckProposals))
{
    setObjectName(QLatin1String(ObjectNames::portalCheckDialog));
    setWindowTitle(QStringLiteral("检查门户"));

    auto* caption = new QLabel(QStringLiteral("ombrix 在门户的页面上找到的（只读取，不填写、"
                                              "不点击）："),
                               this);
    caption->setBuddy(m_report);
    m_report->setReadOnly(true);
    m_report->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_report->setPlainText(QStringLiteral("正在检查门户……"));
    m_copy->setEnabled(false);
    m_take->setEnabled(false);
    m_take->setAccessibleName(QStringLiteral("采用建议"));
    m_take->setAccessibleDescription(QStringLiteral("把报告里建议的值写入设置，先列出要改的设置"));

    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copy);
    buttons->addWidget(m_take);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_report);
    layout->addLayout(buttons);
    resize(760, 520);
    close->setFocus();

    connect(m_copy, &QPushButton::clicked, this, &PortalCheckDialog::copyReport);
    connect(m_take, &QPushButton::clicked, this, &PortalCheckDialog::takeProposals);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_check, &PortalCheck::finished, this, [this](const PortalReport& report) {
        m_report->setPlainText(report.text());
        m_copy->setEnabled(true);
        m_proposals = report.proposals;
        m_take->setEnabled(!m_proposals.isEmpty());
    });
    m_check->setLoginPageWithheld([session = QPointer<const StudySession>(session)] {
        if (!session || session->state() != StudySession::State::Running)
            return QString();
        return QStringLiteral("正在连续学习，有的门户在打开登录页时会结束已有的登录（暂停学习后"
                              "再检查，可以检查登录页）");
    });
    m_check->start();
}

void PortalCheckDialog::copyReport()
{
    // Read back from the box: the button is enabled only together with the report, so the waiting
    // text is not copied.
    QGuiApplication::clipboard()->setText(m_report->toPlainText());
}

// Against the settings as they are now, which may have changed since the check began; a message's
// first line is the program's own, the page's words below it.
void PortalCheckDialog::takeProposals()
{
    const PortalSettings settings = m_session->settings();
    const PortalDescription::Typed proposed = ProposedDescription::of(settings, m_proposals);
    if (!proposed.wrongKey.isEmpty()) {
        MessageBox::show(
            this,
            QStringLiteral("建议未能采用：\n建议的设置 %1 不是有效的值。").arg(proposed.wrongKey));
        return;
    }
    const QList<PortalDescription::Change> changes =
        proposed.description.changesTo(PortalDescription::textsOf(settings));
    if (changes.isEmpty()) {
        MessageBox::show(this, QStringLiteral("设置已是建议的值，没有要改的。"));
        return;
    }
    if (!MessageBox::confirm(this, QStringLiteral("采用建议"),
                             QStringLiteral("采用建议后，以下设置将改变（按“采用”保存）：\n") +
                                 PortalDescription::preview(changes),
                             QStringLiteral("采用")))
        return;
    const PortalSettings taken = proposed.description.appliedTo(settings);
    if (const QString error = taken.save(m_settingsPath); !error.isEmpty()) {
        MessageBox::show(
            this, QStringLiteral("设置未能保存：%1\n\n设置文件：%2").arg(error, m_settingsPath));
        return;
    }
    m_take->setEnabled(false);
    emit saved(taken);
}
