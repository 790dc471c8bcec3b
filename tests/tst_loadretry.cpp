#include "browser/browserpage.h"
#include "browser/loadretry.h"
#include "demoportal.h"
#include "portal/loadfailurewords.h"
#include "portalfixture.h"
#include "testenvironment.h"

#include <QSignalSpy>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

using namespace fixture;
using namespace std::chrono_literals;

namespace
{

// A failure a signal told, in the user's words.
QString wordsOf(const QVariant& failure)
{
    return LoadFailureWords::of(failure.value<LoadFailure>());
}

// The longest wait told.
int longestWait(const QSignalSpy& waiting)
{
    int longest = 0;
    for (const QList<QVariant>& wait : waiting)
        longest = std::max(longest, wait.at(1).toInt());
    return longest;
}

// A page on the stand-in portal that retries its failed loads, the lesson frame watched.
struct RetryingPage {
    RetryingPage()
    {
        QVERIFY(portal.start());
        retry.setTiming(quickRetryTiming());
        retry.setWatchedFrame(BrowserPage::FramePath{0});
    }
    ~RetryingPage() { retry.disconnect(); }

    QUrl lesson(const QString& query = QStringLiteral("count=5")) const
    {
        return portal.mainUrl(QStringLiteral("/lesson/?") + query);
    }
    QString lessonFrameAddress()
    {
        return evaluate(QStringLiteral("window.frames[0].location.href")).toString();
    }
    QVariant evaluate(const QString& script)
    {
        QVariant answer;
        bool answered = false;
        page.runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
            answer = value;
            answered = true;
        });
        waitUntil([&] { return answered; });
        return answer;
    }

    demo::DemoPortal portal{PortalFixture::quickOptions()};
    QWebEngineProfile profile;
    BrowserPage page{&profile};
    LoadRetry retry{&page};
};

} // namespace

