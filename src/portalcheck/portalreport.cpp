#include "portalreport.h"

#include <algorithm>

namespace
{

QString outcomeMark(PortalReport::Outcome outcome)
{
    switch (outcome) {
    case PortalReport::Outcome::Found:
        return QStringLiteral("[找到]");
    case PortalReport::Outcome::Missing:
        return QStringLiteral("[缺少]");
    case PortalReport::Outcome::Unchecked:
        return QStringLiteral("[无法检查]");
    }
    return {};
}

// The text on one line of printable characters, cut after maxShownLength of them: white space
// becomes one space, and any other character that is not printed as itself becomes a replacement
// mark.
QString printablePart(const QString& text)
{
    const QList<uint> characters = text.simplified().toUcs4();
    QString line;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        if (i == PortalReport::maxShownLength)
            return line + QStringLiteral("…");
        const char32_t character = characters.at(i);
        if (QChar::isPrint(character))
            line += QString::fromUcs4(&character, 1);
        else
            line += QChar(QChar::ReplacementCharacter);
    }
    return line;
}

} // namespace

void PortalReport::add(const QString& what, Outcome outcome, const QString& detail,
                       const QStringList& candidates)
{
    items.append({what, outcome, detail, candidates});
}

int PortalReport::count(Outcome outcome) const
{
    return int(std::count_if(items.cbegin(), items.cend(),
                             [outcome](const Item& item) { return item.outcome == outcome; }));
}

QString PortalReport::proposalLine(const CheckProposal& proposal)
{
    const auto shown = [](const QString& value) {
        return value.isEmpty() ? QStringLiteral("（空）") : printablePart(value);
    };
    return QStringLiteral("%1：%2 → %3（%4）")
        .arg(proposal.key, shown(proposal.current), shown(proposal.proposed),
             printablePart(proposal.reason));
}

QString PortalReport::text() const
{
    QString text;
    for (const Item& item : items) {
        text += outcomeMark(item.outcome) + QLatin1Char(' ') + printablePart(item.what);
        if (!item.detail.isEmpty())
            text += QStringLiteral("：") + printablePart(item.detail);
        text += QLatin1Char('\n');
        for (const QString& candidate : item.candidates)
            text += QStringLiteral("    ") + printablePart(candidate) + QLatin1Char('\n');
    }
    if (!proposals.isEmpty())
        text += QStringLiteral("建议：\n");
    for (const CheckProposal& proposal : proposals)
        text += QStringLiteral("    ") + proposalLine(proposal) + QLatin1Char('\n');
    text += QStringLiteral("找到 %1 项，缺少 %2 项，无法检查 %3 项。\n")
                .arg(count(Outcome::Found))
                .arg(count(Outcome::Missing))
                .arg(count(Outcome::Unchecked));
    return text;
}
