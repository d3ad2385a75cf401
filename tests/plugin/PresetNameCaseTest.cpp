// Preset names are upper-cased alike in every process, whatever the C library's locale, and names
// that earlier versions stored upper-cased by some locale still find their presets.

#include "plugin/NameCase.h"
#include "plugin/OrlanProcessor.h"
#include "plugin/SettingsFile.h"
#include "support/NamesThatUpperCaseAlike.h"
#include "support/ScopedLocale.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cwctype>
#include <locale.h>
#include <memory>
#include <vector>
#include <wctype.h>

namespace
{
struct NamedFile
{
    const char* fileName;
    /** The name the preset is listed under, in every locale. */
    const char* listedName;
    /** What an earlier version stored for it in a state or a favourite, in some locale. */
    const char* storedName;
};

// The stored names are those an earlier version wrote in the C locale, which left every letter
// beyond ASCII as it was, and in a Turkish one, which made "i" a dotted capital.
constexpr std::array namedFiles {
    NamedFile { "Café Ünïcode Жук", "CAFÉ ÜNÏCODE ЖУК", "CAFé ÜNïCODE Жук" },
    NamedFile { "Ωmega άλφα Երգ", "ΩMEGA ΆΛΦΑ ԵՐԳ", "ΩMEGA άλφα Երգ" },
    NamedFile { "ǆungla ßtraße ﬁre", "ǄUNGLA ßTRAßE ﬁRE", "ǆUNGLA ßTRAßE ﬁRE" },
    NamedFile { "Fire ice", "FIRE ICE", "FİRE İCE" },
};

/** The user preset stored in `file`, or null. */
Preset* presetOfFile (PresetManager& manager, const juce::File& file)
{
    for (auto* preset : manager.getFilteredPresets())
        if (preset->kind == PresetKind::userPreset && preset->path == file)
            return preset;

    return nullptr;
}

/** The processor's state with another preset name. */
juce::MemoryBlock stateNaming (OrlanProcessor& processor, const juce::String& presetName)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    xml->setAttribute ("PresetName", presetName);
    block.reset();
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

juce::String storedFavourites() { return createSettingsFile()->getValue (buildFavouritesKey()); }

class PresetNamesInEveryLocale : public ::testing::TestWithParam<const char*>
{
};
} // namespace

