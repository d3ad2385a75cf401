#include "plugin/SettingsFile.h"

#include "plugin/UserFileReader.h"
#include "plugin/XmlSafety.h"

namespace
{
const juce::String productTitle { "QUORIN Vantrel" };

/** False when writing `element` as one line would reach an element that follows a text and holds
    elements itself or more than one attribute. JUCE 7's single-line writer lays out such an element
    as if it were on a line of its own, and where it would break the line (before a child element,
    or between attributes once the line is long) it writes the single-line format's line break,
    which is a null text: a null-pointer read. The property file writes a value's first child
    element that way. Its own files never hold such an element.
*/
bool writesAsOneLine (const juce::XmlElement& element)
{
    auto lastWasText = false;

    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->isTextElement())
        {
            lastWasText = true;
            continue;
        }

        if (lastWasText && (child->getFirstChildElement() != nullptr || child->getNumAttributes() > 1))
            return false;

        if (! writesAsOneLine (*child))
            return false;

        lastWasText = false;
    }

    return true;
}

/** False when some value's first child element would not write as one line (see above). Every
    child of the root is looked at, whatever its tag, so that no spelling of the value tag slips by.
*/
bool isSafeToLoad (const juce::String& text)
{
    const auto document = juce::parseXML (text);

    if (document == nullptr)
        return true;

    for (auto* value : document->getChildIterator())
        if (auto* first = value->getFirstChildElement(); first != nullptr && ! writesAsOneLine (*first))
            return false;

    return true;
}

/** False for a file that the property file would hand to the XML library and that could hang it
    or make it read beyond the text, and for anything that is not a regular file of a sane size
    (`UserFileReader`): the property file would wait forever on a FIFO and read a link to a device
    until memory runs out. The binary layouts (the one written here, compressed, and the plain one)
    never reach XML. The XML library parses a file's bytes in place as UTF-8, so the bytes
    themselves must be valid UTF-8. A missing file (also a dangling link) is left to the property
    file, which then reads nothing.
*/
bool isSafeToRead (const juce::File& file)
{
    if (! file.exists())
        return true;

    const auto read = UserFileReader::readBytes (file);

    if (! read.has_value())
        return false;

    const auto& data = *read;
    const auto* bytes = static_cast<const char*> (data.getData());
    auto size = data.getSize();

    if (size >= 4)
    {
        const auto magic = (int) juce::ByteOrder::littleEndianInt (bytes);

        if (magic == (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P') ||
            magic == (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P'))
            return true;
    }

    if (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes) ||
                      juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
    {
        const auto text = juce::String::createStringFromData (bytes, (int) size);
        return XmlSafety::isParseable (text) && isSafeToLoad (text);
    }

    const auto byteOrderMark = size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes) ? 3 : 0;
    bytes += byteOrderMark;
    size -= (size_t) byteOrderMark;

    // The library first reads only the first 8192 bytes of the file to look at the root's tag,
    // so a character cut there is walked past the end as well.
    constexpr int firstReadBytes = 8192;

    if (! XmlSafety::isValidUtf8 (bytes, size) ||
        (size + (size_t) byteOrderMark > (size_t) firstReadBytes &&
         ! XmlSafety::isValidUtf8 (bytes, (size_t) (firstReadBytes - byteOrderMark))))
        return false;

    const auto text = juce::String::fromUTF8 (bytes, (int) size);
    return XmlSafety::isParseable (text) && isSafeToLoad (text);
}
} // namespace

juce::String buildSettingsFolderName() { return "QUORIN"; }

juce::String buildSettingsFileSuffix() { return "settings"; }

juce::String buildSettingsLibrarySubFolder() { return "Application Support"; }

juce::String buildProductTitleKey() { return "ProductTitle"; }

juce::String buildFavouritesKey() { return "Favourites"; }

std::unique_ptr<juce::PropertiesFile> createSettingsFile()
{
    juce::PropertiesFile::Options options;
    options.applicationName = productTitle;
    options.filenameSuffix = buildSettingsFileSuffix();
    options.folderName = buildSettingsFolderName() + "/" + productTitle;
    options.osxLibrarySubFolder = buildSettingsLibrarySubFolder();
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    options.processLock = nullptr;

    const auto file = options.getDefaultFile();

    auto readable = ! file.existsAsFile() || isSafeToRead (file);

    if (! readable)
        readable =
            file.moveFileTo (file.getSiblingFile (file.getFileName() + ".unreadable").getNonexistentSibling (false));

    // A file that could not be moved aside is never read: the settings then live in memory only.
    auto settings = readable ? std::make_unique<juce::PropertiesFile> (options)
                             : std::make_unique<juce::PropertiesFile> (juce::File(), options);
    settings->setValue (buildProductTitleKey(), productTitle);
    settings->saveIfNeeded();
    return settings;
}

bool reloadSettingsFile (juce::PropertiesFile& settings)
{
    if (! isSafeToRead (settings.getFile()))
        return false;

    return settings.reload();
}
