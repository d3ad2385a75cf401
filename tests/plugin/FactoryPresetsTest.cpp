/*
 * Checks the factory preset archive embedded in the plug-in from four angles. It checks the raw
 * zip layout, the packs and presets the PresetManager lists from it, and that every preset file
 * parses fully into in-range parameter values. It also checks the pack pictures and the user
 * folder picture. The fixture opens the embedded bytes as a zip once per test, and its helpers
 * find parameters by name and test file text against a parameter's choices.
 */
#include "plugin/PresetManager.h"

#include "plugin/PresetTestProcessor.h"
#include "support/TemporaryHome.h"

#include <VantrelBinaryData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

/** The factory sound set as the plug-in embeds it: archive layout, the listing the preset manager
    makes of it, and the content of every preset and pack file.
*/
namespace
{
// Preset counts per pack, compared after sorting; they add up to 389
// (4+21+24+25+32+32+32+40+51+64+64), the total the later tests expect.
const std::vector<int> expectedPackSizes { 4, 21, 24, 25, 32, 32, 32, 40, 51, 64, 64 }; // sorted
const std::set<juce::String> categoryNames { "arpeggiator", "bass", "drum", "experimental", "fxs", "lead", "mpe" };

juce::String entryText (juce::ZipFile& zip, int index)
{
    std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (index));
    // A null stream gives an empty string, which then fails the XML parse in the preset test
    // rather than crashing here.
    return stream != nullptr ? stream->readEntireStreamAsString() : juce::String();
}

struct ArchivePreset
{
    juce::String path;
    juce::String text;
};

class FactoryPresetsTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the stream exists before the zip reads from it.
    // Passing false makes the stream read the embedded bytes in place without copying them.
    FactoryPresetsTest()
        : stream (VantrelBinaryData::FactoryPresets_zip, (size_t) VantrelBinaryData::FactoryPresets_zipSize, false)
        , zip (stream)
    {
    }

    // Keeps archive order and skips folder entries and pack files; only names ending in .orprs
    // count as presets.
    std::vector<ArchivePreset> archivePresets()
    {
        std::vector<ArchivePreset> presets;

        for (int i = 0; i < zip.getNumEntries(); ++i)
            if (zip.getEntry (i)->filename.endsWith (".orprs"))
                presets.push_back ({ zip.getEntry (i)->filename, entryText (zip, i) });

        return presets;
    }

    // Linear search by exact name, returning nullptr when no parameter matches; callers treat
    // nullptr as an unknown key.
    const Parameter* parameterNamed (const juce::String& id) const
    {
        for (const auto* parameter : processor.parameters.parametersInOrder)
            if (id == juce::String (parameter->name))
                return parameter;

        return nullptr;
    }

    /** True when the file's text for `parameter` names one of its choices exactly. */
    static bool textIsAChoice (const Parameter& parameter, const juce::String& text)
    {
        // Modulation destination parameters are matched against their destination entry names
        // instead of their value text.
        if (parameter.modulationDestinations != nullptr)
        {
            const auto& entries = parameter.modulationDestinations->entries;
            return std::any_of (entries.begin(), entries.end(),
                                [&] (const auto& e) { return text == juce::String (e.name); });
        }

        // Tries every whole value from minValue to maxValue inclusive. For example, min 0 and max
        // 2 tests the texts of 0, 1 and 2; the int cast truncates a fractional minimum.
        for (auto v = (int) parameter.minValue; (float) v <= parameter.maxValue; ++v)
            if (text == juce::String (parameter.getText ((float) v)))
                return true;

        return false;
    }

    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    PresetTestProcessor processor;
    juce::MemoryInputStream stream;
    juce::ZipFile zip;
};

