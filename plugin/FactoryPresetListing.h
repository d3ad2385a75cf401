#pragma once

#include "plugin/Preset.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class PresetParser;

/** An archive entry's bytes, read in pieces as far as the data goes (empty when it cannot be read). */
juce::MemoryBlock readArchiveEntry (juce::ZipFile& archive, int entryIndex);

/** An archive entry's document (see `XmlReader::parsePropertyList`), null when it cannot be read safely. */
std::unique_ptr<juce::XmlElement> readArchiveEntryDocument (juce::ZipFile& archive, int entryIndex);

/** What a factory archive lists, read once and never changed afterwards: its pack folders (name,
    pack information, picture) and its presets (name, pack, categories, entry), in archive order.
    Every preset is inflated and parsed once for its categories; the presets' values are read from
    the archive when one is loaded.

    A listing can be shared by every preset manager of the process that lists the same archive
    (`shared`); each manager makes its own folder and preset objects from it. Any thread.
*/
class FactoryPresetListing
{
public:
    struct Pack
    {
        juce::String name;
        bool hasInfo = false; // whether the pack has an information file, read into `info`
        PresetPackInfo info;
        int imageEntry = -1; // the pack picture's archive entry, or −1
    };

    struct Entry
    {
        size_t pack = 0;
        juce::String name;
        std::vector<juce::String> categories;
        int archiveEntry = -1;
    };

    /** Reads the listing of an archive of `size` bytes at `data` (which must outlive the listing),
        whose presets end in ".<extension>".
    */
    FactoryPresetListing (const void* data, size_t size, const std::string& extension, PresetParser& parser);

    /** The listing of an archive that lives as long as the program (embedded data), read by the
        first caller and shared with every later one that names the same data and extension.
    */
    static std::shared_ptr<const FactoryPresetListing> shared (const void* data, size_t size,
                                                               const std::string& extension, PresetParser& parser);

    /** The pack's picture, decoded on the first call and kept: a null image when it has none or it
        cannot be decoded.
    */
    juce::Image packImage (size_t pack) const;

    std::vector<Pack> packs;
    std::vector<Entry> presets;

private:
    const void* archiveData;
    size_t archiveSize;

    mutable std::mutex imageLock;
    mutable std::vector<juce::Image> images;
    mutable std::vector<char> imageDecoded;
};
