/*
 * Checks that the design describes the whole editor: window size and scale range, preset
 * categories and name colours, the SVG logo, three pages of weighted sections, each section's
 * columns of parameter cells, the rule groups that grey controls, the rate switches and the table
 * of control descriptors. A fixture owns one fresh design per test and deletes the rule groups and
 * switches it hands out, because no editor is present to take them. The describe helpers flatten a
 * cell or column into a short string, so the expected tables read line by line. Repeated getter
 * calls are compared to show that pages, groups and switches come back as the same objects, while
 * the control table is rebuilt on every call.
 */
#include "ui/product/OrlanDesign.h"

#include "ui/framework/Page.h"
#include "ui/framework/Section.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
/** The editor owns the rule groups and switches a design hands out; alone, the test does. */
struct OrlanDesignFixture : ::testing::Test
{
    // Deletes whatever the two getters return at teardown. The tests below check that repeated
    // calls give the same pointers, so this frees the very objects a test worked with.
    ~OrlanDesignFixture() override
    {
        for (auto* group : design.getRuleGroups())
            delete group;
        for (auto* parameterSwitch : design.getSwitches())
            delete parameterSwitch;
    }

    // Google Test builds a new fixture for each test, so every test starts from an untouched
    // design.
    OrlanDesign design;
};

/** A cell as "id" or "id[h,g,w]" with "/alt" per alternate, so a column reads like a line of the table. */
std::string describe (const SectionCell& cell)
{
    // The result is the id alone when all three layout values keep their defaults. For example,
    // the OUTPUT column expects "1[2,0,1] 0": cell 1 has height weight 2, and cell 0 is plain.
    std::string text = std::to_string (cell.parameterId);
    // The bracket appears as soon as any one value differs from its default (1, 0, 1). That is why
    // the filter's "63[2.5,0,1.5]" shows the untouched top gap as 0.
    if (cell.heightWeight != 1.0f || cell.topGap != 0.0f || cell.widthFactor != 1.0f)
        text += "[" + juce::String (cell.heightWeight).toStdString() + "," + juce::String (cell.topGap).toStdString() +
                "," + juce::String (cell.widthFactor).toStdString() + "]";
    // Each alternate id follows as "/id", in stored order. The arpeggiator's "26/25" is cell 26
    // with alternate 25.
    for (int alternate : cell.alternateIds)
        text += "/" + std::to_string (alternate);
    return text;
}

std::string describe (const SectionColumn& column)
{
    // The column weight comes first, then a colon and each cell in order, e.g. "1.5: 37 35 36".
    std::string text = juce::String (column.widthWeight).toStdString() + ":";
    for (const auto& cell : column.cells)
        text += " " + describe (cell);
    return text;
}

// An expected section: its title, its colour as a 32-bit ARGB value, and one describe() string per
// column.
struct SectionRow
{
    std::string title;
    juce::uint32 colour;
    std::vector<std::string> columns;
};

// An expected page: its title and its entries in order, each as a section name with its width
// weight.
struct PageRow
{
    std::string title;
    std::vector<std::pair<std::string, float>> sections;
};
} // namespace

// A fresh design has filled none of its member containers: no pages, no control descriptors, no
// header and no logo images. The getters tested later therefore build their results themselves.
TEST_F (OrlanDesignFixture, SizeScaleCategoriesPacksAndColours)
{
    EXPECT_EQ (design.width, 1200);
    EXPECT_EQ (design.height, 540);
    EXPECT_FLOAT_EQ (design.minScale, 0.5f);
    EXPECT_FLOAT_EQ (design.maxScale, 1.2f);
    EXPECT_EQ (design.getRefreshRate(), 60);
    EXPECT_TRUE (design.hasPresetPacks());
    EXPECT_EQ (design.getPresetCategories(),
               (std::vector<juce::String> { "Arpeggiator", "Bass", "Drum", "Experimental", "Fxs", "Lead", "Mpe" }));
    // "None" has its own dark colour, while both the empty name and a parameter name fall back to
    // the same light colour.
    EXPECT_EQ (design.getColourForName ("None"), juce::Colour (0xff1d1d1d));
    EXPECT_EQ (design.getColourForName (""), juce::Colour (0xffeee2df));
    EXPECT_EQ (design.getColourForName ("FilterCutoff"), juce::Colour (0xffeee2df));
    EXPECT_TRUE (design.pages.empty());
    EXPECT_TRUE (design.controlDescriptors.empty());
    EXPECT_EQ (design.header, nullptr);
    EXPECT_TRUE (design.getHeaderLogoImage().isNull());
    EXPECT_TRUE (design.getAboutLogoImage().isNull());
}

