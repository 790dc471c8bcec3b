#pragma once

#include "browser/loadfailure.h"

#include <QString>

// The user's words for why a load failed: the status bar, the notices and the portal check all
// word a failure here, so the same failure reads the same everywhere.
namespace LoadFailureWords
{

QString of(const LoadFailure& failure);

} // namespace LoadFailureWords
