#pragma once

#include <juce_core/juce_core.h>

/** The Standalone app's own settings file ("QUORIN Vantrel.settings" in the home's ".config"
    folder), which JUCE's application properties read, as XML, before the plug-in exists: a file
    nested thousands of levels deep overflowed the XML library's stack at every start, and a FIFO
    there kept the app from ever starting.
*/
namespace StandaloneSettings
{
/** Far above the few values the app keeps (its audio setup, the plug-in's state, the last file). */
constexpr int maxValues = 1024;

/** The file's place, found as JUCE's application finds it: also with HOME unset (the account's
    home), empty (the root) or relative (to the working folder).
*/
juce::File getFile();

/** True when the property file can read `file` safely: missing, unreadable to this process (it
    reads nothing then), or a regular file of a sane size
    (`UserFileReader`) holding XML that JUCE's reader reads as ours does
    (`XmlReader::parseLibraryFile`), within its limits, with at most
    `maxValues` values, each of which the property file can take up. The binary forms are refused:
    the app never writes them.
*/
bool isSafeToRead (const juce::File& file);

/** Moves the file aside ("<name>.unreadable", never deleted) when it is not safe to read, so that
    the app starts with fresh settings. Runs before the app's window is made.
*/
void moveAsideWhenUnsafe (const juce::File& file);
} // namespace StandaloneSettings
