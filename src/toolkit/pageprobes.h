#pragma once

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class BrowserView;

// Reads the text of the study view's pages and tests it for marker texts. Every page problem
// reads as the empty string, so a probe on a page that is loading, has no frame or failed
// answers false. `pageText` keeps the text the last probe read.
class PageProbes : public QObject
{
    Q_OBJECT

public:
    explicit PageProbes(BrowserView* webBrowser2, QObject* parent = nullptr);

    // The mark-up of the body of the first frame of view 2's page, if `view` has finished loading.
    QCoro::Task<QString> getWebContent2(BrowserView* view);
    // The text of the body of `view`'s page.
    QCoro::Task<QString> getWebContent3(BrowserView* view);

    // Whether view 2's page greets a signed-in user.
    QCoro::Task<bool> GreetingShown();
    // Whether the mark-up of the first frame of view 2's page contains `text` (case-sensitive).
    QCoro::Task<bool> PageContains(QString text);

    const QString& pageText() const { return m_pageText; }

private:
    QCoro::Task<QString> read(BrowserView* view, QString script);

    BrowserView* m_webBrowser2;
    QString m_pageText;
};