// A preset named with letters beyond ASCII was upper-cased by the process's locale: "CAFé ÜNïCODE
// Жук" in the C locale (the Standalone), "CAFÉ ÜNÏCODE ЖУК" in a UTF-8 one (most hosts). A state
// or a favourite stored in one then found no preset in the other, and SAVE could not write over it.
TEST_P (PresetNamesInEveryLocale, NamesAndWhatEarlierVersionsStoredFindTheirPresets)
{
    const ScopedLocale locale (GetParam());
    ASSERT_TRUE (locale.wasSet());
    TemporaryHome home;
    const auto presetFolder = home.getPresetFolder();
    ASSERT_TRUE (presetFolder.createDirectory());
    juce::String favourites;

    for (const auto& named : namedFiles)
    {
        ASSERT_TRUE (presetFolder.getChildFile (utf8 (named.fileName) + ".orprs")
                         .replaceWithText ("<?xml version=\"1.0\"?><plist><dict><key>Volume</key><real>-9</real>"
                                           "</dict></plist>"));
        favourites << "USER/" << utf8 (named.storedName) << "\n";
    }

    {
        const auto settings = createSettingsFile();
        settings->setValue (buildFavouritesKey(), favourites);
        ASSERT_TRUE (settings->saveIfNeeded());
    }

    {
        OrlanProcessor processor;
        processor.timerCallback();
        auto& manager = *processor.presetManager;

        for (const auto& named : namedFiles)
        {
            SCOPED_TRACE (named.listedName);
            const auto file = presetFolder.getChildFile (utf8 (named.fileName) + ".orprs");
            auto* preset = presetOfFile (manager, file);
            ASSERT_NE (preset, nullptr);
            EXPECT_EQ (preset->name, utf8 (named.listedName));
            EXPECT_TRUE (preset->favourite) << "marked by the stored line";
            EXPECT_EQ (std::count (preset->folderNames.begin(), preset->folderNames.end(), "FAVOURITES"), 1)
                << "listed once in FAVOURITES, though the favourites were read twice";

            // A state stored under the earlier name, restored while another preset is current.
            ASSERT_TRUE (manager.selectPresetByName ("DEFAULT", true));
            const auto state = stateNaming (processor, utf8 (named.storedName));
            processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
            EXPECT_EQ (manager.currentPreset, preset);
            EXPECT_EQ (manager.getCurrentPresetName(), utf8 (named.listedName));

            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            const auto savedXml =
                juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
            EXPECT_EQ (savedXml->getStringAttribute ("PresetName"), utf8 (named.listedName));

            // Unmarked, its stored line goes, in whatever spelling it was stored.
            preset->setFavourite (false);
            manager.saveFavourites();
        }
    }

    EXPECT_EQ (storedFavourites(), "");

    OrlanProcessor restarted;
    restarted.timerCallback();
    auto& manager = *restarted.presetManager;

    for (const auto& named : namedFiles)
    {
        SCOPED_TRACE (named.listedName);
        auto* preset = presetOfFile (manager, presetFolder.getChildFile (utf8 (named.fileName) + ".orprs"));
        ASSERT_NE (preset, nullptr);
        EXPECT_FALSE (preset->favourite);
        preset->setFavourite (true);
        manager.saveFavourites();
        EXPECT_TRUE (storedFavourites().contains ("USER/" + utf8 (named.listedName) + "\n")) << "stored as listed";
    }
}

INSTANTIATE_TEST_SUITE_P (CAndUtf8, PresetNamesInEveryLocale, ::testing::Values ("C", "C.UTF-8"),
                          [] (const auto& parameter) { return parameter.index == 0 ? "C" : "CUtf8"; });

// The fixed mapping is Unicode's simple one: for the scripts with case it gives what a UTF-8 locale
// gives the C library, one character for one, in either locale.
TEST (NameCase, MapsAsAUtf8LocaleDoesWhateverTheLocale)
{
    struct Block
    {
        const char* name;
        char32_t first;
        char32_t last;
    };
    constexpr std::array blocks {
        Block { "Latin-1, Extended-A and -B, IPA", 0x0000, 0x02af },
        Block { "Greek and Coptic", 0x0370, 0x03ff },
        Block { "Cyrillic and its supplement", 0x0400, 0x052f },
        Block { "Armenian", 0x0530, 0x058f },
        Block { "Georgian", 0x10a0, 0x10ff },
        Block { "Cherokee", 0x13a0, 0x13ff },
        Block { "Latin Extended Additional, Greek Extended", 0x1e00, 0x1fff },
        Block { "Glagolitic, Latin Extended-C, Coptic", 0x2c00, 0x2cff },
        Block { "Cyrillic Extended-B", 0xa640, 0xa69f },
        Block { "Fullwidth Latin", 0xff00, 0xff5f },
        Block { "Deseret", 0x10400, 0x1044f },
        Block { "Adlam", 0x1e900, 0x1e95f },
    };

    // What the C library gives in a UTF-8 locale: upper and lower case of each code point.
    std::vector<std::array<juce::juce_wchar, 2>> expected (blocks.back().last + 1);

    {
        const ScopedLocale utf8Locale ("C.UTF-8");
        ASSERT_TRUE (utf8Locale.wasSet());

        for (const auto& block : blocks)
            for (auto c = block.first; c <= block.last; ++c)
                expected[c] = { static_cast<juce::juce_wchar> (std::towupper (static_cast<wint_t> (c))),
                                static_cast<juce::juce_wchar> (std::towlower (static_cast<wint_t> (c))) };
    }

    for (const auto* localeName : { "C", "C.UTF-8" })
    {
        const ScopedLocale locale (localeName);
        ASSERT_TRUE (locale.wasSet());

        for (const auto& block : blocks)
        {
            juce::StringArray differing;

            for (auto c = block.first; c <= block.last; ++c)
            {
                const auto character = static_cast<juce::juce_wchar> (c);

                if (NameCase::toUpperCase (character) != expected[c][0] ||
                    NameCase::toLowerCase (character) != expected[c][1])
                    differing.add ("U+" + juce::String::toHexString (static_cast<int> (c)));
            }

            EXPECT_TRUE (differing.isEmpty())
                << localeName << ", " << block.name << ": " << differing.joinIntoString (" ");
        }

        EXPECT_EQ (NameCase::toUpperCase (utf8 ("Café Ünïcode Жук ǆ ß ﬁ")), utf8 ("CAFÉ ÜNÏCODE ЖУК Ǆ ß ﬁ"));
        EXPECT_EQ (NameCase::toLowerCase (utf8 ("ΆΛΦΑ İ I Ǆ")), utf8 ("άλφα i i ǆ"));
        EXPECT_EQ (NameCase::storedNameKey (utf8 ("CAFé İce ı")), utf8 ("CAFÉ Ice I"));
    }
}

