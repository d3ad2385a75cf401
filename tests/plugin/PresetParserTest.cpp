/*
 * Tests reading and writing of presets through PresetParser and the free function
 * readPresetCategories. The first tests build property-list text, parse it with juce::parseXML and
 * check the category list and pack record pulled from it. The fixture tests give each test a
 * PresetTestProcessor whose copied state is the default every read starts from. Reads return a
 * PresetParseResult holding a state tree and verbatim values. Writes give an XML document whose
 * text is compared exactly, and round trips check that written text reads back to values close to
 * those written.
 */
#include "plugin/PresetParser.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
/** A property-list document with the given dictionary entries, in the plug-in's own layout. */
juce::String plist (const juce::String& entries)
{
    // No whitespace is put between the elements, so a test sees only the entries it passes in.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n";
}

// parseXML gives a unique_ptr that lives until the end of the full expression, so the raw pointer
// stays valid for the call. When parsing fails, the pointer is null.
std::vector<juce::String> categoriesOf (const juce::String& text)
{
    return readPresetCategories (juce::parseXML (text).get());
}

// A fresh parser is made for each call, so settings such as verbatimKeys never carry over from one
// check to the next.
PresetPackInfo packInfoOf (const juce::String& text)
{
    PresetParser parser;
    return parser.readPackInfo (juce::parseXML (text).get());
}
} // namespace

// The cases show that the Categories array is found at any position among the keys and that
// entries are lower-cased ("Lead" becomes "lead"). Empty strings are dropped, only the first array
// after a Categories key counts, and an array under any other key is ignored.
TEST (PresetParserTest, ReadsCategoriesWhereverTheyStand)
{
    struct Case
    {
        const char* name;
        const char* entries;
        std::vector<juce::String> expected;
    };
    // Class template argument deduction gives std::array<Case, 7> from the list.
    const std::array cases {
        Case { "first",
               "<key>Categories</key><array><string>Lead</string><string>MPE</string></array>"
               "<key>Volume</key><real>-6</real>",
               { "lead", "mpe" } },
        Case { "among sorted keys",
               "<key>ArpeggiatorState</key><real>0</real><key>Categories</key>"
               "<array><string>bass</string></array><key>DoubleFilter</key><real>0</real>",
               { "bass" } },
        Case { "empty string", "<key>Categories</key><array><string></string></array>", {} },
        Case { "no children", "<key>Categories</key><array/>", {} },
        Case { "second array ignored",
               "<key>Categories</key><array><string>fxs</string></array>"
               "<key>Categories</key><array><string>drum</string></array>",
               { "fxs" } },
        Case { "array under another key", "<key>Other</key><array><string>drum</string></array>", {} },
        Case { "none", "<key>Volume</key><real>-6</real>", {} },
    };

    for (const auto& c : cases)
    {
        // Names the case in any failure message, since every case shares one assertion.
        SCOPED_TRACE (c.name);
        EXPECT_EQ (categoriesOf (plist (c.entries)), c.expected);
    }
}

// A null root, empty text, a truncated document and a plist with no dict must each give an empty
// list rather than fail.
TEST (PresetParserTest, UnreadableDocumentsHaveNoCategories)
{
    EXPECT_TRUE (readPresetCategories (nullptr).empty());
    EXPECT_TRUE (categoriesOf ("").empty());
    EXPECT_TRUE (categoriesOf ("<plist><dict><key>Categories</key>").empty());
    EXPECT_TRUE (categoriesOf ("<plist/>").empty());
}

// Reads a full property-list document with a doctype line and tab indents. The &amp; entity is
// unescaped to &, the Unknown key is ignored, and with no maker key present isMakerPack stays
// false.
TEST (PresetParserTest, ReadsPackInformation)
{
    const auto info = packInfoOf (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n"
        "\t<key>PackDescription</key>\n\t<string>Deep &amp; wide</string>\n"
        "\t<key>PackName</key>\n\t<string>Warm Pads</string>\n"
        "\t<key>PackageURL</key>\n\t<string>https://quorin.example/packs/warm.zip</string>\n"
        "\t<key>Unknown</key>\n\t<string>ignored</string>\n"
        "\t<key>WebURL</key>\n\t<string>https://quorin.example/packs/warm</string>\n"
        "</dict>\n</plist>\n");

    EXPECT_EQ (info.folderType, PresetFolderType::packFolder);
    EXPECT_EQ (info.packName, "Warm Pads");
    EXPECT_EQ (info.description, "Deep & wide");
    // toString (false) leaves out any query parameters, so only the address itself is compared.
    EXPECT_EQ (info.webURL.toString (false), "https://quorin.example/packs/warm");
    EXPECT_EQ (info.packageURL.toString (false), "https://quorin.example/packs/warm.zip");
    EXPECT_FALSE (info.isMakerPack);
}

