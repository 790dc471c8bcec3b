#pragma once

#include <QMap>
#include <QString>
#include <string>

namespace demo
{

// Decodes application/x-www-form-urlencoded text: a query string or a posted form.
QMap<QString, QString> parseUrlEncoded(const std::string& text);

// Reads the name=value pairs of a Cookie request header.
QMap<QString, QString> parseCookies(const std::string& header);

} // namespace demo