// The committed table is, for every code point, the mapping it was written from: the C library's
// C.UTF-8 locale, which the C library itself brings to every machine that builds the product.
TEST (NameCase, TableIsTheCLibrarysUtf8MappingForEveryCodePoint)
{
    const auto utf8Locale = newlocale (LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t> (nullptr));
    ASSERT_NE (utf8Locale, static_cast<locale_t> (nullptr)) << "the C.UTF-8 locale is missing";
    juce::StringArray differing;
    auto count = 0;

    for (char32_t c = 0; c < 0x110000; ++c)
    {
        if (c >= 0xd800 && c <= 0xdfff)
            continue;

        const auto character = static_cast<juce::juce_wchar> (c);
        const auto upper = static_cast<juce::juce_wchar> (towupper_l (static_cast<wint_t> (c), utf8Locale));
        const auto lower = static_cast<juce::juce_wchar> (towlower_l (static_cast<wint_t> (c), utf8Locale));

        if (NameCase::toUpperCase (character) != upper || NameCase::toLowerCase (character) != lower)
            if (++count <= 16)
                differing.add ("U+" + juce::String::toHexString (static_cast<int> (c)));
    }

    freelocale (utf8Locale);
    EXPECT_EQ (count, 0) << "first differing: " << differing.joinIntoString (" ");
}

namespace
{
juce::String presetText (float volume)
{
    return "<?xml version=\"1.0\"?><plist><dict><key>Volume</key><real>" + juce::String (volume) +
           "</real></dict></plist>";
}
} // namespace

