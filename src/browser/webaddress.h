#pragma once

#include <QString>
#include <QUrl>

// The rules of web addresses the program goes by: what a web address is, and origins as pages
// see them.
namespace WebAddress
{

// Whether `url` is an http or https address with a host.
bool isWebAddress(const QUrl& url);
// The web address that text as typed (or as a file holds it) stands for; an empty one when it is
// no web address.
QUrl fromText(const QString& text);

// The origin of an address as pages see it ("https://login.example.edu").
QString originOf(const QUrl& url);
bool isSameOrigin(const QUrl& a, const QUrl& b);

} // namespace WebAddress
