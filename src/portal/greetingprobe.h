#pragma once

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class BrowserPage;

// Whether the study view's page greets a signed-in user, judged from the text of its body.
class GreetingProbe : public QObject
{
    Q_OBJECT

public:
    explicit GreetingProbe(BrowserPage* studyPage, QObject* parent = nullptr);

    QCoro::Task<bool> isShown();

    // The text of the body of `page`; the empty string when it cannot be read.
    static QCoro::Task<QString> bodyText(BrowserPage* page);

private:
    BrowserPage* m_studyPage;
};
