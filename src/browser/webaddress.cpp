/*
 * Judges addresses by scheme and host, and compares origins by rebuilding each from its scheme,
 * host and port alone.
 */
#include "webaddress.h"

namespace WebAddress
{

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QUrl fromText(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    return isWebAddress(url) ? url : QUrl();
}

QString originOf(const QUrl& url)
{
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    // An explicit 443 on https, or 80 otherwise, is left out and so equals no port; a missing port
    // is -1, which setPort takes as unset.
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (url.port() != defaultPort)
        origin.setPort(url.port());
    return origin.toString(QUrl::FullyEncoded);
}

bool isSameOrigin(const QUrl& a, const QUrl& b)
{
    return a.isValid() && b.isValid() && !a.host().isEmpty() && originOf(a) == originOf(b);
}

} // namespace WebAddress
