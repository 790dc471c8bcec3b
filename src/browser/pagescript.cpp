#include "pagescript.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <coroutine>
#include <memory>

namespace
{

// Awaits one runJavaScript. The engine may answer synchronously, or while the page is being
// destroyed; the caller is resumed from the event loop afterwards, and only while the page lives.
class ScriptRun
{
public:
    ScriptRun(QWebEnginePage* page, QString code) : m_page(page), m_code(std::move(code)) {}

    bool await_ready() const noexcept { return m_page.isNull(); }

    void await_suspend(std::coroutine_handle<> caller)
    {
        auto result = m_result;
        QPointer<QWebEnginePage> page = m_page;
        m_page->runJavaScript(m_code, QWebEngineScript::ApplicationWorld,
                              [result, page, caller](const QVariant& value) {
                                  *result = value;
                                  if (page)
                                      QTimer::singleShot(0, page, [caller] { caller.resume(); });
                              });
    }

    QVariant await_resume() const { return *m_result; }

private:
    QPointer<QWebEnginePage> m_page;
    QString m_code;
    std::shared_ptr<QVariant> m_result = std::make_shared<QVariant>();
};

} // namespace

QWebEngineScript PageScript::injected(const QString& name, const QString& resource)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source(resource));
    return script;
}

QCoro::Task<QVariant> PageScript::call(QWebEnginePage* page, QString resource, QJsonArray arguments)
{
    const QString code =
        QLatin1Char('(') + source(resource) + QStringLiteral(").apply(null, ") +
        QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)) +
        QLatin1Char(')');
    co_return co_await ScriptRun(page, code);
}

QString PageScript::source(const QString& resource)
{
    static QHash<QString, QString> cache;
    auto found = cache.find(resource);
    if (found == cache.end()) {
        QFile file(resource);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("script resource %s is missing from the build", qPrintable(resource));
        found = cache.insert(resource, QString::fromUtf8(file.readAll()).trimmed());
    }
    return *found;
}
