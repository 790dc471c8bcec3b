#include "app/awaynotices.h"
#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "browser/browserview.h"
#include "notices/phonenotifier.h"
#include "portalfixture.h"
#include "settings/settingstable.h"
#include "testenvironment.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>

using namespace fixture;

namespace
{

const QString stuckTitle = QStringLiteral("连续学习没有进展");
const QString signedOutTitle = QStringLiteral("门户网站已将您登出");
const QString token = QStringLiteral("private-token-5f3a");
const QString typedCode = QStringLiteral("HX7Q");

// What the phone shows of a notice, whichever way it came.
struct Shown {
    QString title;
    QString text;
};

Shown shownOf(const demo::ReceivedNotice& notice)
{
    if (notice.method == QLatin1String("GET"))
        return {notice.query.value("title"), notice.query.value("text")};
    return {notice.title, notice.body};
}

std::optional<demo::ReceivedNotice> noticeTitled(const demo::DemoPortal& portal,
                                                 const QString& title)
{
    for (const demo::ReceivedNotice& notice : portal.notices()) {
        if (shownOf(notice).title == title)
            return notice;
    }
    return std::nullopt;
}

// Everything the notice carried, to look for what must not be there.
QString everythingIn(const demo::ReceivedNotice& notice)
{
    QStringList parts{notice.method, notice.title, notice.contentType, notice.body};
    for (auto it = notice.query.cbegin(); it != notice.query.cend(); ++it)
        parts << it.key() << it.value();
    return parts.join(u'\n');
}

// A notice server that answers every request with a redirect to another address, once the
// request has arrived whole.
class RedirectingServer : public QTcpServer
{
public:
    RedirectingServer(int status, const QUrl& target) : m_status(status), m_target(target)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
    }

private:
    void answer(QTcpSocket* socket)
    {
        QByteArray& request = m_requests[socket];
        request += socket->readAll();
        const qsizetype headerEnd = request.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QRegularExpressionMatch length =
            QRegularExpression(QStringLiteral("content-length: *(\\d+)"),
                               QRegularExpression::CaseInsensitiveOption)
                .match(QString::fromLatin1(request.left(headerEnd)));
        if (request.size() < headerEnd + 4 + length.captured(1).toInt())
            return;
        socket->write(QStringLiteral("HTTP/1.1 %1 Moved\r\nLocation: %2\r\nContent-Length: 0\r\n"
                                     "Connection: close\r\n\r\n")
                          .arg(m_status)
                          .arg(m_target.toString(QUrl::FullyEncoded))
                          .toLatin1());
        socket->disconnectFromHost();
    }

    int m_status;
    QUrl m_target;
    QHash<QTcpSocket*, QByteArray> m_requests;
};

} // namespace

// Every notice the user is given goes to the notice address too, and a notice server that does
// not answer costs the study nothing.
class TestPhoneNotices : public QObject
{
    Q_OBJECT

private slots:
    // The study stops advancing, then the portal signs the user out and a code is needed to sign
    // in again: both notices reach the portal, in the address or as a posted text with a title.
    void noticesReachThePortal_data()
    {
        QTest::addColumn<QString>("address"); // the path and query on the portal's main host
        QTest::addColumn<QString>("method");
        QTest::newRow("posted") << "/notify?token=" + token << "POST";
        QTest::newRow("in the address")
            << "/notify?title={title}&text={text}&token=" + token << "GET";
    }

    void noticesReachThePortal()
    {
        QFETCH(QString, address);
        QFETCH(QString, method);
        demo::DemoPortal::Options options = PortalFixture::signedLessonsOptions();
        options.loginNeedsCode = true;
        PortalFixture f(options);
        PortalSettings settings(f.settings().portalHomeUrl(), f.settings().portalLoginUrl(), 0.03);
        settings.setValue(SettingsTable::needsVerificationCode, true);
        settings.setValue(SettingsTable::noticeUrl,
                          QUrl(f.portal().mainUrl("/").toString() + address.mid(1)));
        f.restartWindow(settings);
        // The entries are typed, so that a notice could give them away.
        typeEntries(f, options.userName, options.password);
        f.control<QLineEdit>(ObjectNames::verificationCodeEdit)->setText(typedCode);
        QTRY_VERIFY_WITH_TIMEOUT(f.homeView()->isLoaded(), waitTimeoutMs);
        f.portal().signInMainSessions();
        f.quickenWatches();
        const QUrl lesson = f.portal().mainUrl("/lesson/?count=3");
        QVERIFY(loadLesson(f.studyView(), lesson));
        f.control<QPushButton>(ObjectNames::studyButton)->click();

        QTRY_VERIFY_WITH_TIMEOUT(noticeTitled(f.portal(), stuckTitle), waitTimeoutMs);
        f.portal().signOutEveryone();
        f.studyView()->load(lesson);
        QTRY_VERIFY_WITH_TIMEOUT(noticeTitled(f.portal(), signedOutTitle), waitTimeoutMs);
        QCOMPARE(f.session().state(), StudySession::State::Paused);

        const demo::ReceivedNotice stuck = *noticeTitled(f.portal(), stuckTitle);
        const demo::ReceivedNotice signedOut = *noticeTitled(f.portal(), signedOutTitle);
        QVERIFY(shownOf(stuck).text.contains("没有进展"));
        QVERIFY(shownOf(signedOut).text.contains("验证码"));
        for (const demo::ReceivedNotice& notice : f.portal().notices()) {
            QCOMPARE(notice.method, method);
            QCOMPARE(notice.query.value("token"), token);
            if (method == "POST")
                QCOMPARE(notice.contentType, QStringLiteral("text/plain; charset=utf-8"));
            else
                QVERIFY(notice.title.isEmpty() && notice.body.isEmpty());
            const QString carried = everythingIn(notice);
            for (const QString& entry : {options.userName, options.password, typedCode})
                QVERIFY2(!carried.contains(entry), qPrintable(carried));
        }
    }

