#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// What the program's command line asks for: to run (in which profile, opening the settings first
// or not, checking the portal or importing a portal description instead of opening the window), or
// to print a text and exit at once. Parsing needs no application object, so --help,
// --version and mistakes are answered before anything graphical starts.
class CommandLine
{
public:
    enum class Outcome { Run, Exit };

    static constexpr int usageErrorStatus = 2;

    // arguments as in argv: the first one is the program's own name.
    static CommandLine parse(const QStringList& arguments);
    static QStringList argumentsOf(int argc, char* argv[]);

    Outcome outcome() const { return m_outcome; }
    int exitStatus() const { return m_exitStatus; }
    // With Exit: the help or version for standard output (status 0), or a one-line error for
    // standard error.
    QString text() const { return m_text; }
    // Empty for the default profile.
    QString profileName() const { return m_profileName; }
    bool opensSettings() const { return m_opensSettings; }
    // Whether to check the portal, print the report and exit, with no window.
    bool checksPortal() const { return m_checksPortal; }
    // Whether the check prints the engine's and the toolkit's own messages too.
    bool verbose() const { return m_verbose; }
    // The lesson the check of the portal looks at; empty for none.
    QUrl lessonUrl() const { return m_lessonUrl; }
    // Whether the check prints a portal description with its proposals taken.
    bool suggests() const { return m_suggests; }
    // The portal description to take into the settings, with no window; empty for none.
    QString importPath() const { return m_importPath; }

private:
    static CommandLine exitWith(int status, const QString& text);
    static CommandLine usageError(const QString& problem);

    Outcome m_outcome = Outcome::Run;
    int m_exitStatus = 0;
    QString m_text;
    QString m_profileName;
    bool m_opensSettings = false;
    bool m_checksPortal = false;
    bool m_verbose = false;
    QUrl m_lessonUrl;
    bool m_suggests = false;
    QString m_importPath;
};
