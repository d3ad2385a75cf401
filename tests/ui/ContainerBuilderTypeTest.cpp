/*
 * Checks how ContainerBuilder and the EditorHelpers functions sort parameters by kind. It covers
 * type codes that give no container, the casts that tell engine Parameters from UI-only ones, and
 * the filter sorter that spreads parameters over two slots by display kind. Each test builds its
 * own TestProcessor or local Parameters, so the tests share no state and can run in any order.
 */
#include "ui/framework/ContainerBuilder.h"
#include "ui/framework/FilterParameters.h"
#include "ui/support/TestProcessor.h"

#include "engine/Parameter.h"

#include <gtest/gtest.h>

#include <memory>

using Id = uitest::TestParameterList;

TEST (ContainerBuilderTypes, CodesOutsideTheTableGiveNoContainer)
{
    uitest::TestProcessor processor;
    ContainerBuilder builder;

    // The codes cover negative, small and large values; the streamed type names the code that
    // failed.
    for (auto type : { -1, -100, 33, 1000 })
        EXPECT_EQ (builder.build (processor.get (Id::mix), "Mix", type, {}, {}, {}), nullptr) << type;
}

TEST (ContainerBuilderTypes, CastsYieldNullForTheOtherKind)
{
    uitest::TestProcessor processor;
    // asParameter gives the engine Parameter behind mix but null for peak, and asParameterUI does
    // the reverse. asParameters keeps each input's position, so peak becomes a nullptr in the
    // first slot rather than being dropped.
    EXPECT_EQ (EditorHelpers::asParameter (processor.get (Id::mix)), processor.getEngineParameter (Id::mix));
    EXPECT_EQ (EditorHelpers::asParameter (processor.get (Id::peak)), nullptr);
    EXPECT_NE (EditorHelpers::asParameterUI (processor.get (Id::peak)), nullptr);
    EXPECT_EQ (EditorHelpers::asParameterUI (processor.get (Id::mix)), nullptr);
    EXPECT_EQ (EditorHelpers::asParameter (nullptr), nullptr);
    EXPECT_EQ (EditorHelpers::asParameters ({ processor.get (Id::peak), processor.get (Id::mix) }),
               (std::vector<Parameter*> { nullptr, processor.getEngineParameter (Id::mix) }));
}

// The double filter's slots, filled by display kind in order.
TEST (ContainerBuilderTypes, FilterParameterSorting)
{
    // Each parameter has a 0 to 1 range and only its id, name and display kind differ, so sorting
    // can depend only on kind and name.
    const auto make = [] (int id, const char* name, DisplayKind kind)
    { return std::make_unique<Parameter> (id, name, ParameterRange (0, 1, kind, {}, 1), 0.0f, 0); };
    const auto cutoff1 = make (0, "Cutoff1", DisplayKind::frequency);
    const auto cutoff2 = make (1, "Cutoff2", DisplayKind::frequency);
    const auto cutoff3 = make (2, "Cutoff3", DisplayKind::frequency);
    const auto res = make (3, "FilterRes", DisplayKind::decibels);
    const auto resonance = make (4, "FilterResonance2", DisplayKind::decibels);
    const auto lowerRes = make (5, "filterres", DisplayKind::decibels); // "Res" is case-sensitive: a gain
    const auto gain = make (6, "Gain", DisplayKind::decibels);
    const auto on1 = make (7, "On1", DisplayKind::onOff);
    const auto on2 = make (8, "On2", DisplayKind::onOff);
    const auto mix = make (9, "Mix", DisplayKind::percent);

    struct Case
    {
        const char* what;
        std::vector<Parameter*> in;
        FilterParameters first, second;
    };

    // First case traced: cutoff1 takes first.cutoff, and res (decibels, name with "Res") takes
    // first.resonance. cutoff2 finds first.cutoff taken and goes to second.cutoff, and gain takes
    // first.gain. In the second case the percent mix and the third cutoff find no slot, and on1
    // and on2 fill the two enable slots in order.
    const Case cases[] = {
        { "two cutoffs, a resonance and a gain",
          { cutoff1.get(), res.get(), cutoff2.get(), gain.get() },
          { cutoff1.get(), res.get(), gain.get(), nullptr },
          { cutoff2.get(), nullptr, nullptr, nullptr } },
        { "a third of a kind and other kinds are left out; nulls are skipped",
          { nullptr, cutoff1.get(), mix.get(), cutoff2.get(), cutoff3.get(), on1.get(), on2.get() },
          { cutoff1.get(), nullptr, nullptr, on1.get() },
          { cutoff2.get(), nullptr, nullptr, on2.get() } },
        { "both resonances and a lower-case one as gain",
          { resonance.get(), lowerRes.get(), res.get() },
          { nullptr, resonance.get(), lowerRes.get(), nullptr },
          { nullptr, res.get(), nullptr, nullptr } },
        { "nothing", {}, {}, {} },
    };

    // Compares all four slots by pointer, so a parameter in the wrong slot or a missing nullptr
    // fails.
    const auto same = [] (const FilterParameters& a, const FilterParameters& b)
    { return a.cutoff == b.cutoff && a.resonance == b.resonance && a.gain == b.gain && a.enable == b.enable; };

    for (const auto& c : cases)
    {
        // The sorter returns both filters at once, unpacked here into the first and second slot
        // sets.
        const auto [first, second] = EditorHelpers::sortFilterParameters (c.in);
        EXPECT_TRUE (same (first, c.first)) << c.what;
        EXPECT_TRUE (same (second, c.second)) << c.what;
    }
}