TEST_F (OrlanDesignFixture, LogoIsAnSvgWithTheBlueAndWhiteMarkOnATransparentSquare)
{
    // Repeated calls yield the same element, so the logo is parsed only once per design.
    auto* logo = design.getLogoSvg();
    ASSERT_NE (logo, nullptr);
    EXPECT_EQ (logo, design.getLogoSvg());
    EXPECT_TRUE (logo->hasTagName ("svg"));
    EXPECT_EQ (logo->getStringAttribute ("viewBox"), "0 0 400 400");
    EXPECT_EQ (logo->getStringAttribute ("version"), "1.1");

    auto* style =
        logo->getChildByName ("defs") != nullptr ? logo->getChildByName ("defs")->getChildByName ("style") : nullptr;
    ASSERT_NE (style, nullptr);
    // Spaces, newlines and tabs are removed first, so each rule matches however the style text is
    // laid out.
    const auto css = style->getAllSubText().removeCharacters (" \n\t");
    for (auto* rule : { ".a{fill:#1c1c1c;}", ".b{isolation:isolate;}", ".c{fill:#00b8f8;}", ".d{fill:#fff;}" })
        EXPECT_TRUE (css.contains (rule)) << rule;

    auto* rect = logo->getChildByName ("rect");
    ASSERT_NE (rect, nullptr);
    EXPECT_EQ (rect->getStringAttribute ("class"), "a");
    EXPECT_EQ (rect->getStringAttribute ("width"), "400");
    EXPECT_EQ (rect->getStringAttribute ("height"), "400");
    // Fill opacity 0 leaves the 400 by 400 square fully transparent behind the mark.
    EXPECT_EQ (rect->getStringAttribute ("style"), "fill:#1c1c1c;fill-opacity:0");

    auto* group = logo->getChildByName ("g");
    ASSERT_NE (group, nullptr);
    EXPECT_EQ (group->getStringAttribute ("class"), "b");
    juce::StringArray polygonClasses;
    for (auto* polygon : group->getChildWithTagNameIterator ("polygon"))
        polygonClasses.add (polygon->getStringAttribute ("class"));
    // The group must hold exactly two polygons, in the order "c" then "d".
    EXPECT_EQ (polygonClasses, juce::StringArray ({ "c", "d" }));

    // It must draw: the header shows it at about 30 pixels.
    auto drawable = juce::Drawable::createFromSVG (*logo);
    ASSERT_NE (drawable, nullptr);
    // Non-empty bounds prove that the parsed drawable has visible content, not just that the XML
    // parsed.
    EXPECT_FALSE (drawable->getDrawableBounds().isEmpty());
}

TEST_F (OrlanDesignFixture, PagesPlaceTheSectionsSideBySideWithTheirWeights)
{
    const std::vector<PageRow> expected {
        { "GENERAL",
          { { "OUTPUT", 1.0f },
            { "VOICE", 2.0f },
            { "UNISON", 1.0f },
            { "MODULATION", 3.5f },
            { "ARPEGGIATOR", 3.0f } } },
        { "OSCILLATORS", { { "OSC 1", 5.5f }, { "OSC 2", 2.5f }, { "FM", 2.5f }, { "ADSR", 5.0f } } },
        { "FILTER / MOD", { { "FILTER", 4.0f }, { "LFO", 3.3f }, { "ENVELOPE", 4.0f } } },
    };

    const auto pages = design.getPages();
    ASSERT_EQ (pages.size(), expected.size());
    // The same vector of pointers on a second call shows the pages are built once and then handed
    // out again.
    EXPECT_EQ (pages, design.getPages());
    for (size_t p = 0; p < pages.size(); ++p)
    {
        SCOPED_TRACE (expected[p].title);
        EXPECT_EQ (pages[p]->name, expected[p].title);
        ASSERT_EQ (pages[p]->entries.size(), expected[p].sections.size());
        for (size_t e = 0; e < pages[p]->entries.size(); ++e)
        {
            const auto& entry = pages[p]->entries[e];
            ASSERT_NE (entry.section, nullptr);
            EXPECT_EQ (entry.section->name, expected[p].sections[e].first);
            EXPECT_FLOAT_EQ (entry.widthWeight, expected[p].sections[e].second);
            // Every entry sits in row 0 with height weight 1 and anchor 0, so a page is a single
            // row whose sections differ only by width weight.
            EXPECT_EQ (entry.row, 0);
            EXPECT_FLOAT_EQ (entry.heightWeight, 1.0f);
            EXPECT_EQ (entry.anchor, 0);
        }
    }
}

