#include "portalfixture.h"

#include "app/objectnames.h"
#include "browser/browserpage.h"
#include "browser/browserprofile.h"
#include "browser/browserview.h"
#include "browser/pagescript.h"
#include "session/lastlesson.h"
#include "session/studyplan.h"
#include "settings/accountfolders.h"
#include "study/studyrecord.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>
#include <csignal>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace fixture
{

namespace
{

// The default account's, as the program makes it.
QWebEngineProfile* persistentProfile()
{
    const AccountFolders folders;
    return BrowserProfile::create(folders.browserProfileName(), folders.browserStoragePath(),
                                  folders.browserCachePath(), nullptr);
}

} // namespace

PortalFixture::PortalFixture(demo::DemoPortal::Options options, Profile profile,
                             CredentialsFile credentialsFile)
    : m_portal(std::move(options)),
      m_profile(profile == Profile::Persistent ? persistentProfile() : new QWebEngineProfile()),
      m_credentialsFile(std::move(credentialsFile))
{
    if (!m_portal.start())
        qFatal("the stand-in portal could not start");
    // Comes after the start of the portal, since settings() takes its addresses from it.
    restartWindow(settings());
}

PortalFixture::~PortalFixture()
{
    // The window goes first: a web engine profile must outlive the pages that use it.
    m_window.reset();
    delete m_profile;
}

demo::DemoPortal::Options PortalFixture::quickOptions()
{
    demo::DemoPortal::Options options;
    options.frameRefreshSeconds = 1;
    return options;
}

demo::DemoPortal::Options PortalFixture::signedLessonsOptions()
{
    demo::DemoPortal::Options options = quickOptions();
    options.lessonsNeedSignIn = true;
    return options;
}

PortalSettings PortalFixture::settings() const
{
    return PortalSettings(m_portal.mainUrl(QStringLiteral("/")),
                          m_portal.loginUrl(QStringLiteral("/gxlogin.html")));
}

PortalSettings PortalFixture::settingsFor(const demo::PortalLook& look) const
{
    return withWordsOf(look, settings());
}

void PortalFixture::restartWindow(const PortalSettings& settings)
{
    // Closed before the new window is built. The assignment alone would destroy the old one only
    // after the new one existed, with both on the same profile for a while.
    m_window.reset();
    m_window =
        std::make_unique<MainWindow>(m_profile, settings, AccountFolders(), m_credentialsFile);
    m_window->show();
}

BrowserPage* PortalFixture::studyPage() const
{
    return studyView()->browserPage();
}

void PortalFixture::quickenWatches()
{
    PortalSettings quick = settingsStore().settings();
    quick.setWatchIntervalMs(quickWatchIntervalMs);
    applySettings(quick);
}

void PortalFixture::applySettings(const PortalSettings& settings)
{
    settingsStore().set(settings);
}

bool PortalFixture::requested(const QString& host, const QString& path,
                              const QMap<QString, QString>& query) const
{
    // Kept in a local so that both iterators below belong to the same list.
    const auto requests = m_portal.requests();
    return std::any_of(requests.begin(), requests.end(), [&](const demo::RecordedRequest& r) {
        if (r.host != host || r.path != path)
            return false;
        // Each expected pair must be in the request; further parameters in it do not matter. An
        // empty `query` matches on host and path alone.
        for (auto it = query.begin(); it != query.end(); ++it) {
            if (r.query.value(it.key()) != it.value())
                return false;
        }
        return true;
    });
}

int PortalFixture::requestCount(const QString& host, const QString& path) const
{
    const auto requests = m_portal.requests();
    return int(std::count_if(requests.begin(), requests.end(), [&](const demo::RecordedRequest& r) {
        return r.host == host && r.path == path;
    }));
}

QStringList clicksOn(const demo::DemoPortal& portal, const QString& name)
{
    // The closing slash keeps names apart: "next" takes "/click/next/link" but not
    // "/click/next2/link".
    const QString prefix = QStringLiteral("/click/%1/").arg(name);
    QStringList clicks;
    for (const demo::RecordedRequest& r : portal.requests()) {
        if (r.path.startsWith(prefix))
            clicks << r.path.mid(prefix.size());
    }
    return clicks;
}

void typeEntries(PortalFixture& f, const QString& userName, const QString& password)
{
    f.control<QLineEdit>(ObjectNames::userNameEdit)->setText(userName);
    auto* passwordEdit = f.control<QLineEdit>(ObjectNames::passwordEdit);
    passwordEdit->setText(password);
    passwordEdit->setModified(true);
}

void pressSignIn(PortalFixture& f)
{
    typeEntries(f, f.portal().options().userName, f.portal().options().password);
    f.control<QPushButton>(ObjectNames::signInButton)->click();
}

bool signInThroughThePanel(PortalFixture& f)
{
    pressSignIn(f);
    return waitUntil([&] {
        return f.studyView()->url().path() == QLatin1String("/welcome.html") &&
               !f.session().isSigningIn();
    });
}

QStringList pressAndReadMessage(QPushButton* button)
{
    QStringList seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = {box->text(), box->windowTitle()};
            box->accept();
        }
    });
    // Must run before the click: a box opened with exec() keeps click() from returning, and only a
    // timer firing in the box's own event loop can then close it. A box that opens after click()
    // has returned is caught by the wait below. The poll goes on until this function returns, so a
    // second box before then is accepted too and its text replaces the first one's.
    poll.start(50);
    button->click();
    return waitUntil([&] { return !seen.isEmpty(); }) ? seen : QStringList();
}