// A page whose load failed comes back by itself once the portal answers again, each wait told;
// frames other than the watched one may fail without a retry.
class TestLoadRetry : public QObject
{
    Q_OBJECT

private slots:
    void aPortalDownAtStartIsLoadedOnceItIsBack()
    {
        RetryingPage p;
        QSignalSpy waiting(&p.retry, &LoadRetry::waiting);
        QSignalSpy recovered(&p.retry, &LoadRetry::recovered);
        p.portal.startOutage(6s);
        p.page.load(p.lesson());
        QTRY_VERIFY_WITH_TIMEOUT(!waiting.isEmpty(), waitTimeoutMs);
        QVERIFY(p.retry.isRetrying());
        QVERIFY(!p.retry.isGood());
        QCOMPARE(waiting.first().at(1).toInt(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!recovered.isEmpty(), waitTimeoutMs);
        QVERIFY(p.retry.isGood());
        QVERIFY(!p.retry.isRetrying());
        QVERIFY(p.lessonFrameAddress().contains(QStringLiteral("/lesson/chapter")));
    }

    void aFailedLoadIsTriedAgain_data()
    {
        QTest::addColumn<QString>("frameScript");
        QTest::addColumn<bool>("retried");
        QTest::addColumn<QString>("failure");
        // The lesson frame goes to its next chapter while the portal is down, and the outline
        // frame beside it does the same.
        QTest::newRow("lesson frame, outage")
            << "window.frames[0].location.href = window.frames[0].location.href + '&x=1'" << true
            << "页面未能打开";
        QTest::newRow("other frame, outage")
            << "window.frames[1].location.href = window.frames[1].location.href + '&x=1'" << false
            << "";
        QTest::newRow("top document, outage")
            << "location.reload()" << true << "服务器没有返回数据";
    }
    void aFailedLoadIsTriedAgain()
    {
        QFETCH(QString, frameScript);
        QFETCH(bool, retried);
        QFETCH(QString, failure);
        RetryingPage p;
        QVERIFY(loadLessonPage(p));
        QSignalSpy waiting(&p.retry, &LoadRetry::waiting);
        QSignalSpy recovered(&p.retry, &LoadRetry::recovered);
        QSignalSpy ended(&p.page, &BrowserPage::loadEnded);
        p.portal.startOutage(4s);
        p.evaluate(frameScript);
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), waitTimeoutMs);
        // A failure is told as soon as it is known.
        QCOMPARE(!waiting.isEmpty(), retried);
        if (!retried)
            return;
        QVERIFY(wordsOf(waiting.first().at(0)).startsWith(failure));
        QTRY_VERIFY_WITH_TIMEOUT(!recovered.isEmpty(), waitTimeoutMs);
        QVERIFY(p.retry.isGood());
    }

    void anHttpErrorIsAFailure()
    {
        RetryingPage p;
        QSignalSpy waiting(&p.retry, &LoadRetry::waiting);
        QSignalSpy recovered(&p.retry, &LoadRetry::recovered);
        p.portal.failRequests(QStringLiteral("/lesson/"), 502, 2);
        p.page.load(p.lesson());
        QTRY_VERIFY_WITH_TIMEOUT(!waiting.isEmpty(), waitTimeoutMs);
        QCOMPARE(wordsOf(waiting.first().at(0)), QStringLiteral("服务器答复 HTTP 502"));
        QTRY_VERIFY_WITH_TIMEOUT(!recovered.isEmpty(), 2 * waitTimeoutMs);
        // Two failures in a row: the second wait is twice the first.
        QCOMPARE(longestWait(waiting), 4);
    }

    void aLongOutageIsToldOnceAndSoIsItsEnd()
    {
        RetryingPage p;
        QVERIFY(loadLessonPage(p));
        QSignalSpy lasted(&p.retry, &LoadRetry::outageLasted);
        QSignalSpy ended(&p.retry, &LoadRetry::outageEnded);
        QSignalSpy waiting(&p.retry, &LoadRetry::waiting);
        p.portal.startOutage(16s);
        p.evaluate(QStringLiteral("location.reload()"));
        QTRY_VERIFY_WITH_TIMEOUT(!lasted.isEmpty(), waitTimeoutMs);
        QVERIFY(ended.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 2 * waitTimeoutMs);
        QCOMPARE(lasted.size(), 1);
        QCOMPARE(ended.size(), 1);
        // The waits grew to the longest and no further.
        QCOMPARE(longestWait(waiting), 8);
    }

    // The engine does not always run the program's scripts in the frames of a page that came
    // back after its process ended, so the watched frame's own report may never come: the frame
    // is then looked at from the top document. A page without that frame is not waited for.
    void aFrameThatReportsNothingIsLookedAt_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<int>>("watchedFrame");
        QTest::addColumn<QString>("failure");
        QTest::newRow("lesson frame") << "/lesson/?count=5" << QList<int>{0} << "";
        QTest::newRow("no such frame") << "/welcome.html" << QList<int>{0} << "";
        QTest::newRow("frame of another origin")
            << "/lesson/with-ad?count=5" << QList<int>{2} << "页面未能打开";
    }
    void aFrameThatReportsNothingIsLookedAt()
    {
        QFETCH(QString, path);
        QFETCH(QList<int>, watchedFrame);
        QFETCH(QString, failure);
        RetryingPage p;
        p.retry.setWatchedFrame(watchedFrame);
        for (const QWebEngineScript& script :
             p.page.scripts().find(QStringLiteral("ombrix-document-complete")))
            p.page.scripts().remove(script);
        QSignalSpy waiting(&p.retry, &LoadRetry::waiting);
        p.page.load(p.portal.mainUrl(path));
        if (failure.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(p.retry.isGood(), waitTimeoutMs);
            QVERIFY(waiting.isEmpty());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!waiting.isEmpty(), waitTimeoutMs);
            QCOMPARE(wordsOf(waiting.first().at(0)), failure);
        }
    }

    // A page whose process ends shortly after each load, though it answers the program's calls in
    // between: each reload waits twice as long as the last, the longest at most; from the third
    // crash on it is told as a failed load, then as an outage once that lasts, and both end once
    // the page has run steadily after its reload. A crash after that waits the first wait again.
    void aPageThatCrashesAfterEachLoadIsWaitedForLongerAndTold()
    {
        RetryingPage p;
        p.page.setCrashRecoveryTiming(quickCrashTiming());
        QList<std::chrono::milliseconds> waits;
        connect(&p.page, &BrowserPage::recovering, this,
                [&](std::chrono::milliseconds wait) { waits << wait; });
        QSignalSpy waiting(&p.retry, &LoadRetry::waiting);
        QSignalSpy recovered(&p.retry, &LoadRetry::recovered);
        QSignalSpy lasted(&p.retry, &LoadRetry::outageLasted);
        QSignalSpy ended(&p.retry, &LoadRetry::outageEnded);
        QVERIFY(loadLessonPage(p));

        while (lasted.isEmpty() && waits.size() < 40) {
            QVERIFY(crashAfterAnsweredCall(&p.page));
            QCOMPARE(waiting.isEmpty(), waits.size() < 3);
        }
        QVERIFY(!lasted.isEmpty());
        QCOMPARE(waits.mid(0, 4), (QList<std::chrono::milliseconds>{200ms, 400ms, 800ms, 800ms}));
        QCOMPARE(*std::max_element(waits.cbegin(), waits.cend()), 800ms);
        QCOMPARE(wordsOf(waiting.first().at(0)), QStringLiteral("页面进程反复意外结束"));
        QCOMPARE(wordsOf(lasted.first().at(0)), QStringLiteral("页面进程反复意外结束"));
        QVERIFY(recovered.isEmpty());
        QVERIFY(!p.retry.isGood());

        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), waitTimeoutMs);
        QCOMPARE(recovered.count(), 1);
        QVERIFY(p.retry.isGood());
        QVERIFY(crashAfterAnsweredCall(&p.page));
        QCOMPARE(waits.last(), 200ms);
    }

private:
    static bool loadLessonPage(RetryingPage& p)
    {
        p.page.load(p.lesson());
        return waitUntil([&] { return p.retry.isGood(); });
    }
};

OMBRIX_TEST_MAIN(TestLoadRetry)
#include "tst_loadretry.moc"