TEST_F (OrlanDesignFixture, SectionsHoldTheirCellsInColumns)
{
    // The order here follows the member list below, not the pages. ENVELOPE comes before LFO,
    // although the FILTER / MOD page places LFO first.
    const std::vector<SectionRow> expected {
        { "OUTPUT", 0xff54bd61, { "1: 1[2,0,1] 0" } },
        { "VOICE", 0xffffa600, { "1: 3 6 2", "1: 5 7 4" } },
        { "UNISON", 0xffff6759, { "1: 8 9 10" } },
        { "MODULATION", 0xffffcc00, { "1: 11 19 15", "1: 12 20 16", "1: 13 21 17", "1: 14 22 18" } },
        { "ARPEGGIATOR", 0xff00b8f8, { "1: 23 24 26/25", "1: 27[3,0,1]", "1: 29 28 30" } },
        { "OSC 1", 0xff00b8f8, { "1: 31[3,0,1]", "1: 32[3,0,1]", "1: 33[3,0,1]", "1: 34[3,0,1]", "1.5: 37 35 36" } },
        { "OSC 2", 0xff54bd61, { "1.5: 38 39 40", "1: 41[3,0,1]" } },
        { "FM", 0xffff6759, { "1.5: 42 43 44", "1: 45[3,0,1]" } },
        { "ADSR", 0xffffa600, { "1: 46" } },
        { "FILTER", 0xff00b8f8, { "1: 60 61 65", "2: 63[2.5,0,1.5] 62[0.5,0,1]", "1: 66[0.5,2.5,1]" } },
        { "ENVELOPE", 0xffffa600, { "1: 50[2,0,4] 54", "1: 55[1,2,1]", "1: 56[1,2,1]", "1: 57[1,2,1]" } },
        { "LFO", 0xff54bd61, { "1: 72[3,0,1]", "4: 70[2,0,1] 71", "4: 67 73 75", "4: 69/68 74 76" } },
    };

    // Reads the sections straight from the design's owned members, so sections that a page might
    // not reach are checked as well.
    const std::vector<Section*> sections { design.outputSection.get(),      design.voiceSection.get(),
                                           design.unisonSection.get(),      design.modulationSection.get(),
                                           design.arpeggiatorSection.get(), design.osc1Section.get(),
                                           design.osc2Section.get(),        design.fmSection.get(),
                                           design.adsrSection.get(),        design.filterSection.get(),
                                           design.envelopeSection.get(),    design.lfoSection.get() };
    ASSERT_EQ (sections.size(), expected.size());
    for (size_t s = 0; s < sections.size(); ++s)
    {
        SCOPED_TRACE (expected[s].title);
        EXPECT_EQ (sections[s]->name, expected[s].title);
        EXPECT_EQ (sections[s]->colour, juce::Colour (expected[s].colour));
        // No section has a header switch, and every one has ledId -1.
        EXPECT_FALSE (sections[s]->hasHeaderSwitch);
        EXPECT_EQ (sections[s]->ledId, -1);
        std::vector<std::string> columns;
        for (const auto& column : sections[s]->columns)
            columns.push_back (describe (column));
        EXPECT_EQ (columns, expected[s].columns);
    }
}

TEST_F (OrlanDesignFixture, CellsAndAlternatesNameExactlyTheControlTableOnce)
{
    // A multiset keeps duplicates, so an id placed twice, or described twice, shows up as a
    // mismatch.
    std::multiset<int> placed;
    for (auto* page : design.getPages())
        for (const auto& entry : page->entries)
            for (int id : entry.section->getParameterIds())
                placed.insert (id);

    std::multiset<int> described;
    for (const auto& [id, descriptor] : design.getControlDescriptors())
        described.insert (id);

    // 68 placements, counting alternates, equal the 68 descriptor keys. Each described control
    // therefore appears exactly once on the pages, and no placed id lacks a descriptor.
    EXPECT_EQ (placed.size(), 68u);
    EXPECT_EQ (placed, described);
}

