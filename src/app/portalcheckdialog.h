#pragma once

#include "portal/checkproposal.h"

#include <QDialog>
#include <QList>
#include <QUrl>

class PortalCheck;
class PortalSettings;
class QPlainTextEdit;
class QPushButton;
class QWebEngineProfile;
class StudySession;

// Checks the portal when it opens and shows the report, which can be copied, with the check's
// proposals; they are taken only when the user asks and then agrees to the changes they make,
// checked as an import of a portal description is. The report may quote the portal's pages, so
// it is shown as plain text in a box that cannot be edited.
class PortalCheckDialog : public QDialog
{
    Q_OBJECT

public:
    // The lesson is the one the study view shows; none leaves the lesson unchecked. While
    // `session` studies, the login page is left out of the check: some portals end a sign-in
    // when the login page is asked for.
    // Taken proposals are saved into the settings file at `settingsPath`.
    PortalCheckDialog(QWebEngineProfile* profile, const StudySession* session,
                      const QUrl& lessonUrl, const QString& settingsPath,
                      QWidget* parent = nullptr);

    PortalCheck* check() const { return m_check; }

signals:
    // The settings with the proposals taken, once saved, as the settings dialog gives its own.
    void saved(const PortalSettings& settings);

private:
    void copyReport();
    void takeProposals();

    const StudySession* m_session;
    QString m_settingsPath;
    PortalCheck* m_check;
    QPlainTextEdit* m_report;
    QPushButton* m_copy;
    QPushButton* m_take;
    QList<CheckProposal> m_proposals;
};