TEST_F (FactoryPresetsTest, ArchiveHasTheFactoryLayout)
{
    // Entries 0 and 1 are checked directly and the pack loop starts at 2, so at least three
    // entries are needed.
    ASSERT_GT (zip.getNumEntries(), 2);
    EXPECT_EQ (zip.getEntry (0)->filename, "Presets/");

    // The second entry is a lone file sitting directly in Presets/, outside every pack, and it
    // must not be a preset, pack info or pack image.
    const auto rootFile = zip.getEntry (1)->filename;
    EXPECT_TRUE (rootFile.startsWith ("Presets/") &&
                 ! rootFile.fromFirstOccurrenceOf ("Presets/", false, false).contains ("/"));

    for (const auto* text : { "orprs", "packInfo.plist", "packImage.png" })
        EXPECT_FALSE (rootFile.contains (text)) << text;

    // Packs one after the other: each folder entry, then only its own files.
    juce::String currentFolder;
    std::map<juce::String, std::map<juce::String, int>> filesByPack;
    std::set<juce::String> upperNames;

    for (int i = 2; i < zip.getNumEntries(); ++i)
    {
        const auto path = zip.getEntry (i)->filename;
        SCOPED_TRACE (path.toStdString());

        // Entries ending in a slash are folders; each one starts a new pack.
        if (path.endsWith ("/"))
        {
            EXPECT_EQ (filesByPack.count (path), 0u) << "a pack's entries are never interleaved";
            currentFolder = path;
            // Creates the pack's map even while it is empty, so a later repeat of the same folder
            // is caught by the count check.
            filesByPack[path];
            continue;
        }

        // A file that appears before any folder entry, or outside the current folder, stops the
        // test because the rest of the walk would be meaningless.
        ASSERT_TRUE (currentFolder.isNotEmpty());
        ASSERT_TRUE (path.startsWith (currentFolder));
        const auto fileName = path.fromFirstOccurrenceOf (currentFolder, false, false);
        EXPECT_FALSE (fileName.contains ("/"));

        if (fileName.endsWith (".orprs"))
        {
            ++filesByPack[currentFolder]["presets"];
            // Removing six characters strips ".orprs".
            const auto name = fileName.dropLastCharacters (6);
            EXPECT_TRUE (name.isNotEmpty() && ! name.containsAnyOf ("/\"\r\n"));
            // insert reports false for a name already seen, so "Bass" in one pack and "BASS" in
            // another fail here.
            EXPECT_TRUE (upperNames.insert (name.toUpperCase()).second) << "names are unique once upper-cased";
        }
        else
        {
            ++filesByPack[currentFolder][fileName];
        }
    }

    std::vector<int> sizes;

    for (auto& [folder, counts] : filesByPack)
    {
        SCOPED_TRACE (folder.toStdString());
        EXPECT_EQ (counts["packInfo.plist"], 1);
        EXPECT_EQ (counts["packImage.png"], 1);
        // The two lookups above insert a zero entry for a missing file, so three keys means only
        // pack info, pack image and the presets tally; any other file name adds a key.
        EXPECT_EQ (counts.size(), 3u);
        sizes.push_back (counts["presets"]);
    }

    std::sort (sizes.begin(), sizes.end());
    EXPECT_EQ (sizes, expectedPackSizes);
    // 389 unique names equals the sum of the pack sizes, so no two presets anywhere share a name.
    EXPECT_EQ (upperNames.size(), 389u);
}

TEST_F (FactoryPresetsTest, ManagerListsElevenPacksAndStartsOnElectricity)
{
    // The manager reads the same embedded archive, with "Electricity" as the preset to start on;
    // its stored name is expected in upper case.
    PresetManager manager ("orprs", VantrelBinaryData::FactoryPresets_zip,
                           (size_t) VantrelBinaryData::FactoryPresets_zipSize, "Electricity",
                           std::make_unique<PresetParser>());
    // The manager is local to this test while the processor outlives it, hence the pointer is
    // cleared before the test returns.
    processor.manager = &manager;
    manager.initialise (&processor, nullptr, processor.copyState());

    ASSERT_NE (manager.currentPreset, nullptr);
    EXPECT_EQ (manager.currentPreset->name, "ELECTRICITY");
    EXPECT_TRUE (manager.currentPreset->directory->packInfo.isMakerPack);

    std::vector<PresetDirectory*> packs;

    for (auto* folder : manager.getDirectories())
        if (folder->packInfo.folderType == PresetFolderType::packFolder)
            packs.push_back (folder);

    ASSERT_EQ (packs.size(), 11u);
    // With exactly two maker packs counted below, this requires both of them to be listed first.
    EXPECT_TRUE (packs[0]->packInfo.isMakerPack && packs[1]->packInfo.isMakerPack);
    int makerPacks = 0;
    int webPages = 0;

    for (auto* pack : packs)
    {
        SCOPED_TRACE (pack->name.toStdString());
        EXPECT_TRUE (pack->packInfo.packName.isNotEmpty());
        EXPECT_TRUE (pack->packInfo.description.isNotEmpty());
        makerPacks += pack->packInfo.isMakerPack ? 1 : 0;

        if (! pack->packInfo.webURL.isEmpty())
        {
            ++webPages;
            EXPECT_EQ (pack->packInfo.webURL.getDomain(), "quorin.example");
        }

        const auto& image = pack->getImage();
        ASSERT_FALSE (image.isNull());
        EXPECT_EQ (image.getWidth(), image.getHeight());
        // Pack images are square, in one of two sizes.
        EXPECT_TRUE (image.getWidth() == 480 || image.getWidth() == 1024);
    }

    EXPECT_EQ (makerPacks, 2);
    EXPECT_GT (webPages, 0);

    int archivePresets = 0;

    for (const auto* preset : manager.getFilteredPresets())
    {
        // The filtered list may hold presets from other sources; only archive presets count toward
        // the 389.
        if (preset->kind != PresetKind::archivePreset)
            continue;

        ++archivePresets;
        SCOPED_TRACE (preset->name.toStdString());
        EXPECT_GE (preset->categories.size(), 1u);
        EXPECT_LE (preset->categories.size(), 4u);

        for (const auto& category : preset->categories)
            EXPECT_EQ (categoryNames.count (category), 1u) << category;
    }

    EXPECT_EQ (archivePresets, 389);
    processor.manager = nullptr;
}

