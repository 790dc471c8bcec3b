/*
 * Three click commands each pass a link text, an offset and a flag to one shared coroutine, which
 * runs the click script in the view's page and reduces its answer to a bool.
 */
#include "pageactions.h"

#include "browser/browserview.h"
#include "browser/pagescript.h"

namespace
{
const QString clickScript = QStringLiteral(":/study/clicklessonlink.js");
} // namespace

PageActions::PageActions(BrowserView* webBrowser2, QObject* parent)
    : QObject(parent), m_webBrowser2(webBrowser2)
{
}

QCoro::Task<bool> PageActions::Command40_Click()
{
    return clickLessonLink(QStringLiteral("进入下一章节"), 0, false);
}

QCoro::Task<bool> PageActions::Command42_Click()
{
    return clickLessonLink(QStringLiteral("重新学习"), -1, true);
}

QCoro::Task<bool> PageActions::Command43_Click()
{
    return clickLessonLink(QStringLiteral("继续学习"), 0, true);
}

// The text is taken by value because the coroutine keeps using its own copy however long the
// caller's string lives.
QCoro::Task<bool> PageActions::clickLessonLink(QString linkText, int offset, bool respectPromptBox)
{
    QJsonArray arguments;
    arguments.append(linkText);
    arguments.append(offset);
    arguments.append(respectPromptBox);
    const QVariant outcome =
        co_await PageScript::call(m_webBrowser2->page(), clickScript, arguments);
    // Any other answer, an empty one included, counts as not clicked.
    co_return outcome.toString() == QLatin1String("clicked");
}
