#pragma once

#include "portalwords.h"

class PortalSettings;

// The portal's words and places as the account's ombrix.conf gives them; a file without them
// gives PortalWords' defaults.
PortalWords portalWordsFromSettings(const PortalSettings& settings);
