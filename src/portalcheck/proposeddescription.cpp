#include "proposeddescription.h"

#include "settings/portalsettings.h"

#include <algorithm>

PortalDescription::Typed ProposedDescription::of(const PortalSettings& settings,
                                                 const QList<CheckProposal>& proposals)
{
    const PortalDescription::Texts current = PortalDescription::textsOf(settings);
    return PortalDescription::fromTexts([&](const QString& key) {
        const auto proposal = std::find_if(proposals.cbegin(), proposals.cend(),
                                           [&key](const CheckProposal& p) { return p.key == key; });
        return proposal == proposals.cend() ? current(key) : proposal->proposed;
    });
}
