#include "plugin/StandaloneSettings.h"

#include "plugin/Platform.h"
#include "plugin/UserFileReader.h"
#include "plugin/XmlSafety.h"

namespace StandaloneSettings
{
juce::File getFile()
{
    const auto home = Platform::getHomeFolder();
    return home == juce::File() ? juce::File() : home.getChildFile (".config/QUORIN Vantrel.settings");
}

bool isSafeToRead (const juce::File& file)
{
    if (! file.exists() && ! file.isSymbolicLink())
        return true;

    const auto data = UserFileReader::readBytes (file);

    if (! data.has_value())
        return false;

    if (! XmlSafety::isSafeAsLibraryFile (data->getData(), data->getSize()))
        return false;

    const auto document = XmlSafety::parseDocument (data->getData(), data->getSize());

    if (document == nullptr || document->getNumChildElements() > maxValues)
        return false;

    for (auto* value : document->getChildIterator())
        if (auto* first = value->getFirstChildElement(); first != nullptr && ! XmlSafety::writesAsOneLine (*first))
            return false;

    return true;
}

void moveAsideWhenUnsafe (const juce::File& file)
{
    if (file != juce::File() && ! isSafeToRead (file))
        file.moveFileTo (file.getSiblingFile (file.getFileName() + ".unreadable").getNonexistentSibling (false));
}
} // namespace StandaloneSettings
