#pragma once

#include <QStringList>

// The page scripts' one way of finding an element from a setting (an id or name, a CSS selector
// or text:…): every script that finds one takes these helpers as arguments, pageElements
// (pageelements.js, which elements of a document are visible and clickable, the one rule of
// both) and elementFinder (elementfinder.js), which is given pageElements at each call.
namespace ElementFinder
{
inline QStringList helpers()
{
    return {QStringLiteral(":/portal/pageelements.js"),
            QStringLiteral(":/portal/elementfinder.js")};
}

// For the check of the portal's scripts, which also propose what would find an element, from
// the visible and clickable elements pageElements lists: those helpers, and proposePlace
// (proposeplace.js).
inline QStringList helpersProposingPlaces()
{
    return helpers() << QStringLiteral(":/portal/proposeplace.js");
}
} // namespace ElementFinder