// PackDescription_desktop must beat PackDescription whichever comes first, so the parser cannot
// just keep the last description it meets.
TEST (PresetParserTest, DesktopDescriptionWinsInEitherOrder)
{
    for (const auto* entries : { "<key>PackDescription_desktop</key><string>desk</string>"
                                 "<key>PackDescription</key><string>plain</string>",
                                 "<key>PackDescription</key><string>plain</string>"
                                 "<key>PackDescription_desktop</key><string>desk</string>" })
    {
        SCOPED_TRACE (entries);
        EXPECT_EQ (packInfoOf (plist (entries)).description, "desk");
    }
}

// The maker key sets the flag by its presence, even with a <false/> value. A string whose text
// equals the key name does not count, because only keys are matched.
TEST (PresetParserTest, MakerKeyMarksThePackWhateverItsValue)
{
    EXPECT_TRUE (packInfoOf (plist ("<key>QuorinPack</key><false/>")).isMakerPack);
    EXPECT_TRUE (packInfoOf (plist ("<key>QuorinPack</key><true/>")).isMakerPack);
    EXPECT_FALSE (packInfoOf (plist ("<key>PackName</key><string>QuorinPack</string>")).isMakerPack);
}

// A null root and text that is not XML both give a record with the pack folder type, an empty name
// and isMakerPack false.
TEST (PresetParserTest, UnreadablePackInformationGivesAnEmptyRecord)
{
    PresetParser parser;
    const auto info = parser.readPackInfo (nullptr);
    EXPECT_EQ (info.folderType, PresetFolderType::packFolder);
    EXPECT_TRUE (info.packName.isEmpty());
    EXPECT_FALSE (info.isMakerPack);
    EXPECT_TRUE (packInfoOf ("not xml at all").packName.isEmpty());
}

//==============================================================================
#include "plugin/PresetTestProcessor.h"

#include <locale>

namespace
{
/** A number format whose decimal point is a comma, as some users' locales have. */
struct CommaDecimalPoint : std::numpunct<char>
{
    // A stream using this facet writes -6.5 as "-6,5", which is what the writer must avoid.
    char do_decimal_point() const override { return ','; }
};

// std::locale::global returns the locale it replaces. That locale is kept and put back in the
// destructor, so tests that run later see the earlier global locale.
class ScopedGlobalLocale
{
public:
    explicit ScopedGlobalLocale (const std::locale& locale)
        : previous (std::locale::global (locale))
    {
    }
    ~ScopedGlobalLocale() { std::locale::global (previous); }

private:
    std::locale previous;
};

// Uses CRLF line ends, a blank line after the declaration and two-space indents, the same layout
// writePreset produces in WritesTheFileLayout.
juce::String writerStyle (const juce::String& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<plist version=\"1.0\">\r\n  <dict>\r\n" + entries +
           "  </dict>\r\n</plist>\r\n";
}
} // namespace

// Members are built in declaration order: the JUCE initialiser first, then the processor, then
// defaultState copied from it. Moving defaultState above processor would copy from an unbuilt
// object.
class PresetParserStateTest : public ::testing::Test
{
protected:
    PresetParseResult read (const juce::String& text)
    {
        // defaultState is passed as the base of every read, so keys missing from the text keep
        // their default values.
        return parser.readPreset (defaultState, juce::parseXML (text).get(), processor.parameters);
    }

    // getChildWithProperty returns an invalid tree when no child has the id, and its getProperty
    // gives a void var. A missing id therefore compares unequal to any number.
    static juce::var valueIn (const juce::ValueTree& state, const juce::String& id)
    {
        return state.getChildWithProperty ("id", id).getProperty ("value");
    }

    juce::var defaultOf (const juce::String& id) const { return valueIn (defaultState, id); }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    PresetTestProcessor processor;
    juce::ValueTree defaultState { processor.copyState() };
    PresetParser parser;
};

