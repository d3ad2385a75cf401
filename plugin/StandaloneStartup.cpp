#include "plugin/StandaloneSettings.h"

#include <juce_events/juce_events.h>

juce::JUCEApplicationBase* juce_CreateApplication();

// Compiled into the Standalone app alone, as its entry point in place of JUCE's own, which does
// the same after the check. JUCE's application opens its settings file in its initialisation,
// before any of the plug-in's code runs: the file is checked first, once every static object of
// the libraries is made. Checked while the program loaded, before JUCE's own static objects, a
// value holding a text crashed the check at every start.
int main (int argc, char* argv[])
{
    StandaloneSettings::makeSafeToRead (StandaloneSettings::getFile());
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
