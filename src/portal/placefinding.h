#pragma once

#include <QString>

// How the check of the portal found an element from its setting, as the program finds it.
enum class PlaceFinding {
    Found,
    Missing,
    // A CSS selector the page engine cannot parse.
    Invalid,
    // The element is looked for in a frame the page lacks,
    NoFrame,
    // or in one of another origin, which cannot be read.
    Unreadable,
};

// From a page script's answer: "found", "invalid", "noFrame", "unreadable"; anything else is
// missing.
inline PlaceFinding placeFindingOf(const QString& reply)
{
    if (reply == QLatin1String("found"))
        return PlaceFinding::Found;
    if (reply == QLatin1String("invalid"))
        return PlaceFinding::Invalid;
    if (reply == QLatin1String("noFrame"))
        return PlaceFinding::NoFrame;
    if (reply == QLatin1String("unreadable"))
        return PlaceFinding::Unreadable;
    return PlaceFinding::Missing;
}
