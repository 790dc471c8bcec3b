#pragma once

#include <QStringList>

// The page scripts' one way of matching the portal's words against a page's text: every script
// that looks for a word takes this helper (textmatch.js) as its first argument.
namespace TextMatch
{
inline QStringList helpers()
{
    return {QStringLiteral(":/portal/textmatch.js")};
}
} // namespace TextMatch