// The cases show several rules. Out-of-range numbers are clamped (FilterResonance 100 becomes 24,
// Volume -1000 becomes -60). For a key with two values the later one wins, giving -2. A string is
// not read as a number. Destination and rate names map to indexes: Osc2Gain gives 13, "1bar" gives
// 7, and "1/16" gives 3 on the arpeggiator. Non-finite, overflowing, partly numeric or empty
// values keep the default.
TEST_F (PresetParserStateTest, ReadsValuesByTheirRules)
{
    struct Case
    {
        const char* name;
        const char* entries;
        const char* id;
        double expected; // NAN: the default stays
    };
    const std::array cases {
        Case { "real", "<key>Volume</key><real>-20.5</real>", "Volume", -20.5 },
        Case { "integer", "<key>Osc2Octave</key><integer>1</integer>", "Osc2Octave", 1.0 },
        Case { "seventeen digits", "<key>FilterCutoff</key><real>481.82400512695312</real>", "FilterCutoff",
               481.82400512695312 },
        Case { "nan", "<key>Volume</key><real>nan</real>", "Volume", NAN },
        Case { "infinity", "<key>Volume</key><real>-inf</real>", "Volume", NAN },
        Case { "overflow", "<key>Volume</key><real>1e999</real>", "Volume", NAN },
        Case { "garbage", "<key>Volume</key><real>loud</real>", "Volume", NAN },
        Case { "trailing garbage", "<key>Volume</key><real>-3dB</real>", "Volume", NAN },
        Case { "empty", "<key>Volume</key><real></real>", "Volume", NAN },
        Case { "above the range", "<key>FilterResonance</key><real>100</real>", "FilterResonance", 24.0 },
        Case { "below the range", "<key>Volume</key><real>-1000</real>", "Volume", -60.0 },
        Case { "second value for one key", "<key>Volume</key><real>-1</real><real>-2</real>", "Volume", -2.0 },
        Case { "string for a number", "<key>Volume</key><string>-3</string>", "Volume", NAN },
        Case { "destination by name", "<key>EnvelopeDestination1</key><string>Osc2Gain</string>",
               "EnvelopeDestination1", 13.0 },
        Case { "unknown destination", "<key>EnvelopeDestination1</key><string>Nowhere</string>", "EnvelopeDestination1",
               NAN },
        Case { "destination as number", "<key>ModWheelDestination1</key><real>4</real>", "ModWheelDestination1", 4.0 },
        Case { "sync rate text", "<key>LfoSyncRate</key><string>1bar</string>", "LfoSyncRate", 7.0 },
        Case { "reversed rate list", "<key>ArpeggiatorSyncRate</key><string>1/16</string>", "ArpeggiatorSyncRate",
               3.0 },
        // A text that names no choice leaves the default, never the first choice.
        Case { "unmatched rate text", "<key>LfoSyncRate</key><string>7/9</string>", "LfoSyncRate", NAN },
        Case { "rate of a zero division", "<key>ArpeggiatorSyncRate</key><string>1/0</string>", "ArpeggiatorSyncRate",
               NAN },
        Case { "unknown choice", "<key>UnisonTarget</key><string>Osc 3</string>", "UnisonTarget", NAN },
        Case { "escaped choice", "<key>FmDestination</key><string>Osc 1 &amp; 2</string>", "FmDestination", 0.0 },
        Case { "choice", "<key>UnisonTarget</key><string>Osc 2</string>", "UnisonTarget", 2.0 },
        Case { "empty string", "<key>UnisonTarget</key><string></string>", "UnisonTarget", NAN },
        Case { "other elements", "<key>Retrigger</key><true/><key>Glide</key><date>2024</date>", "Glide", NAN },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = read (writerStyle (c.entries));
        const auto value = valueIn (result.state, c.id);

        // NAN equals nothing, so a NAN case compares the whole var with the default instead of
        // comparing doubles.
        if (std::isnan (c.expected))
            EXPECT_EQ (value, defaultOf (c.id));
        else
            EXPECT_DOUBLE_EQ (static_cast<double> (value), c.expected);
    }
}