QTimer* answerNextBox(const QString& answer, QStringList* seen)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        *seen << box->objectName() << box->text();
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            *seen << button->text();
            if (button->text() == answer)
                chosen = button;
        }
        poll->deleteLater();
        if (chosen)
            chosen->click();
        else
            box->reject();
    });
    poll->start(50);
    return poll;
}

int highestChapterRequested(const demo::DemoPortal& portal)
{
    // Stays 0 when no chapter was asked for; a number that is missing or unreadable also counts as
    // 0.
    int highest = 0;
    for (const demo::RecordedRequest& r : portal.requests()) {
        if (r.path == QLatin1String("/lesson/chapter"))
            highest = std::max(highest, r.query.value(QStringLiteral("n")).toInt());
    }
    return highest;
}

PortalSettings withWordsOf(const demo::PortalLook& look, PortalSettings settings)
{
    const QVariantMap words = look.words();
    for (auto word = words.cbegin(); word != words.cend(); ++word)
        settings.setValue(word.key(), word.value());
    return settings;
}

CrashRecovery::Timing quickCrashTiming()
{
    using namespace std::chrono_literals;
    CrashRecovery::Timing timing;
    timing.firstDelay = 200ms;
    timing.longestDelay = 800ms;
    timing.steadyAfter = 3s;
    return timing;
}

bool crashAfterAnsweredCall(BrowserPage* page)
{
    const QVariant answer = QCoro::waitFor(PageScript::call(
        page, QStringLiteral(":/browser/frameloadstate.js"), PageScript::framePathArguments({0})));
    const int loads = page->finishedLoads();
    if (!answer.isValid() || ::kill(pid_t(page->renderProcessPid()), SIGKILL) != 0)
        return false;
    return waitUntil([&] { return page->finishedLoads() > loads && page->isLoaded(); });
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // QTest::qWaitFor sleeps without handling events between its looks; pages answer through
    // events, so this waits in short turns of the event loop instead.
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is looked at before the clock, so it is tried at least once even with a
    // timeout of 0. The clock is read only between looks: a condition that itself waits, as the
    // one in load() does, can run past the timeout.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

QVariant evaluate(BrowserView* view, const QString& script)
{
    // The answer may come after the wait has given up: it must not land in a finished call.
    auto answer = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, [answer](const QVariant& value) { *answer = value; });
    // The optional tells "no answer yet" from an answer that is itself an invalid QVariant. A
    // caller cannot tell the two apart, as running out of time gives an invalid one as well.
    if (!waitUntil([&] { return answer->has_value(); }))
        return {};
    return **answer;
}

bool load(BrowserView* view, const QUrl& url, int timeoutMs)
{
    view->load(url);
    // A load that the navigation cut short may still report its end: wait for this document.
    const QVariant loaded = QStringLiteral("complete ") + url.toString(QUrl::FullyEncoded);
    return waitUntil(
        [&] {
            return view->isLoaded() &&
                   evaluate(view, QStringLiteral("document.readyState + ' ' + location.href")) ==
                       loaded;
        },
        timeoutMs);
}

bool loadLesson(BrowserView* view, const QUrl& url, int timeoutMs)
{
    // The first frame may finish after the frameset, and starts out as an empty document.
    const QString frameLoaded =
        QStringLiteral("window.frames[0].location.href !== 'about:blank' && "
                       "window.frames[0].document.readyState === 'complete'");
    // The frame is looked at only once the frameset has loaded. Each of the two waits has the full
    // timeout, so together they may take twice as long.
    return load(view, url, timeoutMs) &&
           waitUntil([&] { return evaluate(view, frameLoaded).toBool(); }, timeoutMs);
}

void settle(BrowserView* view)
{
    // The answer itself is not used: the round trip gives reads asked for earlier the time to be
    // answered, and the events they leave behind are handled next.
    evaluate(view, QStringLiteral("0"));
    QCoreApplication::processEvents();
}

bool waitForUserFrameReloads(const PortalFixture& f, int reloads)
{
    const QString userFrame = QStringLiteral("/frames/user.html");
    // Counted before the wait, so that earlier loads do not count: with 3 requests so far and
    // `reloads` 2, it waits for the fifth.
    const int asked = f.requestCount(QStringLiteral("main"), userFrame);
    return waitUntil(
        [&] { return f.requestCount(QStringLiteral("main"), userFrame) >= asked + reloads; });
}

void forgetStudyState()
{
    const QString stateFolder = AccountFolders().stateFolder();
    QFile::remove(StudyPlan(stateFolder).filePath());
    QFile::remove(LastLesson(stateFolder).filePath());
    StudyRecord(stateFolder).clear();
}

} // namespace fixture
