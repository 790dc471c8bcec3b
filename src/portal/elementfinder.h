#pragma once

#include <QStringList>

// The page scripts' one way of finding an element from a setting (an id or name, a CSS selector
// or text:…): every script that finds one takes this helper (elementfinder.js) as an argument.
namespace ElementFinder
{
inline QStringList helpers()
{
    return {QStringLiteral(":/portal/elementfinder.js")};
}
} // namespace ElementFinder
