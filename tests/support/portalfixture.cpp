#include "portalfixture.h"

#include "browser/browserprofile.h"
#include "browser/browserview.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QWebEngineProfile>

PortalFixture::PortalFixture(demo::DemoPortal::Options options, Profile profile)
    : m_portal(std::move(options)),
      m_profile(profile == Profile::Persistent ? BrowserProfile::create(nullptr)
                                               : new QWebEngineProfile())
{
    if (!m_portal.start())
        qFatal("the stand-in portal could not start");
    m_form = std::make_unique<Form1>(
        m_profile, PortalSettings(m_portal.mainUrl(QStringLiteral("/")),
                                  m_portal.loginUrl(QStringLiteral("/gxlogin.html"))));
    m_form->show();
}

PortalFixture::~PortalFixture()
{
    m_form.reset();
    delete m_profile;
}

demo::DemoPortal::Options PortalFixture::quickOptions()
{
    demo::DemoPortal::Options options;
    options.frameRefreshSeconds = 1;
    return options;
}

bool PortalFixture::requested(const QString& host, const QString& path,
                              const QMap<QString, QString>& query) const
{
    const auto requests = m_portal.requests();
    return std::any_of(requests.begin(), requests.end(), [&](const demo::RecordedRequest& r) {
        if (r.host != host || r.path != path)
            return false;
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
    const QString prefix = QStringLiteral("/click/%1/").arg(name);
    QStringList clicks;
    for (const demo::RecordedRequest& r : portal.requests()) {
        if (r.path.startsWith(prefix))
            clicks << r.path.mid(prefix.size());
    }
    return clicks;
}

QVariant evaluate(BrowserView* view, const QString& script)
{
    bool done = false;
    QVariant result;
    view->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    QDeadlineTimer deadline(10000);
    while (!done && !deadline.hasExpired())
        QTest::qWait(10);
    return result;
}

bool load(BrowserView* view, const QUrl& url)
{
    view->Navigate(url);
    // A load that the navigation cut short may still report its end: wait for this document.
    const QString href = url.toString(QUrl::FullyEncoded);
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (view->readyState() == BrowserView::Complete &&
            evaluate(view, QStringLiteral("document.readyState + ' ' + location.href")) ==
                QStringLiteral("complete ") + href)
            return true;
        QTest::qWait(20);
    }
    return false;
}

void settle(BrowserView* view)
{
    evaluate(view, QStringLiteral("0"));
    QCoreApplication::processEvents();
}
