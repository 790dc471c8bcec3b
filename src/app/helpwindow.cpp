#include "helpwindow.h"

#include "objectnames.h"

#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

namespace
{

const QString readme = QStringLiteral(":/help/README.md");
// The README's line after which everything is for developers.
const QString userPartEnd = QStringLiteral("<!-- end of the user part -->");
constexpr int pictureWidth = 800;

// The pictures are screenshots of the whole window: shown smaller, they fit the help's width.
void fitPictures(QTextDocument* document)
{
    QList<QTextFragment> pictures;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            if (part.fragment().charFormat().isImageFormat())
                pictures << part.fragment();
        }
    }
    for (const QTextFragment& picture : pictures) {
        QTextImageFormat format = picture.charFormat().toImageFormat();
        const QImage image(QStringLiteral(":/help/") + format.name());
        if (image.isNull() || image.width() <= pictureWidth)
            continue;
        format.setWidth(pictureWidth);
        format.setHeight(qreal(pictureWidth) * image.height() / image.width());
        QTextCursor cursor(document);
        cursor.setPosition(picture.position());
        cursor.setPosition(picture.position() + picture.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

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
    fitPictures(text->document());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    resize(pictureWidth + 80, 640);
}

QString HelpWindow::userPart()
{
    QFile file(readme);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString whole = QString::fromUtf8(file.readAll());
    return whole.left(whole.indexOf(userPartEnd));
}
