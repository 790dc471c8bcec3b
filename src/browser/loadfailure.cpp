#include "loadfailure.h"

#include <QWebEngineLoadingInfo>

bool LoadFailure::wasAborted(const QWebEngineLoadingInfo& loading)
{
    // The engine's net::ERR_ABORTED.
    constexpr int abortedLoad = -3;
    return loading.errorCode() == abortedLoad;
}

LoadFailure LoadFailure::of(const QWebEngineLoadingInfo& loading)
{
    switch (loading.errorDomain()) {
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return {Kind::HttpStatus, loading.errorCode()};
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return {Kind::HostNotFound, loading.errorCode()};
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return {Kind::Certificate, loading.errorCode()};
    default:
        return {Kind::Network, loading.errorCode()};
    }
}
