/*
 * Checks the preset and folder types and the user preset folder helpers: the names fixed folders
 * take, how marking a favourite changes a preset's folder names, how presets join and leave their
 * folder, the sort order of presets and folders, and when a folder's image is decoded. The last
 * three tests check, inside a TemporaryHome, that getUserFolder creates each level or gives an
 * empty juce::File, and that typed names become a legal file name or nothing.
 */
#include "plugin/Preset.h"
#include "plugin/UserPresetFolders.h"

#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace
{
// Builds juce::String lists from literals, so expectations compare directly with folderNames and
// tag lists.
std::vector<juce::String> strings (std::initializer_list<const char*> texts)
{
    return std::vector<juce::String> (texts.begin(), texts.end());
}

// Counts exact matches only; used to show that a repeated favourite mark leaves duplicate entries.
long countOf (const std::vector<juce::String>& list, const juce::String& text)
{
    return std::count (list.begin(), list.end(), text);
}
} // namespace

// The fixed folder types ignore the name passed in ("x"); only a pack folder keeps its own. A pack
// with no image source set gives a null image.
TEST (PresetTest, FixedFoldersTakeTheirOwnNames)
{
    EXPECT_EQ (PresetDirectory (PresetFolderType::allFolder, "x").name, "ALL");
    EXPECT_EQ (PresetDirectory (PresetFolderType::userFolder, "x").name, "USER");
    EXPECT_EQ (PresetDirectory (PresetFolderType::favouritesFolder, "x").name, "FAVOURITES");

    PresetDirectory pack (PresetFolderType::packFolder, "WARM PADS");
    EXPECT_EQ (pack.name, "WARM PADS");
    EXPECT_TRUE (pack.isFolder);
    EXPECT_EQ (pack.packInfo.folderType, PresetFolderType::packFolder);
    EXPECT_TRUE (pack.getImage().isNull());
}

TEST (PresetTest, FavouriteMarkKeepsFolderNamesInStep)
{
    PresetDirectory pack (PresetFolderType::packFolder, "PACK");
    // The constructor puts "ALL" in front of the folder names it is given, so { "PACK" } becomes {
    // "ALL", "PACK" }.
    Preset preset ("LEAD", &pack, strings ({ "PACK" }), strings ({ "lead" }));
    EXPECT_EQ (preset.folderNames, strings ({ "ALL", "PACK" }));

    // Marking twice appends twice; one unmark removes every entry.
    preset.setFavourite (true);
    preset.setFavourite (true);
    EXPECT_EQ (countOf (preset.folderNames, "FAVOURITES"), 2);
    preset.setFavourite (false);
    EXPECT_EQ (preset.folderNames, strings ({ "ALL", "PACK" }));
    EXPECT_FALSE (preset.favourite);
}

TEST (PresetTest, DestroyingAPresetRemovesItFromItsFolder)
{
    PresetDirectory pack (PresetFolderType::packFolder, "PACK");
    // Each preset built with &pack adds itself to pack.presets, in construction order.
    auto first = std::make_unique<Preset> ("A", &pack, strings ({ "PACK" }), strings ({}));
    auto second = std::make_unique<Preset> ("B", &pack, strings ({ "PACK" }), strings ({}));
    auto third = std::make_unique<Preset> ("C", &pack, strings ({ "PACK" }), strings ({}));
    ASSERT_EQ (pack.presets.size(), 3u);

    // Destroying the middle preset removes only its pointer and keeps the order of the others.
    second.reset();
    EXPECT_EQ (pack.presets, (std::vector<Preset*> { first.get(), third.get() }));

    PresetDirectory all (PresetFolderType::allFolder, {});
    // A preset built without a folder and given one afterwards must still leave that folder
    // holding no pointer to it once destroyed.
    auto defaultPreset = std::make_unique<Preset> ("DEFAULT", nullptr, strings ({}), strings ({}));
    defaultPreset->directory = &all;
    defaultPreset.reset();
    EXPECT_TRUE (all.presets.empty());
}

TEST (PresetTest, UserPresetIsListedInUserFolder)
{
    PresetDirectory user (PresetFolderType::userFolder, {});
    const juce::File file ("/tmp/Bass.orprs");
    auto preset = makeUserPreset (file, "BASS", &user, strings ({ "bass" }));

    EXPECT_EQ (preset->kind, PresetKind::userPreset);
    EXPECT_EQ (preset->path, file);
    EXPECT_EQ (preset->folderNames, strings ({ "ALL", "USER" }));
    EXPECT_EQ (preset->archiveEntryIndex, -1);
    EXPECT_EQ (user.presets, std::vector<Preset*> { preset.get() });
}