    // A notice server that redirects is not followed: nothing goes to the other address, no text
    // is sent on, and the answer counts as a failure, told once.
    void redirectIsNotFollowed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("address"); // the path and query on the redirecting server
        QTest::newRow("302, in the address") << 302 << "/notify?title={title}&text={text}";
        QTest::newRow("307, posted") << 307 << "/notify";
        QTest::newRow("308, posted") << 308 << "/notify";
    }

    void redirectIsNotFollowed()
    {
        QFETCH(int, status);
        QFETCH(QString, address);
        QTcpServer elsewhere;
        QVERIFY(elsewhere.listen(QHostAddress::LocalHost));
        QSignalSpy reachedElsewhere(&elsewhere, &QTcpServer::newConnection);
        RedirectingServer server(
            status, QUrl(QStringLiteral("http://127.0.0.1:%1/steal").arg(elsewhere.serverPort())));
        QVERIFY(server.listen(QHostAddress::LocalHost));
        PhoneNotifier notifier(
            QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()) + address),
            std::chrono::seconds(5));
        QSignalSpy answered(&notifier, &PhoneNotifier::answered);
        QSignalSpy failed(&notifier, &PhoneNotifier::failed);

        notifier.notify(stuckTitle, QStringLiteral("第一条通知"));
        notifier.notify(stuckTitle, QStringLiteral("第二条通知"));
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 2, waitTimeoutMs);
        for (const QList<QVariant>& answer : std::as_const(answered)) {
            QCOMPARE(answer.at(0).toBool(), false);
            QCOMPARE(answer.at(1).toString(), QStringLiteral("服务器回答 HTTP %1").arg(status));
        }
        QCOMPARE(failed.count(), 1);
        QCOMPARE(reachedElsewhere.count(), 0);
    }

    // A notice server that takes the connection and never answers: chapters go on at their pace
    // while the notices wait their bound, and the failure is told once, without the address.
    void silentServerCostsTheStudyNothing()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        PortalFixture f;
        PortalSettings settings = f.settings();
        settings.setValue(SettingsTable::noticeUrl,
                          QUrl(QStringLiteral("http://127.0.0.1:%1/push?token=%2")
                                   .arg(silent.serverPort())
                                   .arg(token)));
        f.restartWindow(settings);
        f.quickenWatches();
        QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/?count=1000")));
        f.control<QPushButton>(ObjectNames::studyButton)->click();
        QTRY_VERIFY_WITH_TIMEOUT(highestChapterRequested(f.portal()) >= 2, waitTimeoutMs);

        QSignalSpy answered(f.phoneNotifier(), &PhoneNotifier::answered);
        QSignalSpy messages(f.window().statusBar(), &QStatusBar::messageChanged);
        const int chapterBefore = highestChapterRequested(f.portal());
        AwayNotices* notices = f.window().findChild<AwayNotices*>();
        notices->tellAway(stuckTitle, QStringLiteral("第一条通知"));
        notices->tellAway(stuckTitle, QStringLiteral("第二条通知"));
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 2, 2 * waitTimeoutMs);

        // Twenty seconds of 200-millisecond watches: far more than ten chapters unless held up.
        QVERIFY2(highestChapterRequested(f.portal()) >= chapterBefore + 10,
                 qPrintable(QString::number(highestChapterRequested(f.portal()) - chapterBefore)));
        QCOMPARE(f.session().state(), StudySession::State::Running);
        QStringList failures;
        for (const QList<QVariant>& message : std::as_const(messages)) {
            if (message.first().toString().contains("手机"))
                failures << message.first().toString();
        }
        QCOMPARE(failures.size(), 1);
        QVERIFY2(!failures.first().contains(token) &&
                     !failures.first().contains(QString::number(silent.serverPort())),
                 qPrintable(failures.first()));
    }
};

OMBRIX_TEST_MAIN(TestPhoneNotices)
#include "tst_phonenotices.moc"
