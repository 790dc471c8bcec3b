#include "portalfixture.h"

#include "browser/browserview.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>

PortalFixture::PortalFixture(demo::DemoPortal::Options options)
    : m_portal(std::move(options)), m_profile(new QWebEngineProfile())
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
    QSignalSpy finished(view->page(), &QWebEnginePage::loadFinished);
    view->Navigate(url);
    return finished.wait(15000) && finished.first().first().toBool();
}

void settle(BrowserView* view)
{
    evaluate(view, QStringLiteral("0"));
    QCoreApplication::processEvents();
}
