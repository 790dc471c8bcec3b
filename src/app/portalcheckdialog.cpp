/*
 * Runs a check of the portal as soon as the dialog is built and shows the outcome as text that can
 * be copied. The constructor lays out the report box and the buttons, connects them and starts the
 * check last; the check's finished signal then puts the report in place of the waiting text and
 * enables copying.
 */
#include "portalcheckdialog.h"

#include "objectnames.h"
#include "portalcheck/portalcheck.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

PortalCheckDialog::PortalCheckDialog(QWebEngineProfile* profile, const PortalSettings& settings,
                                     const PortalWords& words, const QUrl& lessonUrl,
                                     QWidget* parent)
    : QDialog(parent), m_check(new PortalCheck(profile, settings, words, lessonUrl, this)),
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
    // Close is the default button and has the focus too, so a key pressed right after opening goes
    // to it and not to the report box.
    close->setFocus();

    connect(m_copy, &QPushButton::clicked, this, &PortalCheckDialog::copyReport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Connected before start(), so that a check that finishes at once is still heard.
    connect(m_check, &PortalCheck::finished, this, [this](const PortalReport& report) {
        m_report->setPlainText(report.text());
        m_copy->setEnabled(true);
    });
    m_check->start();
}

void PortalCheckDialog::copyReport()
{
    // Read back from the box: the button is enabled only together with the report, so the waiting
    // text is not copied.
    QGuiApplication::clipboard()->setText(m_report->toPlainText());
}
