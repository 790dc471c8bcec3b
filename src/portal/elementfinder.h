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

// For the check of the portal's scripts, which also propose what would find an element:
// pageElements (pageelements.js, the visible and the clickable elements of a document, to
// propose from), this helper, and proposePlace (proposeplace.js).
inline QStringList helpersProposingPlaces()
{
    return QStringList{QStringLiteral(":/portal/pageelements.js")}
           << helpers() << QStringLiteral(":/portal/proposeplace.js");
}
} // namespace ElementFinder
