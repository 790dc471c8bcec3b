#pragma once

#include <QDialog>
#include <QUrl>

class PortalCheck;
class QPlainTextEdit;
class QPushButton;
class QWebEngineProfile;
class StudySession;

// Checks the portal when it opens and shows the report, which can be copied. The report may
// quote the portal's pages, so it is shown as plain text in a box that cannot be edited.
class PortalCheckDialog : public QDialog
{
    Q_OBJECT

public:
    // The lesson is the one the study view shows; none leaves the lesson unchecked. While
    // `session` studies, the login page is left out of the check: some portals end a sign-in
    // when the login page is asked for.
    PortalCheckDialog(QWebEngineProfile* profile, const StudySession* session,
                      const QUrl& lessonUrl, QWidget* parent = nullptr);

    PortalCheck* check() const { return m_check; }

private:
    void copyReport();

    PortalCheck* m_check;
    QPlainTextEdit* m_report;
    QPushButton* m_copy;
};
