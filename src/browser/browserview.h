#pragma once

#include "browserpage.h"

#include <QWebEngineView>
#include <functional>

class QWebEngineProfile;

// One embedded browser view, showing its silent page; the page tells what happens in it.
class BrowserView : public QWebEngineView
{
    Q_OBJECT

public:
    BrowserView(const QString& objectName, QWebEngineProfile* profile, QWidget* parent = nullptr);

    BrowserPage* browserPage() const { return m_page; }
    bool isLoaded() const;
    void setSilent(bool silent);

    // Decides which view a window that this view's page opens is shown in.
    void setNewWindowHandler(std::function<BrowserView*(const BrowserPage::NewWindow&)> handler);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    BrowserPage* m_page;
};
