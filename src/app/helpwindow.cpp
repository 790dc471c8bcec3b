#include "helpwindow.h"

#include "objectnames.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace
{

const QString readme = QStringLiteral(":/help/README.md");
// The README's line after which everything is for developers.
const QString userPartEnd = QStringLiteral("<!-- end of the user part -->");

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QLatin1String(ObjectNames::helpWindow));
    setWindowTitle(QStringLiteral("使用说明"));
    auto* text = new QTextBrowser(this);
    text->setOpenExternalLinks(true);
    // The pictures are built in beside the README, under the names it gives them.
    text->document()->setBaseUrl(QUrl(QStringLiteral("qrc:/help/")));
    text->setMarkdown(userPart());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    resize(860, 640);
}

QString HelpWindow::userPart()
{
    QFile file(readme);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString whole = QString::fromUtf8(file.readAll());
    return whole.left(whole.indexOf(userPartEnd));
}