// Two user presets listed under one upper-cased name: starring one starred both at the next
// re-read, and a state restored whichever the directory listed first, which SAVE then wrote over.
// Each is now listed under its file's own name, and favourites, states and saves name the file the
// user chose, in either creation order.
TEST (PresetNameCase, FilesWhoseNamesUpperCaseAlikeEachKeepTheirOwn)
{
    for (const auto& shared : namesThatUpperCaseAlike)
    {
        for (const auto reversed : { false, true })
        {
            const auto names = reversed ? juce::StringArray (utf8 (shared.second), utf8 (shared.first))
                                        : juce::StringArray (utf8 (shared.first), utf8 (shared.second));
            SCOPED_TRACE (names.joinIntoString (" then "));
            TemporaryHome home;
            const auto presetFolder = home.getPresetFolder();
            ASSERT_TRUE (presetFolder.createDirectory());
            const auto fileOf = [&] (const juce::String& name) { return presetFolder.getChildFile (name + ".orprs"); };

            for (int i = 0; i < 2; ++i)
                ASSERT_TRUE (fileOf (names[i]).replaceWithText (presetText (-9.0f - 12.0f * (float) i)));

            const auto upperName = NameCase::toUpperCase (names[0]);
            const auto contentOf = [&] (int i) { return fileOf (names[i]).loadFileAsString(); };

            for (int chosen = 0; chosen < 2; ++chosen)
            {
                SCOPED_TRACE (names[chosen]);
                const auto other = 1 - chosen;
                const auto otherContent = contentOf (other);

                // The favourite: starred alone, it stays alone at the next re-read, and unstarred
                // it stays so. An earlier version reads the mark under the upper-cased name.
                {
                    OrlanProcessor processor;
                    processor.timerCallback();
                    auto& manager = *processor.presetManager;
                    auto* preset = presetOfFile (manager, fileOf (names[chosen]));
                    ASSERT_NE (preset, nullptr);
                    EXPECT_EQ (preset->name, names[chosen]) << "listed under its file's own name";
                    preset->setFavourite (true);
                    manager.saveFavourites();
                    EXPECT_TRUE (storedFavourites().startsWith ("USER/" + upperName + "\n"));
                }

                {
                    OrlanProcessor processor;
                    processor.timerCallback();
                    auto& manager = *processor.presetManager;
                    EXPECT_TRUE (presetOfFile (manager, fileOf (names[chosen]))->favourite);
                    EXPECT_FALSE (presetOfFile (manager, fileOf (names[other]))->favourite);
                    presetOfFile (manager, fileOf (names[chosen]))->setFavourite (false);
                    manager.saveFavourites();
                    EXPECT_EQ (storedFavourites(), "");
                }

                OrlanProcessor processor;
                processor.timerCallback();
                auto& manager = *processor.presetManager;
                auto* preset = presetOfFile (manager, fileOf (names[chosen]));
                ASSERT_NE (preset, nullptr);
                EXPECT_FALSE (preset->favourite);

                // The state saved while it is current restores it; an earlier version finds the
                // preset by the upper-cased name it still carries.
                ASSERT_TRUE (manager.loadPreset (preset));
                juce::MemoryBlock state;
                processor.getStateInformation (state);
                const auto xml =
                    juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
                EXPECT_EQ (xml->getStringAttribute ("PresetName"), upperName);
                ASSERT_TRUE (manager.selectPresetByName ("DEFAULT", true));
                processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
                EXPECT_EQ (manager.currentPreset, preset);

                // SAVE, over the current preset as the browser does, writes its file and leaves the
                // other as it was.
                auto* current = manager.currentPreset;
                ASSERT_NE (current, nullptr);
                ASSERT_TRUE (manager.savePreset (current->name, current->categories, current));
                EXPECT_EQ (contentOf (other), otherContent);
                EXPECT_EQ (manager.currentPreset->path, fileOf (names[chosen]));

                // SAVE AS... under a third spelling while it is selected writes it too.
                ASSERT_TRUE (manager.savePreset (utf8 (shared.typed), {}));
                EXPECT_EQ (manager.currentPreset->path, fileOf (names[chosen]));
                EXPECT_EQ (contentOf (other), otherContent);
            }

            // A mark an earlier version stored marks both; unstarring one here leaves the other.
            {
                const auto settings = createSettingsFile();
                settings->setValue (buildFavouritesKey(), "USER/" + upperName + "\n");
                ASSERT_TRUE (settings->saveIfNeeded());
            }

            for (const auto step : { 0, 1 })
            {
                OrlanProcessor processor;
                processor.timerCallback();
                auto& manager = *processor.presetManager;
                EXPECT_EQ (presetOfFile (manager, fileOf (names[0]))->favourite, step == 0);
                EXPECT_TRUE (presetOfFile (manager, fileOf (names[1]))->favourite);

                if (step == 0)
                {
                    presetOfFile (manager, fileOf (names[0]))->setFavourite (false);
                    manager.saveFavourites();
                }
            }
        }
    }
}

