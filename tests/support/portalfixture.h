#pragma once

#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "app/statusreport.h"
#include "browser/browserview.h"
#include "browser/crashrecovery.h"
#include "browser/loadretry.h"
#include "demoportal.h"
#include "notices/phonenotifier.h"
#include "settings/settingsstore.h"
#include "signin/credentialsfile.h"
#include "testenvironment.h"

#include <QVariant>
#include <functional>
#include <memory>

class BrowserPage;
class BrowserView;
class QPushButton;
class QTimer;
class QWebEngineProfile;

namespace fixture
{

// How often continuous study looks at the lesson in tests that study through the window.
inline constexpr int quickWatchIntervalMs = 200;

// Failed loads tried again a few seconds apart, up to 8 s, and an outage told after 6 s: quick
// enough for a test, slow enough that each wait is seen.
inline LoadRetry::Timing quickRetryTiming()
{
    using namespace std::chrono_literals;
    LoadRetry::Timing timing;
    timing.firstDelay = 2s;
    timing.longestDelay = 8s;
    timing.answerBound = 20s;
    timing.outageBound = 6s;
    return timing;
}

// A running stand-in portal and a main window opened on it, with a browser profile of its own.
class PortalFixture
{
public:
    enum class Profile { OffTheRecord, Persistent };

    explicit PortalFixture(demo::DemoPortal::Options options = quickOptions(),
                           Profile profile = Profile::OffTheRecord,
                           CredentialsFile credentialsFile = CredentialsFile());
    ~PortalFixture();

    static demo::DemoPortal::Options quickOptions();
    // Quick, and the lessons send a visitor who is not signed in to the login page.
    static demo::DemoPortal::Options signedLessonsOptions();

    // The settings the window starts with: the stand-in portal's home and login pages.
    PortalSettings settings() const;
    // Those settings with the words and places of `look`, as a user would write them for a portal
    // that looks so.
    PortalSettings settingsFor(const demo::PortalLook& look) const;
    // Closes the window and opens a new one on the same portal and browser profile, as a program
    // started again would.
    void restartWindow(const PortalSettings& settings);

    demo::DemoPortal& portal() { return m_portal; }
    MainWindow& window() { return *m_window; }
    // The window's parts, found as a person's tools find them: by their names and kinds.
    BrowserView* homeView() const { return control<BrowserView>(ObjectNames::homeView); }
    BrowserView* studyView() const { return control<BrowserView>(ObjectNames::studyView); }
    BrowserView* popupView() const { return control<BrowserView>(ObjectNames::popupView); }
    StudySession& session() const { return *m_window->findChild<StudySession*>(); }
    StatusReport* statusReport() const { return m_window->findChild<StatusReport*>(); }
    PhoneNotifier* phoneNotifier() const { return m_window->findChild<PhoneNotifier*>(); }
    SettingsStore& settingsStore() const { return *m_window->findChild<SettingsStore*>(); }
    // The study view's page, for the parts of the study a test builds on it.
    BrowserPage* studyPage() const;
    // Continuous study looks at the lesson every quickWatchIntervalMs from now on.
    void quickenWatches();
    // Runs the window with `settings`, as a change saved in the settings dialog would.
    void applySettings(const PortalSettings& settings);
    QWebEngineProfile* profile() const { return m_profile; }
    template <typename Control> Control* control(const char* name) const
    {
        return m_window->findChild<Control*>(QLatin1String(name));
    }

    // Whether the browser asked `host` ("main" or "login") for `path`, with `query` in its query.
    bool requested(const QString& host, const QString& path,
                   const QMap<QString, QString>& query = {}) const;
    int requestCount(const QString& host, const QString& path) const;

private:
    demo::DemoPortal m_portal;
    QWebEngineProfile* m_profile;
    CredentialsFile m_credentialsFile;
    std::unique_ptr<MainWindow> m_window;
};

// Types the stand-in portal's demo user and password into the side panel and presses 登录.
// Puts the entries into the panel's boxes as a person's typing does: the password counts as
// typed, not as the one shown from the remembered entries.
void typeEntries(PortalFixture& f, const QString& userName, const QString& password);
void pressSignIn(PortalFixture& f);
// Signs in with pressSignIn and waits until the portal has greeted the user and the sign-in has
// ended.
bool signInThroughThePanel(PortalFixture& f);
// Presses the button and answers the message box it shows, giving its text and title; empty when
// none showed.
QStringList pressAndReadMessage(QPushButton* button);
// Answers the next modal message box with the button captioned `answer`, once it shows (with no
// such button, it is rejected); what it said and offered lands in `seen`: its object name, its
// text, its buttons' captions. The watch ends with the answer, or when the caller deletes it.
QTimer* answerNextBox(const QString& answer, QStringList* seen);
// The highest chapter number any lesson was asked for.
int highestChapterRequested(const demo::DemoPortal& portal);

// `settings` with the portal's words and places set to those of a look of the stand-in portal.
PortalSettings withWordsOf(const demo::PortalLook& look, PortalSettings settings);
// Lets the event loop run until `condition` holds; false when the time runs out first.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = waitTimeoutMs);
// Test-side page access, in the page's own world, waiting for the answer.
QVariant evaluate(BrowserView* view, const QString& script);
// The paths under /click/ that the lesson case `name` recorded, in order ("/click/next/link"
// gives "link").
QStringList clicksOn(const demo::DemoPortal& portal, const QString& name);
// Navigates and waits until the top-level page has loaded.
bool load(BrowserView* view, const QUrl& url, int timeoutMs = waitTimeoutMs);
// Navigates to a lesson frameset and waits until its first frame's document has loaded too.
bool loadLesson(BrowserView* view, const QUrl& url, int timeoutMs = waitTimeoutMs);
// Waits until every handler that a document complete started has finished its page read.
void settle(BrowserView* view);

// Forgets the account's study plan, last lesson and study record, which outlive a test's window.
void forgetStudyState();
// Waits until the stand-in home page's user frame, which reloads itself every second, has been
// asked for `reloads` more times; each request after the first shows that the load before it
// has ended.
bool waitForUserFrameReloads(const PortalFixture& f, int reloads);
// Reloads after a crash from 200 ms to 800 ms apart, and a page steady again after 3 s.
CrashRecovery::Timing quickCrashTiming();
// The page answers one of the program's calls, then its render process is killed, as a renderer
// that crashes shortly after each load would end; true once the page has loaded again.
bool crashAfterAnsweredCall(BrowserPage* page);

} // namespace fixture