TEST_F (PresetParserStateTest, UnknownKeysAreDroppedAndMissingKeysKeepDefaults)
{
    const auto result = read (writerStyle ("<key>Categories</key><array><string>lead</string></array>"
                                           "<key>Osc1Tune</key><real>7</real><key>LfoAmount</key><real>50</real>"
                                           "<key>Volume</key><real>-9</real>"));

    // An equal child count shows the unknown key Osc1Tune and the Categories array added no
    // parameters.
    EXPECT_EQ (result.state.getNumChildren(), defaultState.getNumChildren());
    EXPECT_FALSE (result.state.getChildWithProperty ("id", "Osc1Tune").isValid());

    for (const auto& child : defaultState)
    {
        const auto id = child["id"].toString();
        SCOPED_TRACE (id);

        // Volume is the only id expected to differ from its default after the read.
        if (id == "Volume")
            EXPECT_DOUBLE_EQ (static_cast<double> (valueIn (result.state, id)), -9.0);
        else
            EXPECT_EQ (valueIn (result.state, id), child["value"]);
    }

    // The default state itself is never changed by a read.
    EXPECT_NE (static_cast<double> (defaultOf ("Volume")), -9.0);
}

TEST_F (PresetParserStateTest, UnreadableDocumentsGiveTheDefaultState)
{
    // Empty text, non-XML text, a plist with no dict and an unclosed document must all give a
    // state equivalent to the defaults.
    for (const auto* text : { "", "not xml", "<plist/>", "<plist><dict><key>Volume</key><real>3</real>" })
    {
        SCOPED_TRACE (text);
        EXPECT_TRUE (read (text).state.isEquivalentTo (defaultState));
    }

    // isEquivalentTo compares properties and children deeply, so any changed value would fail this
    // check.
    EXPECT_TRUE (parser.readPreset (defaultState, nullptr, processor.parameters).state.isEquivalentTo (defaultState));
}

// The two texts differ in line ends, indents, doctype, key order and digit counts. They must still
// give equivalent states and the same categories, so whitespace nodes and key order play no part.
// Both 481.824 and 481.82400000000001 parse to the same double.
TEST_F (PresetParserStateTest, BothFileLayoutsReadAlike)
{
    const auto writer =
        writerStyle ("    <key>Categories</key>\r\n    <array>\r\n      <string>bass</string>\r\n"
                     "    </array>\r\n    <key>ArpeggiatorSyncRate</key>\r\n    <string>1/8</string>\r\n"
                     "    <key>FilterCutoff</key>\r\n    <real>481.824</real>\r\n"
                     "    <key>Volume</key>\r\n    <real>-9</real>\r\n");
    const juce::String propertyList =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n"
        "\t<key>ArpeggiatorSyncRate</key>\n\t<string>1/8</string>\n"
        "\t<key>Categories</key>\n\t<array>\n\t\t<string>bass</string>\n\t</array>\n"
        "\t<key>FilterCutoff</key>\n\t<real>481.82400000000001</real>\n"
        "\t<key>Volume</key>\n\t<real>-9.0000000000000000</real>\n"
        "</dict>\n</plist>\n";

    const auto fromWriter = read (writer).state;
    EXPECT_TRUE (fromWriter.isEquivalentTo (read (propertyList).state));
    // On the arpeggiator, "1/8" reads as index 5.
    EXPECT_DOUBLE_EQ (static_cast<double> (valueIn (fromWriter, "ArpeggiatorSyncRate")), 5.0);
    EXPECT_DOUBLE_EQ (static_cast<double> (valueIn (fromWriter, "FilterCutoff")), 481.824);

    EXPECT_EQ (readPresetCategories (juce::parseXML (writer).get()),
               readPresetCategories (juce::parseXML (propertyList).get()));
}

TEST_F (PresetParserStateTest, CopiesVerbatimKeys)
{
    // Set before the read so that the Author strings are collected into verbatimValues.
    parser.verbatimKeys = { "Author" };
    const auto result = read (writerStyle ("<key>Author</key><string>first</string>"
                                           "<key>Author</key><string>Someone &amp; Co</string>"
                                           "<key>Other</key><string>not copied</string>"));
    // With Author repeated, the later string wins, and its entity is unescaped. Other is not
    // listed, so it is not copied.
    EXPECT_EQ (result.verbatimValues, (std::map<juce::String, juce::String> { { "Author", "Someone & Co" } }));
}

