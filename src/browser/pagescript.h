#pragma once

#include <QJsonArray>
#include <QStringList>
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

    // A script the engine runs by itself in every document it loads: `code`, as applied() or
    // deferred() give it.
    static QWebEngineScript injected(const QString& name, const QString& code);

    // The code that calls the function in `resource` with `arguments`, which reach it only as
    // JSON literals. The functions in `helpers`, resources that several scripts share, come first,
    // in their order, ahead of the arguments.
    static QString applied(const QString& resource, const QJsonArray& arguments = {},
                           const QStringList& helpers = {});
    // A function of no arguments that runs `code` each time it is called and gives its result:
    // for a script that runs another at moments of its own.
    static QString deferred(const QString& code);
    // The function in `resource` itself: for a script that takes another's function to call.
    static QString functionOf(const QString& resource);

    // Calls the function in `resource` with `helpers` and `arguments`, as applied() gives them.
    // Gives the function's plain-data result, or an invalid value when the script failed, the page
    // went away or gave no answer within answerBound (a later answer is dropped). Resumes its
    // caller once, from the event loop, and never after the page is gone.
    static QCoro::Task<QVariant> call(BrowserPage* page, QString resource,
                                      QJsonArray arguments = {}, QStringList helpers = {});

    // The arguments of a script that takes a frame's path alone (see BrowserPage::FramePath).
    static QJsonArray framePathArguments(const QList<int>& framePath);

private:
    static QString source(const QString& resource);
};
