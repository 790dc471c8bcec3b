#pragma once

#include <QJsonArray>
#include <QVariant>
#include <QWebEngineScript>
#include <chrono>
#include <qcoro/qcorotask.h>

class BrowserPage;

// The program's scripts, each kept as a .js resource holding one function expression, run in the
// page's isolated world: the page's own scripts cannot see their variables or replace the
// built-ins they call, but the document they walk is the page's, which it may shape at will.
class PageScript
{
public:
    // How long a call waits for the page to answer.
    static constexpr std::chrono::milliseconds answerBound = std::chrono::seconds(15);

    // A script the engine runs by itself in every document it loads, applied to `arguments`.
    static QWebEngineScript injected(const QString& name, const QString& resource,
                                     const QJsonArray& arguments = {});

    // Calls the function in `resource` with `arguments`, which reach it only as JSON literals.
    // Gives the function's plain-data result, or an invalid value when the script failed, the page
    // went away or gave no answer within answerBound (a later answer is dropped). Resumes its
    // caller once, from the event loop, and never after the page is gone.
    static QCoro::Task<QVariant> call(BrowserPage* page, QString resource,
                                      QJsonArray arguments = {});

    // The arguments of a script that takes a frame's path alone (see BrowserPage::FramePath).
    static QJsonArray framePathArguments(const QList<int>& framePath);

private:
    static QString applied(const QString& resource, const QJsonArray& arguments);
    static QString source(const QString& resource);
};
