#include "pagescript.h"

#include "browserpage.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <coroutine>
#include <memory>
#include <optional>

namespace
{

// Awaits one runJavaScript, for answerBound at most: a page whose process hangs never answers.
// The engine may answer synchronously, or while the page is being destroyed; the caller is resumed
// from the event loop afterwards, once, and only while the page lives. The page hears of every
// answer and every silence, which tells it whether its process still responds.
class ScriptRun
{
public:
    ScriptRun(BrowserPage* page, QString code) : m_page(page), m_code(std::move(code)) {}

    bool await_ready() const noexcept { return m_page.isNull(); }

    void await_suspend(std::coroutine_handle<> caller)
    {
        auto outcome = m_outcome;
        QPointer<BrowserPage> page = m_page;
        const BrowserPage::Clock::time_point sentAt = BrowserPage::Clock::now();
        auto settle = [outcome, page, caller, sentAt](std::optional<QVariant> answer) {
            if (outcome->settled) {
                // Too late for its caller, but the page is alive after all.
                if (answer && page)
                    QTimer::singleShot(0, page, [page] { page->callAnswered(); });
                return;
            }
            outcome->settled = true;
            outcome->value = answer.value_or(QVariant());
            if (!page)
                return;
            const bool answered = answer.has_value();
            QTimer::singleShot(0, page, [page, answered, caller, sentAt] {
                if (answered)
                    page->callAnswered();
                else
                    page->callUnanswered(sentAt);
                caller.resume();
            });
        };
        m_page->runJavaScript(m_code, QWebEngineScript::ApplicationWorld,
                              [settle](const QVariant& value) { settle(value); });
        QTimer::singleShot(PageScript::answerBound, m_page, [settle] { settle(std::nullopt); });
    }

    QVariant await_resume() const { return m_outcome->value; }

private:
    struct Outcome {
        bool settled = false;
        QVariant value;
    };

    QPointer<BrowserPage> m_page;
    QString m_code;
    std::shared_ptr<Outcome> m_outcome = std::make_shared<Outcome>();
};

} // namespace

QWebEngineScript PageScript::injected(const QString& name, const QString& code)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(code + QLatin1Char(';'));
    return script;
}

QCoro::Task<QVariant> PageScript::call(BrowserPage* page, QString resource, QJsonArray arguments,
                                       QStringList helpers)
{
    co_return co_await ScriptRun(page, applied(resource, arguments, helpers));
}

QJsonArray PageScript::framePathArguments(const QList<int>& framePath)
{
    QJsonArray path;
    for (const int index : framePath)
        path.append(index);
    return QJsonArray{path};
}

QString PageScript::applied(const QString& resource, const QJsonArray& arguments,
                            const QStringList& helpers)
{
    QString applied = QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
    if (!helpers.isEmpty()) {
        QStringList functions;
        for (const QString& helper : helpers)
            functions << functionOf(helper);
        applied = QLatin1Char('[') + functions.join(QLatin1Char(',')) +
                  QStringLiteral("].concat(") + applied + QLatin1Char(')');
    }
    return QLatin1Char('(') + source(resource) + QStringLiteral(").apply(null, ") + applied +
           QLatin1Char(')');
}

QString PageScript::deferred(const QString& code)
{
    return QStringLiteral("(function () { return ") + code + QStringLiteral("; })");
}

QString PageScript::functionOf(const QString& resource)
{
    return QLatin1Char('(') + source(resource) + QLatin1Char(')');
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