TEST_F (OrlanDesignFixture, RuleGroupsGreyTheirTargetsUnlessTheConditionHolds)
{
    struct Row
    {
        int parameter;
        std::vector<int> values;
        std::vector<int> targets;
    };
    // Each row gives the condition parameter, the values that satisfy it, and the ids greyed while
    // the condition fails. The arpeggiator and filter rows list no values.
    const std::vector<Row> expected {
        { 8, { 2, 3, 4, 5, 6, 7 }, { 9, 10 } },
        { 23, {}, { 27, 24, 26, 25, 28, 30, 29 } },
        { 60, {}, { 61, 65, 63, 62, 66 } },
        { 67, { 1 }, { 71 } },
    };

    const auto groups = design.getRuleGroups();
    EXPECT_EQ (groups, design.getRuleGroups());
    EXPECT_EQ (groups, (std::vector<RuleGroup*> { design.unisonRule, design.arpeggiatorRule, design.filterRule,
                                                  design.lfoOffsetRule }));
    ASSERT_EQ (groups.size(), expected.size());
    for (size_t g = 0; g < groups.size(); ++g)
    {
        SCOPED_TRACE (g);
        // Each group has exactly one condition, which starts at value 0, is not dirty, and
        // requires all conditions rather than any.
        ASSERT_EQ (groups[g]->conditions.size(), 1u);
        EXPECT_EQ (groups[g]->conditions[0].parameterId, expected[g].parameter);
        EXPECT_EQ (groups[g]->conditions[0].values, expected[g].values);
        EXPECT_EQ (groups[g]->conditions[0].currentValue, 0);
        EXPECT_EQ (groups[g]->targetIds, expected[g].targets);
        EXPECT_FALSE (groups[g]->matchAny);
        EXPECT_FALSE (groups[g]->dirty);
    }

    // One unison voice greys detune and target; two to seven do not.
    auto& unison = *design.unisonRule;
    // Steps through voice counts 1 to 7. The condition holds only for the listed values 2 to 7, so
    // only a single voice fails.
    for (int voices = 1; voices <= 7; ++voices)
    {
        unison.conditions[0].currentValue = voices;
        EXPECT_EQ (unison.holds(), voices >= 2) << voices;
    }
    // The LFO offset counts only in beat mode.
    auto& offset = *design.lfoOffsetRule;
    // For the mode values 0, 1 and 2, only 1 is in the list, so the condition holds only at 1.
    for (int mode = 0; mode < 3; ++mode)
    {
        offset.conditions[0].currentValue = mode;
        EXPECT_EQ (offset.holds(), mode == 1) << mode;
    }
    // With an empty value list, the shown cases give false at 0 and true at 1.
    design.arpeggiatorRule->conditions[0].currentValue = 0;
    EXPECT_FALSE (design.arpeggiatorRule->holds());
    design.arpeggiatorRule->conditions[0].currentValue = 1;
    EXPECT_TRUE (design.arpeggiatorRule->holds());
}

TEST_F (OrlanDesignFixture, SwitchesShowTheRateOfTheSyncMode)
{
    // Both switches come back as the same pointers on a second call, in the order arpeggiator then
    // LFO.
    const auto switches = design.getSwitches();
    EXPECT_EQ (switches, design.getSwitches());
    ASSERT_EQ (switches.size(), 2u);
    EXPECT_EQ (switches[0], design.arpeggiatorRateSwitch);
    EXPECT_EQ (switches[0]->parameterId, 24);
    // One entry per option of mode parameter 24 (Free, Sync, Beat in the table below). Free shows
    // the free rate 26, and both Sync and Beat show the sync rate 25.
    EXPECT_EQ (switches[0]->alternatives, (std::vector<std::vector<int>> { { 26 }, { 25 }, { 25 } }));
    EXPECT_EQ (switches[1], design.lfoRateSwitch);
    EXPECT_EQ (switches[1]->parameterId, 67);
    // For LFO mode 67 (Free, Beat, Trig), only Beat shows the sync rate 68, while Free and Trig
    // show the free rate 69.
    EXPECT_EQ (switches[1]->alternatives, (std::vector<std::vector<int>> { { 69 }, { 68 }, { 69 } }));
    for (auto* parameterSwitch : switches)
    {
        EXPECT_FALSE (parameterSwitch->dirty);
        EXPECT_EQ (parameterSwitch->currentValue, 0);
    }
}

namespace
{
// One expected descriptor. The index is the map key, parameterId is only the trace label, type is
// the container type number, and connector encodes the two connector flags.
struct ControlRow
{
    int index;
    const char* parameterId;
    int type;
    std::string label;
    std::vector<int> linked;
    std::vector<std::string> options;
    std::string connector; // "L", "R" or none
};
} // namespace

