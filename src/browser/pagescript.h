#pragma once

#include <QJsonArray>
#include <QVariant>
#include <QWebEngineScript>
#include <qcoro/qcorotask.h>

class QWebEnginePage;

// The program's scripts, each kept as a .js resource. Called scripts are one function expression
// run in the page's isolated world: the page's own scripts cannot see their variables or replace
// the built-ins they call, but the document they walk is the page's, which it may shape at will.
class PageScript
{
public:
    // A script the engine runs by itself in every document it loads.
    static QWebEngineScript injected(const QString& name, const QString& resource);

    // Calls the function in `resource` with `arguments`, which reach it only as JSON literals.
    // Gives the function's plain-data result, or an invalid value when the script failed or the
    // page went away. Never resumes its caller after the page is gone.
    static QCoro::Task<QVariant> call(QWebEnginePage* page, QString resource,
                                      QJsonArray arguments = {});

private:
    static QString source(const QString& resource);
};
