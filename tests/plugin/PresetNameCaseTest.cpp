// Preset names are upper-cased alike in every process, whatever the C library's locale, and names
// that earlier versions stored upper-cased by some locale still find their presets.

#include "plugin/NameCase.h"
#include "plugin/OrlanProcessor.h"
#include "plugin/SettingsFile.h"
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
