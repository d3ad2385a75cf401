#include "plugin/FactoryPresetListing.h"

#include "plugin/NameCase.h"
#include "plugin/PresetParser.h"
#include "plugin/Utf8.h"
#include "plugin/XmlReader.h"

#include <map>
#include <tuple>

juce::MemoryBlock readArchiveEntry (juce::ZipFile& archive, int entryIndex)
{
    juce::MemoryBlock data;
    std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (entryIndex));

    if (stream == nullptr)
        return data;

    // In pieces, as far as the data goes: the stream's length is the size the archive declares,
    // up to 4 GB for an entry of a few bytes, and JUCE's whole-stream readers reserve it up front.
    {
        juce::MemoryOutputStream out (data, false);
        char buffer[16384];

        for (int count = 0; (count = stream->read (buffer, (int) sizeof (buffer))) > 0;)
            out.write (buffer, (size_t) count);
    }

    return data;
}

std::unique_ptr<juce::XmlElement> readArchiveEntryDocument (juce::ZipFile& archive, int entryIndex)
{
    const auto data = readArchiveEntry (archive, entryIndex);
    return XmlReader::parsePropertyList (data.getData(), data.getSize());
}

FactoryPresetListing::FactoryPresetListing (const void* data, size_t size, const std::string& presetExtension,
                                            PresetParser& parser)
    : archiveData (data)
    , archiveSize (size)
{
    juce::MemoryInputStream stream (data, size, false);
    juce::ZipFile archive (stream);
    const auto extension = juce::String (presetExtension);
    bool inPack = false;

    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto path = archive.getEntry (i)->filename;

        // A name that is not UTF-8 cannot be cut into folder and preset names safely.
        if (! isValidUtf8 (path))
            continue;

        if (path == "Presets/")
            continue;

        if (path.endsWithChar ('/'))
        {
            auto folderName = NameCase::toUpperCase (path.dropLastCharacters (1));

            if (folderName.containsChar ('/'))
                folderName = folderName.fromFirstOccurrenceOf ("/", false, false);

            // A folder entry without a name ("Presets//") cannot be listed; neither can its entries.
            inPack = folderName.isNotEmpty();
            if (inPack)
                packs.push_back ({ folderName, false, {}, -1 });
            continue;
        }

        // An entry before any folder entry has no folder to go to.
        if (! inPack)
            continue;

        if (extension.isEmpty() || path.contains (extension))
        {
            const auto length = path.length() - extension.length() - 1;
            auto base = length >= 1 ? path.substring (0, length) : juce::String();

            for (int cut = 0; cut < 2; ++cut)
                if (base.containsChar ('/'))
                    base = base.fromFirstOccurrenceOf ("/", false, false);

            // An entry named by its extension alone (".orprs") gives no preset name to list.
            if (base.isNotEmpty())
            {
                const auto document = readArchiveEntryDocument (archive, i);
                presets.push_back (
                    { packs.size() - 1, NameCase::toUpperCase (base), readPresetCategories (document.get()), i });
            }
        }
        else if (path.contains ("packInfo.plist"))
        {
            packs.back().info = parser.readPackInfo (readArchiveEntryDocument (archive, i).get());
            packs.back().hasInfo = true;
        }
        else if (path.contains ("packImage.png"))
        {
            packs.back().imageEntry = i;
        }
    }

    images.resize (packs.size());
    imageDecoded.resize (packs.size(), 0);
}

std::shared_ptr<const FactoryPresetListing>
FactoryPresetListing::shared (const void* data, size_t size, const std::string& extension, PresetParser& parser)
{
    // Kept for the whole process: the data is the program's own.
    static std::mutex lock;
    static std::map<std::tuple<const void*, size_t, std::string>, std::shared_ptr<const FactoryPresetListing>> listings;

    const std::lock_guard<std::mutex> guard (lock);
    auto& listing = listings[{ data, size, extension }];
    if (listing == nullptr)
        listing = std::make_shared<const FactoryPresetListing> (data, size, extension, parser);

    return listing;
}

juce::Image FactoryPresetListing::packImage (size_t pack) const
{
    if (pack >= packs.size() || packs[pack].imageEntry < 0)
        return {};

    const std::lock_guard<std::mutex> guard (imageLock);
    if (! imageDecoded[pack])
    {
        juce::MemoryInputStream stream (archiveData, archiveSize, false);
        juce::ZipFile archive (stream);
        const auto data = readArchiveEntry (archive, packs[pack].imageEntry);

        // By content: a "packImage.png" may hold any format the image library knows.
        images[pack] = juce::ImageFileFormat::loadFrom (data.getData(), data.getSize());
        imageDecoded[pack] = 1;
    }

    return images[pack];
}
