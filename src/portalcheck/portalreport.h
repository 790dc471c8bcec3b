#pragma once

#include "portal/checkproposal.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a check of the portal found, item by item, in the order it looked. Details and candidates
// may quote the portal's pages: they are plain text, made safe to print by text().
struct PortalReport {
    enum class Outcome {
        Found,
        Missing,
        Unchecked, // could not be looked for now: counts as neither found nor missing
    };

    struct Item {
        QString what;
        Outcome outcome = Outcome::Unchecked;
        QString detail;
        // What the page holds instead of a missing item (or, for a page, its frames), to pick from.
        QStringList candidates;
    };

    QList<Item> items;
    // What would find the items missing, in the settings table's order of their keys.
    QList<CheckProposal> proposals;

    void add(const QString& what, Outcome outcome, const QString& detail = {},
             const QStringList& candidates = {});
    int count(Outcome outcome) const;
    bool hasMissing() const { return count(Outcome::Missing) > 0; }

    // How many characters of an item's description, of its detail and of each candidate the
    // report shows; a longer one ends in "…".
    static constexpr int maxShownLength = 200;

    // A proposal on one line, made safe as text() makes its lines: "key：now → proposed（reason）".
    static QString proposalLine(const CheckProposal& proposal);

    // One line an item, its candidates indented under it, the proposals, and a closing count. Every
    // character a terminal or a text box could act on (line breaks, escapes, other controls) is
    // replaced, so a page cannot shape the report, nor make it long: an address or a text of
    // megabytes shows cut.
    QString text() const;
};
