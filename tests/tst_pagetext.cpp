#include "app/messagebox.h"
#include "app/objectnames.h"
#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "portalfixture.h"
#include "testenvironment.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace fixture;

namespace
{

// A named pipe that counts whoever opens it to read. Each opening is let through at once with
// nothing to read, so a label that loads an image from it is caught and not left waiting.
class WatchedPipe
{
public:
    WatchedPipe() : m_path(m_folder.filePath(QStringLiteral("title image.fifo")))
    {
        m_made = ::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0;
        m_watch = std::thread([this] {
            const QByteArray path = QFile::encodeName(m_path);
            while (!m_stop) {
                // Opening to write without waiting works only while someone has it open to read.
                const int writer = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) {
                    ++m_readers;
                    ::close(writer);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~WatchedPipe()
    {
        m_stop = true;
        m_watch.join();
    }
    bool isMade() const { return m_made; }
    QString path() const { return m_path; }
    int readers() const { return m_readers; }

private:
    QTemporaryDir m_folder;
    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_readers = 0;
    std::thread m_watch;
};

// A lesson title as the stand-in portal makes it when its titles name a file in mark-up.
QString markedUpTitle(const QString& subtitle, const QString& file)
{
    return QStringLiteral("培训学习平台 - <b>%1</b><img src=\"%2\">")
        .arg(subtitle, QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
}

// Paints the label as the screen would, which lays out (and loads) whatever its text holds.
void paint(QLabel* label)
{
    label->adjustSize();
    label->grab();
}

} // namespace

// A page's text (titles, addresses, messages) is shown as written: never read as mark-up, which
// could make the program load a file of the page's choosing, and never printed.
class TestPageText : public QObject
{
    Q_OBJECT

private slots:
    // A lesson whose title holds mark-up naming a file: the plan dialog and the status bar show
    // the title letter for letter, and the file is never opened.
    void markedUpTitleIsShownAsWrittenAndOpensNoFile()
    {
        WatchedPipe pipe;
        QVERIFY(pipe.isMade());
        PortalFixture f(PortalFixture::signedLessonsOptions());
        f.quickenWatches();
        QVERIFY(signInThroughThePanel(f));
        const QUrl lesson =
            f.portal().mainUrl(QStringLiteral("/lesson/?count=3&course=9&markup=%1")
                                   .arg(QString::fromLatin1(QUrl::toPercentEncoding(pipe.path()))));
        const QString title = markedUpTitle(QStringLiteral("课程学习（课程 9）"), pipe.path());

        f.control<QAction>(ObjectNames::studyPlan)->trigger();
        auto* dialog = f.window().findChild<QDialog*>(QLatin1String(ObjectNames::studyPlanDialog));
        QVERIFY(dialog);
        QVERIFY(loadLesson(f.studyView(), lesson));
        dialog->findChild<QPushButton*>(QLatin1String(ObjectNames::addShownLesson))->click();
        auto* word = dialog->findChild<QLabel*>(QLatin1String(ObjectNames::studyPlanWord));
        QCOMPARE(word->text(), QStringLiteral("已加入：") + title);
        paint(word);

        auto* start = dialog->findChild<QPushButton*>(QLatin1String(ObjectNames::startStudyPlan));
        QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), waitTimeoutMs);
        start->click();
        auto* status = f.control<QLabel>(ObjectNames::statusText);
        const QString planStep = QStringLiteral("学习计划：第 1/1 门 ");
        QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(planStep), waitTimeoutMs);
        QVERIFY2(status->text().startsWith(planStep + title), qPrintable(status->text()));
        paint(status);
        for (QLabel* label : {word, status})
            QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(pipe.readers(), 0);
    }

    // A message quoting a page shows the mark-up as text, and loads nothing it names.
    void messageBoxShowsMarkUpAsText()
    {
        WatchedPipe pipe;
        QVERIFY(pipe.isMade());
        const QString text =
            QStringLiteral("无法打开：") + markedUpTitle(QStringLiteral("课程学习"), pipe.path());
        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                format = box->textFormat();
                box->grab();
                box->accept();
            }
        });
        look.start(20);
        MessageBox::show(nullptr, text);
        QCOMPARE(shown, text);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(pipe.readers(), 0);
    }

    // What a page writes to its console goes nowhere: not to the program's output, not to its
    // log, however the page names its script.
    void pageConsoleMessagesAreDropped()
    {
        static QStringList logged;
        static QtMessageHandler previous = nullptr;
        logged.clear();
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                if (message.contains(QLatin1String("document-complete")) ||
                    message.contains(QLatin1String("window-closing")))
                    logged << message;
                previous(type, context, message);
            });
        {
            PortalFixture f;
            BrowserView* view = f.homeView();
            QVERIFY(load(view, f.portal().mainUrl("/attack/forge.html")));
            QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/click/forge/tenth"), waitTimeoutMs);
            // Reports come over the same way as the page's messages, and after them.
            QSignalSpy completes(view->browserPage(), &BrowserPage::documentComplete);
            QVERIFY(load(view, f.portal().mainUrl("/courses.html")));
            QTRY_VERIFY_WITH_TIMEOUT(completes.count() > 0, waitTimeoutMs);
        }
        qInstallMessageHandler(previous);
        QVERIFY2(logged.isEmpty(), qPrintable(logged.join(u'\n')));
    }
};

OMBRIX_TEST_MAIN(TestPageText)
#include "tst_pagetext.moc"
