#include "plugin/StandaloneSettings.h"

#include "plugin/FileReplacement.h"
#include "plugin/UserFileReader.h"
#include "plugin/XmlReader.h"

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>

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
/** True when JUCE's reader takes up `text` as XML: its first character past white space (also as
    a locale may count it) or comments is '<'.
*/
bool isXmlToTheLibrary (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (! p.isEmpty() && (*p <= ' ' || *p >= 0x7f))
        ++p;

    return *p == '<';
}

/** The property file parses every value's text as XML when it saves (keeping what parses as an
    element), and the app its audio setup's when it starts: a text that JUCE's reader takes up must
    read as a value's element does. Its reading may drop no character: JUCE's reader keeps it, and
    one that the check dropped may end a comment, an instruction or a CDATA section early for the
    check alone, or stand as a text before an element that the one-line writer cannot write. The
    text is given to the property file as it is, so such a text is not safe, and neither is one
    that the check read from an attribute with such a character dropped (`droppedFromText`).
*/
bool isSafeValueText (const juce::String& text, bool droppedFromText)
{
    if (! isXmlToTheLibrary (text))
        return true;

    XmlReader::DroppedReferences dropped;
    const auto document = XmlReader::parseLibraryFile (text.toRawUTF8(), text.getNumBytesAsUTF8(), &dropped);
    return ! droppedFromText && document != nullptr && ! dropped.any && XmlReader::writesAsOneLine (*document);
}
} // namespace

Checked check (const void* data, size_t size)
{
    // A file whose root JUCE does not take for its own it loads nothing from, and writes over.
    XmlReader::DroppedReferences dropped;
    auto document = XmlReader::parseLibraryFile (data, size, &dropped);

    if (document == nullptr || ! document->hasTagName ("PROPERTIES") || document->getNumChildElements() > maxValues)
        return {};

    for (auto* value : document->getChildIterator())
    {
        const auto droppedFromTag =
            std::find (dropped.inStartTags.begin(), dropped.inStartTags.end(), value) != dropped.inStartTags.end();

        if (auto* first = value->getFirstChildElement();
            first != nullptr ? ! XmlReader::writesAsOneLine (*first)
                             : ! isSafeValueText (value->getStringAttribute ("val"), droppedFromTag))
            return {};
    }

    return { dropped.any ? Checked::Outcome::rewrite : Checked::Outcome::safe, std::move (document) };
}

juce::String textOf (const juce::XmlElement& document) { return document.toString(); }

bool isSafeToRead (const juce::File& file)
{
    if (! file.exists() && ! file.isSymbolicLink())
        return true;

    const auto read = UserFileReader::read (file);

    // A file this process cannot open or read, the app cannot read either: it is left alone.
    if (read.outcome == UserFileReader::ReadResult::Outcome::failed)
        return true;

    return read.outcome == UserFileReader::ReadResult::Outcome::read &&
           check (read.bytes.getData(), read.bytes.getSize()).outcome == Checked::Outcome::safe;
}

void makeSafeToRead (const juce::File& file)
{
    if (file == juce::File() || (! file.exists() && ! file.isSymbolicLink()))
        return;

    const auto read = UserFileReader::read (file);

    if (read.outcome == UserFileReader::ReadResult::Outcome::failed)
        return;

    const auto checked = read.outcome == UserFileReader::ReadResult::Outcome::read
                             ? check (read.bytes.getData(), read.bytes.getSize())
                             : Checked {};

    if (checked.outcome == Checked::Outcome::safe)
        return;

    // What the check read, written as the property file writes it, is read back as it was
    // before it takes the file's place: the user's values stay, less only the dropped characters.
    if (checked.outcome == Checked::Outcome::rewrite)
    {
        const auto text = textOf (*checked.document);
        const auto bytes = text.toStdString();

        if (check (bytes.data(), bytes.size()).outcome == Checked::Outcome::safe &&
            FileReplacement::replaceWithText (file, text))
            return;
    }

    FileReplacement::moveAside (file);
}
} // namespace StandaloneSettings
