#include "portalcheckdialog.h"

#include "objectnames.h"
#include "portal/portalwordsfromsettings.h"
#include "portalcheck/portalcheck.h"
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
                                     const QUrl& lessonUrl, QWidget* parent)
    : QDialog(parent),
      m_check(new PortalCheck(profile, session->settings(),
                              portalWordsFromSettings(session->settings()), lessonUrl, this)),
      m_report(ObjectNames::named(new QPlainTextEdit(this), ObjectNames::portalCheckReport)),
      m_copy(ObjectNames::named(new QPushButton(QStringLiteral("复制报告"), this),
                                ObjectNames::copyPortalCheckReport))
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

    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copy);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_report);
    layout->addLayout(buttons);
    resize(760, 520);
    close->setFocus();

    connect(m_copy, &QPushButton::clicked, this, &PortalCheckDialog::copyReport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_check, &PortalCheck::finished, this, [this](const PortalReport& report) {
        m_report->setPlainText(report.text());
        m_copy->setEnabled(true);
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
    QGuiApplication::clipboard()->setText(m_report->toPlainText());
}