// Categories are written first, lower-cased, and an empty category is kept as <string/>. Numbers
// get six significant digits: 1234567 gives 1.23457e+06, 0.00001 gives 1e-05 and 15.05912 gives
// 15.0591. Choice values are written as text with escaping (FmDestination 0 gives "Osc 1 &amp; 2",
// LfoDestination1 20 gives FilterCutoff). NotAParameter is still written as a real.
TEST_F (PresetParserStateTest, WritesTheFileLayout)
{
    juce::ValueTree state ("Parameters");
    const auto add = [&state] (const char* id, double value) {
        state.appendChild (juce::ValueTree ("PARAM", { { "id", id }, { "value", value } }), nullptr);
    };
    add ("AmpRelease", 1234567.0);
    add ("FmDestination", 0.0);
    add ("LfoDestination1", 20.0);
    add ("LfoSyncRate", 7.0);
    add ("NotAParameter", -90.0);
    add ("Osc1PulseWidth", 0.00001);
    add ("Volume", 15.05912);

    const auto document = parser.writePreset (state, processor.parameters, { "Lead", "" });
    EXPECT_EQ (document->toString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                     "<plist version=\"1.0\">\r\n"
                                     "  <dict>\r\n"
                                     "    <key>Categories</key>\r\n"
                                     "    <array>\r\n"
                                     "      <string>lead</string>\r\n"
                                     "      <string/>\r\n"
                                     "    </array>\r\n"
                                     "    <key>AmpRelease</key>\r\n"
                                     "    <real>1.23457e+06</real>\r\n"
                                     "    <key>FmDestination</key>\r\n"
                                     "    <string>Osc 1 &amp; 2</string>\r\n"
                                     "    <key>LfoDestination1</key>\r\n"
                                     "    <string>FilterCutoff</string>\r\n"
                                     "    <key>LfoSyncRate</key>\r\n"
                                     "    <string>1bar</string>\r\n"
                                     "    <key>NotAParameter</key>\r\n"
                                     "    <real>-90</real>\r\n"
                                     "    <key>Osc1PulseWidth</key>\r\n"
                                     "    <real>1e-05</real>\r\n"
                                     "    <key>Volume</key>\r\n"
                                     "    <real>15.0591</real>\r\n"
                                     "  </dict>\r\n"
                                     "</plist>\r\n");
}

TEST_F (PresetParserStateTest, WritesNumbersInTheClassicLocaleWhateverTheUsersLocale)
{
    // The std::locale constructor takes ownership of the facet made with new, so nothing here
    // deletes it.
    const ScopedGlobalLocale comma (std::locale (std::locale::classic(), new CommaDecimalPoint));

    juce::ValueTree state ("Parameters");
    state.appendChild (juce::ValueTree ("PARAM", { { "id", "Volume" }, { "value", -6.5 } }), nullptr);
    const auto text = parser.writePreset (state, processor.parameters, {})->toString();

    EXPECT_TRUE (text.contains ("<real>-6.5</real>"));
    // An empty category list writes no Categories key at all.
    EXPECT_FALSE (text.contains ("Categories"));
    EXPECT_DOUBLE_EQ (static_cast<double> (valueIn (read (text).state, "Volume")), -6.5);
}

TEST_F (PresetParserStateTest, SavedValuesComeBackToSixSignificantDigits)
{
    // Volume, a sync rate and a destination are changed so the round trip covers plain numbers and
    // values written as names.
    processor.setValue ("Volume", -7.25f);
    processor.setValue ("LfoSyncRate", 2.0f);
    processor.setValue ("EnvelopeDestination2", 25.0f);
    auto state = processor.copyState();
    // Set on the copied tree as a double with more than six significant digits, to show how
    // precision is lost on writing.
    state.getChildWithProperty ("id", "AmpRelease").setProperty ("value", 12345.678, nullptr);

    const auto text = parser.writePreset (state, processor.parameters, { "bass" })->toString();
    const auto result = read (text);

    for (const auto& child : state)
    {
        const auto id = child["id"].toString();
        SCOPED_TRACE (id);
        const auto written = static_cast<double> (child["value"]);
        const auto readBack = static_cast<double> (valueIn (result.state, id));
        // Rounding to six significant digits moves a value by at most 5e-6 of its size, and 1e-12
        // lets zero pass. For example, 12345.678 allows about 0.062, and the 12345.7 read back is
        // 0.022 away.
        EXPECT_NEAR (readBack, written, std::abs (written) * 5.0e-6 + 1.0e-12);
    }

    EXPECT_DOUBLE_EQ (static_cast<double> (valueIn (result.state, "AmpRelease")), 12345.7);
    // A destination written as a name reads back as exactly its index.
    EXPECT_DOUBLE_EQ (static_cast<double> (valueIn (result.state, "EnvelopeDestination2")), 25.0);
}
