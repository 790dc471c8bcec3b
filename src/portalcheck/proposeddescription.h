#pragma once

#include "portal/checkproposal.h"
#include "settings/portaldescription.h"

#include <QList>

class PortalSettings;

// The portal as the settings describe it with the check's proposals taken: what the command line
// prints and the check's dialog offers to take, checked as an import is.
namespace ProposedDescription
{
// A proposal that is no value for its key names it in wrongKey, and the description is empty.
PortalDescription::Typed of(const PortalSettings& settings, const QList<CheckProposal>& proposals);
} // namespace ProposedDescription
