#pragma once

#include <juce_core/juce_core.h>

#include <memory>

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

/** What the property file may be given of a settings file. */
struct Checked
{
    enum class Outcome
    {
        /** The bytes as they are: the property file reads them as the check did. */
        safe,
        /** Nothing of them: the property file cannot read them safely. */
        unsafe,
        /** The file written anew from `document`: the check dropped characters from the bytes
            (references to characters XML cannot carry) that JUCE's reader would keep, where what
            remains is safe.
        */
        rewrite
    };

    Outcome outcome = Outcome::unsafe;
    /** What the check read, unless `unsafe`. */
    std::unique_ptr<juce::XmlElement> document;
};

/** The check of a settings file's bytes: safe when they hold XML that JUCE's reader reads as ours
    does (`XmlReader::parseLibraryFile`), within its limits, with at most `maxValues` values, each
    of which the property file can take up. The binary forms are unsafe: the app never writes them.
*/
Checked check (const void* data, size_t size);

/** The text the file is written anew with from what the check read, as the property file writes
    its own.
*/
juce::String textOf (const juce::XmlElement& document);

/** True when the property file can read `file` safely as it stands: missing, unreadable to this
    process (it reads nothing then), or a regular file of a sane size (`UserFileReader`) whose
    bytes `check` finds safe.
*/
bool isSafeToRead (const juce::File& file);

/** Makes the file safe for the property file before the app's window is made: written anew
    (through `FileReplacement`, keeping its mode) where the check dropped characters from it,
    otherwise moved aside ("<name>.unreadable", never deleted) when it is not safe to read, so that
    the app starts with fresh settings. One that cannot be written anew is moved aside too.
*/
void makeSafeToRead (const juce::File& file);
} // namespace StandaloneSettings
