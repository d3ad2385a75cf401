#include "plugin/StandaloneSettings.h"

#include "plugin/FileReplacement.h"
#include "plugin/UserFileReader.h"
#include "plugin/XmlReader.h"

#include <juce_data_structures/juce_data_structures.h>

namespace StandaloneSettings
{
juce::File getFile()
{
    // The options the Standalone app gives its application properties: JUCE finds the home its
    // own way (HOME as it is, even empty or relative, else the account's home), so the file is
    // found by JUCE's own lookup rather than by the plug-in's stricter one.
    juce::PropertiesFile::Options options;
    options.applicationName = "QUORIN Vantrel";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = "~/.config";
    return options.getDefaultFile();
}

namespace
{
/** The property file parses every value's text as XML when it saves (keeping what parses as an
    element), and the app its audio setup's when it starts. JUCE's reader takes up a text whose
    first character past white space (also as a locale may count it) or comments is '<': such a
    text must read as a value's element does.
*/
bool isSafeValueText (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (! p.isEmpty() && (*p <= ' ' || *p >= 0x7f))
        ++p;

    if (*p != '<')
        return true;

    const auto document = XmlReader::parseLibraryFile (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return document != nullptr && XmlReader::writesAsOneLine (*document);
}
} // namespace

bool isSafeToRead (const juce::File& file)
{
    if (! file.exists() && ! file.isSymbolicLink())
        return true;

    const auto read = UserFileReader::read (file);

    // A file this process cannot open or read, the app cannot read either: it is left alone.
    if (read.outcome == UserFileReader::ReadResult::Outcome::failed)
        return true;

    if (read.outcome == UserFileReader::ReadResult::Outcome::refused)
        return false;

    // A file whose root JUCE does not take for its own it loads nothing from, and writes over.
    const auto document = XmlReader::parseLibraryFile (read.bytes.getData(), read.bytes.getSize());

    if (document == nullptr || ! document->hasTagName ("PROPERTIES") || document->getNumChildElements() > maxValues)
        return false;

    for (auto* value : document->getChildIterator())
        if (auto* first = value->getFirstChildElement(); first != nullptr
                                                             ? ! XmlReader::writesAsOneLine (*first)
                                                             : ! isSafeValueText (value->getStringAttribute ("val")))
            return false;

    return true;
}

void moveAsideWhenUnsafe (const juce::File& file)
{
    if (file != juce::File() && ! isSafeToRead (file))
        FileReplacement::moveAside (file);
}
} // namespace StandaloneSettings
