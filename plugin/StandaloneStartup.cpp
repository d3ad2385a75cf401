#include "plugin/StandaloneSettings.h"

// Compiled into the Standalone app alone. JUCE's application opens its settings file in its
// initialisation, before any of the plug-in's code runs; this runs while the program loads.
namespace
{
const bool settingsChecked = (StandaloneSettings::makeSafeToRead (StandaloneSettings::getFile()), true);
} // namespace