TEST_F (FactoryPresetsTest, EveryPresetReadsCompletelyAndInRange)
{
    PresetParser parser;
    const auto defaults = processor.copyState();
    int writerStyle = 0;
    int propertyListStyle = 0;

    for (const auto& preset : archivePresets())
    {
        SCOPED_TRACE (preset.path.toStdString());
        (preset.text.contains ("<!DOCTYPE") ? propertyListStyle : writerStyle) += 1;

        auto xml = juce::parseXML (preset.text);
        ASSERT_NE (xml, nullptr);
        const auto* dictionary = xml->getFirstChildElement();
        ASSERT_NE (dictionary, nullptr);
        // Holds the most recent key, so each string element is checked against the key that
        // precedes it.
        juce::String key;

        // Every entry names a parameter and every text names one of its choices: nothing in a
        // factory file is silently dropped.
        for (const auto* element : dictionary->getChildIterator())
        {
            if (element->hasTagName ("key"))
            {
                key = element->getAllSubText();
                EXPECT_TRUE (key == "Categories" || parameterNamed (key) != nullptr) << key;
            }
            else if (element->hasTagName ("string") && key != "Categories")
            {
                const auto* parameter = parameterNamed (key);
                ASSERT_NE (parameter, nullptr);
                EXPECT_TRUE (textIsAChoice (*parameter, element->getAllSubText())) << key;
            }
        }

        // Reads the file over the processor's default state; every resulting child must name a
        // known parameter with a finite value inside its range.
        const auto result = parser.readPreset (defaults, xml.get(), processor.parameters);
        std::map<juce::String, float> values;

        for (const auto& child : result.state)
        {
            const auto id = child.getProperty ("id").toString();
            const auto value = (float) child.getProperty ("value");
            const auto* parameter = parameterNamed (id);
            ASSERT_NE (parameter, nullptr) << id;
            EXPECT_TRUE (std::isfinite (value)) << id;
            EXPECT_GE (value, parameter->minValue) << id;
            EXPECT_LE (value, parameter->maxValue) << id;
            // Later lookups of an absent id give 0.0f, so a file with no arpeggiator state counts
            // as arpeggiator off.
            values[id] = value;
        }

        const auto categories = readPresetCategories (xml.get());
        const auto has = [&] (const char* c)
        { return std::find (categories.begin(), categories.end(), c) != categories.end(); };

        // Arpeggios play from the arpeggiator in time with the host; expressive patches route
        // both pressure and slide.
        EXPECT_EQ (has ("arpeggiator"), values["ArpeggiatorState"] == 1.0f);

        if (has ("arpeggiator"))
        {
            EXPECT_GE (values["ArpeggiatorSyncMode"], 1.0f);
        }

        if (has ("mpe"))
        {
            EXPECT_NE (values["PressureDestination1"], 0.0f);
            EXPECT_NE (values["PressureAmount1"], 0.0f);
            EXPECT_NE (values["SlideDestination1"], 0.0f);
            EXPECT_NE (values["SlideAmount1"], 0.0f);
        }
    }

    // Both file styles must occur, with the writer style in the majority.
    EXPECT_GT (writerStyle, propertyListStyle);
    EXPECT_GT (propertyListStyle, 0);
}

TEST_F (FactoryPresetsTest, PackPicturesIncludeJpegDataAndTheUserPictureIsTransparent)
{
    int jpegPictures = 0;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        if (! zip.getEntry (i)->filename.endsWith ("packImage.png"))
            continue;

        std::unique_ptr<juce::InputStream> picture (zip.createStreamForEntry (i));
        juce::MemoryBlock data;
        picture->readIntoMemoryBlock (data);
        // The size guard comes before indexing; a match means JPEG bytes stored under a .png name,
        // and exactly one pack has this.
        jpegPictures += (data.getSize() > 3 && (uint8_t) data[0] == 0xff && (uint8_t) data[1] == 0xd8) ? 1 : 0;
    }

    EXPECT_EQ (jpegPictures, 1);

    const auto face = juce::ImageFileFormat::loadFrom (VantrelBinaryData::userFolderImage_png,
                                                       (size_t) VantrelBinaryData::userFolderImage_pngSize);
    // A 480 by 480 picture at the origin, so the centre is (240, 240).
    ASSERT_EQ (face.getBounds(), juce::Rectangle<int> (480, 480));
    EXPECT_TRUE (face.hasAlphaChannel());
    EXPECT_EQ (face.getPixelAt (5, 5).getAlpha(), 0);     // transparent corner
    EXPECT_EQ (face.getPixelAt (240, 240).getAlpha(), 0); // between the eyes and the mouth
    // Compares only the colour, 211 pixels above the centre, by forcing full opacity; the next
    // check requires the pixel to be mostly opaque.
    EXPECT_EQ (face.getPixelAt (240, 240 - 211).withAlpha ((uint8_t) 255), juce::Colours::white); // the ring
    EXPECT_GT (face.getPixelAt (240, 240 - 211).getAlpha(), 200);
}
} // namespace
