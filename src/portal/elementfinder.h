#pragma once

#include <QStringList>

// The page scripts' one way of finding an element from a setting (an id or name, a CSS selector
// or text:…): every script that finds one takes these helpers as its first arguments,
// pageElements (pageelements.js, what counts as visible and as clickable) and elementFinder
// (elementfinder.js), which it gives pageElements of the document it searches.
namespace ElementFinder
{
inline QStringList helpers()
{
    return {QStringLiteral(":/portal/pageelements.js"),
            QStringLiteral(":/portal/elementfinder.js")};
}
// For the check of the portal's scripts, which also propose what would find an element: these and
// proposePlace (proposeplace.js).
inline QStringList helpersProposingPlaces()
{
    return helpers() << QStringLiteral(":/portal/proposeplace.js");
}
} // namespace ElementFinder