TEST_F (OrlanDesignFixture, ControlTableHasOneDescriptorPerControlledParameter)
{
    // Indices 47–49, 51–53, 58, 59 and 64 are missing here on purpose. They appear only as linked
    // ids of the two envelopes and the cutoff.
    const std::vector<ControlRow> expected {
        { 0, "Volume", 2, "VOLUME", {}, {}, "" },
        { 1, "Peak", 14, "", {}, {}, "" },
        { 2, "PitchBendRange", 2, "PITCH BEND", {}, {}, "" },
        { 3, "MasterDetune", 2, "DETUNE", {}, {}, "" },
        { 4, "Glide", 2, "GLIDE", {}, {}, "" },
        { 5, "Retrigger", 4, "RETRIG", {}, {}, "" },
        { 6, "VibratoSpeed", 2, "VIBRATO", {}, {}, "R" },
        { 7, "VibratoAmount", 2, "AMOUNT", {}, {}, "L" },
        { 8, "UnisonVoiceCount", 2, "VOICES", {}, {}, "" },
        { 9, "UnisonDetune", 2, "DETUNE", {}, {}, "" },
        { 10, "UnisonTarget", 16, "TARGET", {}, {}, "" },
        { 11, "ModWheelDestination1", 16, "MOD. WHEEL", {}, {}, "R" },
        { 12, "ModWheelAmount1", 2, "AMOUNT", {}, {}, "L" },
        { 13, "ModWheelDestination2", 16, "MOD. WHEEL", {}, {}, "R" },
        { 14, "ModWheelAmount2", 2, "AMOUNT", {}, {}, "L" },
        { 15, "PressureDestination1", 16, "PRESSURE", {}, {}, "R" },
        { 16, "PressureAmount1", 2, "AMOUNT", {}, {}, "L" },
        { 17, "PressureDestination2", 16, "PRESSURE", {}, {}, "R" },
        { 18, "PressureAmount2", 2, "AMOUNT", {}, {}, "L" },
        { 19, "SlideDestination1", 16, "SLIDE", {}, {}, "R" },
        { 20, "SlideAmount1", 2, "AMOUNT", {}, {}, "L" },
        { 21, "SlideDestination2", 16, "SLIDE", {}, {}, "R" },
        { 22, "SlideAmount2", 2, "AMOUNT", {}, {}, "L" },
        { 23, "ArpeggiatorState", 4, "STATE", {}, {}, "" },
        { 24, "ArpeggiatorSyncMode", 13, "MODE", {}, { "Free", "Sync", "Beat" }, "" },
        { 25, "ArpeggiatorSyncRate", 2, "RATE", {}, {}, "" },
        { 26, "ArpeggiatorFreeRate", 2, "RATE", {}, {}, "" },
        { 27, "ArpeggiatorPlayMode", 13, "MODE", {}, { "Normal", "Up", "Down", "Up/Down", "Random" }, "" },
        { 28, "ArpeggiatorGate", 2, "GATE", {}, {}, "" },
        { 29, "ArpeggiatorOctaveRange", 2, "OCTAVE", {}, {}, "" },
        { 30, "ArpeggiatorRepeat", 2, "REPEAT", {}, {}, "" },
        { 31, "Osc1SquareGain", 0, "SQUARE", {}, {}, "" },
        { 32, "Osc1TriangleGain", 0, "TRIANGLE", {}, {}, "" },
        { 33, "Osc1SawtoothGain", 0, "SAWTOOTH", {}, {}, "" },
        { 34, "Osc1NoiseGain", 0, "NOISE", {}, {}, "" },
        { 35, "Osc1Octave", 2, "OCTAVE", {}, {}, "" },
        { 36, "Osc1Fine", 2, "FINE", {}, {}, "" },
        { 37, "Osc1PulseWidth", 2, "PW", {}, {}, "" },
        { 38, "Osc2Waveform", 3, "WAVE", {}, { "waveform|sin|tri|saw|sqr|duty" }, "" },
        { 39, "Osc2Octave", 2, "OCTAVE", {}, {}, "" },
        { 40, "Osc2Fine", 2, "FINE", {}, {}, "" },
        { 41, "Osc2Gain", 0, "GAIN", {}, {}, "" },
        { 42, "FmWaveform", 3, "WAVE", {}, { "waveform|sin|tri|saw|sqr|duty" }, "" },
        { 43, "FmOctave", 2, "OCTAVE", {}, {}, "" },
        { 44, "FmDestination", 16, "TARGET", {}, {}, "" },
        { 45, "FmAmount", 0, "AMOUNT", {}, {}, "" },
        { 46, "AmpAttack", 24, "AMPLITUDE", { 47, 48, 49, 59 }, {}, "" },
        { 50, "EnvelopeAttack", 24, "ASSIGNABLE EG", { 51, 52, 53, 58 }, {}, "" },
        { 54, "EnvelopeDestination1", 16, "TARGET", {}, {}, "R" },
        { 55, "EnvelopeAmount1", 2, "AMOUNT", {}, {}, "L" },
        { 56, "EnvelopeDestination2", 16, "TARGET", {}, {}, "R" },
        { 57, "EnvelopeAmount2", 2, "AMOUNT", {}, {}, "L" },
        { 60, "FilterState", 4, "STATE", {}, {}, "" },
        { 61, "PreFilterDrive", 2, "DRIVE", {}, {}, "" },
        { 62, "FilterType", 13, "", {}, { "lowpass", "hipass", "bandpass", "notch" }, "" },
        { 63, "FilterCutoff", 11, "", { 64 }, {}, "" },
        { 65, "FilterKeyboard", 2, "KEYBOARD", {}, {}, "" },
        { 66, "DoubleFilter", 4, "", {}, { "x2", "x2" }, "" },
        { 67, "LfoSyncMode", 13, "MODE", {}, { "Free", "Beat", "Trig" }, "" },
        { 68, "LfoSyncRate", 2, "RATE", {}, {}, "" },
        { 69, "LfoFreeRate", 2, "RATE", {}, {}, "" },
        { 70, "LfoWaveform", 13, "SHAPE", {}, { "sin", "tri", "saw", "isaw", "sqr", "rand" }, "" },
        { 71, "LfoSyncOffset", 2, "OFFSET", {}, {}, "" },
        { 72, "LfoMeter", 14, "METER", {}, {}, "" },
        { 73, "LfoDestination1", 16, "TARGET", {}, {}, "R" },
        { 74, "LfoAmount1", 2, "AMOUNT", {}, {}, "L" },
        { 75, "LfoDestination2", 16, "TARGET", {}, {}, "R" },
        { 76, "LfoAmount2", 2, "AMOUNT", {}, {}, "L" },
    };

    const auto descriptors = design.getControlDescriptors();
    // Equal sizes plus a count of 1 for each expected index mean the table holds exactly these
    // keys and nothing else.
    ASSERT_EQ (descriptors.size(), expected.size());
    for (const auto& row : expected)
    {
        SCOPED_TRACE (row.parameterId);
        ASSERT_EQ (descriptors.count (row.index), 1u);
        const auto& descriptor = descriptors.at (row.index);
        EXPECT_EQ (descriptor.containerType, row.type);
        EXPECT_EQ (descriptor.label, row.label);
        EXPECT_EQ (descriptor.linkedParameterIds, row.linked);
        EXPECT_EQ (descriptor.options, row.options);
        // connectors is read as {left, right}. "L" gives {true, false}, "R" gives {false, true},
        // and an empty string gives both false.
        EXPECT_EQ (descriptor.connectors, (std::vector<bool> { row.connector == "L", row.connector == "R" }));
        EXPECT_TRUE (descriptor.values.empty());
        // Every descriptor starts with no values, opaque black, and no prebuilt container; only
        // the fields above differ.
        EXPECT_EQ (descriptor.colour, juce::Colour (0xff000000));
        EXPECT_EQ (descriptor.prebuiltContainer, nullptr);
    }

    // The linked parameters of the envelopes and the filter pad get no container of their own.
    for (int linkedOnly : { 47, 48, 49, 51, 52, 53, 58, 59, 64 })
        EXPECT_EQ (descriptors.count (linkedOnly), 0u) << linkedOnly;
}

TEST_F (OrlanDesignFixture, EveryCallBuildsAnIndependentControlTable)
{
    // The table comes back by value, so erasing from or relabelling this copy must leave the next
    // call's result untouched.
    auto first = design.getControlDescriptors();
    first.at (0).label = "CHANGED";
    first.erase (1);
    const auto second = design.getControlDescriptors();
    EXPECT_EQ (second.at (0).label, "VOLUME");
    EXPECT_EQ (second.count (1), 1u);
    // 68 entries again, so erasing key 1 in the copy removed nothing from the design's source of
    // descriptors.
    EXPECT_EQ (second.size(), 68u);
}
