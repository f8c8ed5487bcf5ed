#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"

#include <QString>

// Loose readings of a stored setting, for the switches whose older forms were not always stored
// with the type we write now.
namespace DefaultsReading {
// A boolean as a switch reads it: a boolean as it is; a number is true when it is not zero; a
// text is true when, after leading blanks, a sign and leading zeros, it begins with "Y", "y",
// "T", "t" or a digit 1-9 ("YES", "true", "1"). Anything else is false.
bool boolean(const SettingsValue &stored);
} // namespace DefaultsReading
