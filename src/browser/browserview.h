#pragma once

#include <QWebEngineView>
#include <functional>

class BrowserPage;
class QWebEngineProfile;

// One embedded browser view: its silent page, and the events the window handles.
class BrowserView : public QWebEngineView
{
    Q_OBJECT

public:
    BrowserView(const QString& objectName, QWebEngineProfile* profile, QWidget* parent = nullptr);

    BrowserPage* browserPage() const { return m_page; }
    bool isLoaded() const;
    void setSilent(bool silent);

    // Decides which view a window that this view's page opens is shown in.
    void setNewWindowHandler(std::function<BrowserView*()> handler);

signals:
    // The top-level document or one of its frames has finished loading, showing `url`; comes
    // once per frame.
    void documentComplete(const QUrl& url);
    // The page asked to close its window.
    void windowClosing();
    // The page's process ended unexpectedly; the page is reloaded shortly.
    void recovering();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void installInjectedScripts();
    void onInjectedScriptReport(const QString& report);
    void onRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status);

    BrowserPage* m_page;
};