// File lines ("USER/CAFÉ/Café") narrow their mark line for this version while earlier versions read
// the mark alone: a change stores them so that both readings stay true, whoever else stored what.
TEST (PresetNameCase, FavouriteFileLinesKeepTheirMarkLine)
{
    struct Case
    {
        const char* name;
        const char* onDisk;
        const char* before;
        const char* after;
        const char* expected;
    };
    constexpr std::array cases {
        Case { "unmarked here, marked by another instance", "USER/CAFÉ\nUSER/CAFÉ/Café\nUSER/CAFÉ/CAFÉ\n",
               "USER/CAFÉ\nUSER/CAFÉ/Café\n", "", "USER/CAFÉ/CAFÉ\nUSER/CAFÉ\n" },
        Case { "an earlier version's mark for both, one unmarked", "USER/CAFÉ\n",
               "USER/CAFÉ\nUSER/CAFÉ/Café\nUSER/CAFÉ/CAFÉ\n", "USER/CAFÉ\nUSER/CAFÉ/CAFÉ\n",
               "USER/CAFÉ\nUSER/CAFÉ/CAFÉ\n" },
        Case { "the mark removed by an earlier version", "USER/CAFÉ/Café\n", "", "ALL/DEFAULT\n", "ALL/DEFAULT\n" },
        Case { "the other marked too", "USER/CAFÉ\nUSER/CAFÉ/Café\n", "USER/CAFÉ\nUSER/CAFÉ/Café\n",
               "USER/CAFÉ\nUSER/CAFÉ/Café\nUSER/CAFÉ/CAFÉ\n", "USER/CAFÉ\nUSER/CAFÉ/Café\nUSER/CAFÉ/CAFÉ\n" },
        Case { "both unmarked, with an earlier spelling", "USER/CAFé\nUSER/CAFÉ\nUSER/CAFÉ/Café\n",
               "USER/CAFÉ\nUSER/CAFÉ/Café\n", "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (mergeFavourites (utf8 (c.onDisk), utf8 (c.before), utf8 (c.after)), utf8 (c.expected)) << c.name;
}

// A state names its user preset's file as well: one saved before another file came to share the
// preset's upper-cased name still restores the preset's own, and one whose file an earlier version
// carried on from another preset (it keeps what it does not read) does not name that file.
TEST (PresetNameCase, StatesFindTheirFileWhateverFilesComeToShareItsName)
{
    TemporaryHome home;
    const auto presetFolder = home.getPresetFolder();
    ASSERT_TRUE (presetFolder.createDirectory());
    const auto cafe = presetFolder.getChildFile (utf8 ("Café.orprs"));
    ASSERT_TRUE (cafe.replaceWithText (presetText (-9.0f)));
    juce::MemoryBlock state;

    {
        OrlanProcessor processor;
        ASSERT_TRUE (processor.presetManager->loadPreset (presetOfFile (*processor.presetManager, cafe)));
        processor.getStateInformation (state);
    }

    ASSERT_TRUE (presetFolder.getChildFile (utf8 ("CAFÉ.orprs")).replaceWithText (presetText (-21.0f)));
    OrlanProcessor processor;
    auto& manager = *processor.presetManager;
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    ASSERT_NE (manager.currentPreset, nullptr);
    EXPECT_EQ (manager.currentPreset->path, cafe);

    const auto carried = stateNaming (processor, "DEFAULT");
    ASSERT_TRUE (manager.selectPresetByName (utf8 ("CAFÉ"), true));
    processor.setStateInformation (carried.getData(), static_cast<int> (carried.getSize()));
    ASSERT_NE (manager.currentPreset, nullptr);
    EXPECT_EQ (manager.currentPreset->name, "DEFAULT");
}
