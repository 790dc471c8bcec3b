#pragma once

#include <QWebEnginePage>
#include <functional>

// The page of a browser view. When silent it never shows a dialog of its own: alerts are
// dismissed, confirmations and leave-page questions answered OK, prompts get their default text.
// It says whether it has finished loading, and hands new-window requests and messages from the
// program's own injected scripts to its view.
class BrowserPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit BrowserPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    // True from the end of a load until the next load starts or the page's process ends. A load
    // that the engine drops after it started still ends, so this never stays false for good.
    bool isLoaded() const { return m_loaded; }
    void setSilent(bool silent) { m_silent = silent; }

    void setNewWindowHandler(std::function<QWebEnginePage*()> handler);

signals:
    // A message logged by the injected script named `scriptName` (the engine names a message's
    // source after the script that logged it). A page that imitated one could only claim what it
    // may do anyway: that a document finished, or that it closes its window.
    void injectedScriptMessage(const QString& scriptName, const QString& message);

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;

private:
    bool m_loaded = false;
    bool m_silent = false;
    std::function<QWebEnginePage*()> m_newWindowHandler;
};