TEST (PresetTest, DefaultSortsFirstThenNamesByCodePoint)
{
    PresetDirectory pack (PresetFolderType::packFolder, "PACK");
    Preset lower ("bass", &pack, {}, {});
    Preset upper ("BASS", &pack, {}, {});
    Preset prefix ("BAS", &pack, {}, {});
    Preset accented ("\xc3\x89LAN", &pack, {}, {}); // É sorts after every ASCII letter
    Preset zulu ("ZULU", &pack, {}, {});
    Preset defaultPreset ("ZZZ", nullptr, {}, {});
    // Only the five named presets become archive presets. defaultPreset keeps the kind its
    // constructor gives it, and that alone sorts it first despite the name "ZZZ".
    for (auto* p : { &lower, &upper, &prefix, &accented, &zulu })
        p->kind = PresetKind::archivePreset;

    std::vector<Preset*> list { &lower, &zulu, &accented, &upper, &defaultPreset, &prefix };
    std::sort (list.begin(), list.end(), comparePresets);
    // Names compare by code point: "BAS" precedes "BASS" as a prefix, upper-case letters precede
    // lower-case ones, and the two-byte É comes after all of them.
    EXPECT_EQ (list, (std::vector<Preset*> { &defaultPreset, &prefix, &upper, &zulu, &lower, &accented }));
}

TEST (PresetTest, FoldersSortByTypeThenMakerPacksThenName)
{
    PresetDirectory all (PresetFolderType::allFolder, {});
    PresetDirectory user (PresetFolderType::userFolder, {});
    PresetDirectory favourites (PresetFolderType::favouritesFolder, {});
    PresetDirectory early (PresetFolderType::packFolder, "AAA");
    PresetDirectory makerB (PresetFolderType::packFolder, "MAKER B");
    PresetDirectory makerA (PresetFolderType::packFolder, "MAKER A");
    makerA.packInfo.isMakerPack = true;
    makerB.packInfo.isMakerPack = true;

    // The expected order is all, user, favourites, then maker packs by name, then other packs:
    // "AAA" follows "MAKER B" although its name sorts first.
    std::vector<PresetDirectory*> list { &early, &makerB, &favourites, &makerA, &user, &all };
    std::sort (list.begin(), list.end(), compareDirectories);
    EXPECT_EQ (list, (std::vector<PresetDirectory*> { &all, &user, &favourites, &makerA, &makerB, &early }));
}

TEST (PresetTest, ImageIsDecodedOnceOnFirstUse)
{
    PresetDirectory pack (PresetFolderType::packFolder, "PACK");
    int decodes = 0;
    // The source is not called when it is set. The first getImage decodes and later calls reuse
    // the result, so the two calls leave decodes at 1.
    pack.setImageSource (
        [&decodes]
        {
            ++decodes;
            return juce::Image (juce::Image::ARGB, 4, 3, true);
        });
    EXPECT_EQ (decodes, 0);
    EXPECT_EQ (pack.getImage().getWidth(), 4);
    EXPECT_EQ (pack.getImage().getHeight(), 3);
    EXPECT_EQ (decodes, 1);
}

//==============================================================================
TEST (UserPresetFoldersTest, CreatesEveryLevelUnderTheDocumentsFolder)
{
    TemporaryHome home;
    const auto folder = getUserFolder ("Presets");

    EXPECT_EQ (folder, home.getPresetFolder());
    EXPECT_TRUE (folder.isDirectory());
    // An empty subfolder name gives the product folder itself.
    EXPECT_EQ (getUserFolder ({}), home.getProductFolder());
}

TEST (UserPresetFoldersTest, AFileInTheWayGivesAnEmptyFolder)
{
    TemporaryHome home;
    const auto quorin = home.getFolder().getChildFile ("Documents").getChildFile ("QUORIN");
    ASSERT_TRUE (quorin.createDirectory());
    // The plain file takes the name of the folder level that lies under QUORIN.
    ASSERT_TRUE (quorin.getChildFile ("QUORIN Vantrel").replaceWithText ("not a folder"));

    // The plain file is accepted as a level, and the next level then cannot be made.
    EXPECT_EQ (getUserFolder ("Presets"), juce::File());
}

TEST (UserPresetFoldersTest, TypedNamesBecomeOneLegalFileName)
{
    struct Case
    {
        const char* typed;
        const char* expected;
    };
    // Names are trimmed first. After that, any slash, backslash, tab or line break, a name of only
    // dots, or a leading dot (as in " .hidden") gives an empty name. Inner dots, spaces and '&'
    // are kept.
    constexpr std::array cases {
        Case { "Bass", "Bass" },
        Case { "  Wide Lead  ", "Wide Lead" },
        Case { "Osc 1 & 2", "Osc 1 & 2" },
        Case { "", "" },
        Case { "   ", "" },
        Case { "a/b", "" },
        Case { "../Escape", "" },
        Case { "..", "" },
        Case { ".", "" },
        Case { " .hidden", "" },
        Case { "Mid.Dot", "Mid.Dot" },
        Case { "sub\\dir", "" },
        Case { "tab\there", "" },
        Case { "line\nbreak", "" },
    };

    for (const auto& c : cases)
    {
        // Labels any failure with the typed input, since all cases share one assertion.
        SCOPED_TRACE (c.typed);
        EXPECT_EQ (UserPresetFiles::legalFileName (c.typed), juce::String (c.expected));
    }
}
