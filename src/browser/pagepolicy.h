#pragma once

#include <QObject>
#include <QUrl>
#include <functional>

class QWebEngineNewWindowRequest;
class QWebEnginePage;

// What a page may do beyond showing itself. When silent it never shows a dialog of its own:
// alerts are dismissed, confirmations and leave-page questions answered OK, prompts get their
// default text; or, for a page that must change nothing, each is answered as a person who cancels
// it would. It goes only to web pages, refuses every permission a page asks for and every bad
// certificate, and opens a window a page asks for only where the program says.
class PagePolicy : public QObject
{
    Q_OBJECT

public:
    explicit PagePolicy(QWebEnginePage* page);

    // Pages reach the web; what a page runs inside itself (inline frames, blobs, srcdoc) stays
    // its own business. Anything else (mail, files, other programs' schemes) is never opened.
    static bool isAllowedNavigation(const QUrl& url, bool isMainFrame);

    // How a silent page answers the dialogs it does not show.
    enum class SilentAnswers {
        Agree,  // OK, and a prompt's default text
        Cancel, // Cancel, stay on the page, and no text for a prompt
    };
    void setSilent(bool silent, SilentAnswers answers)
    {
        m_silent = silent;
        m_silentAnswers = answers;
    }
    bool isSilent() const { return m_silent; }
    // A silent page's answer to a confirmation or a leave-page question.
    bool silentConfirmation() const { return m_silentAnswers == SilentAnswers::Agree; }
    // A silent page's answer to a prompt: false for none, else true and `result` set.
    bool silentPrompt(const QString& defaultValue, QString* result) const;

    // Whether the page's video and audio may play without a person's press on the page, as a
    // lesson studied unattended needs; otherwise the engine's own rule holds, which asks for one.
    void setMediaPlaysUnasked(bool unasked);

    // A window a page asked for: its address, and whether a person's click or key asked.
    struct NewWindow {
        QUrl url;
        bool userInitiated = false;
    };
    // Decides the page a window of this page opens in; none refuses the window.
    void setNewWindowHandler(std::function<QWebEnginePage*(const NewWindow&)> handler);

signals:
    // A connection was refused for its certificate.
    void certificateRefused(const QString& host);

private:
    void denyPermissions();
    void openNewWindow(QWebEngineNewWindowRequest& request);

    QWebEnginePage* m_page;
    bool m_silent = false;
    SilentAnswers m_silentAnswers = SilentAnswers::Agree;
    std::function<QWebEnginePage*(const NewWindow&)> m_newWindowHandler;
};
