#include "loadfailure.h"

#include <QWebEngineLoadingInfo>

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
