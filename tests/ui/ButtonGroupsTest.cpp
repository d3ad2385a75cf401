/*
 * Tests the grid that places on/off switches inside a titled group, and the two group containers
 * built on it: one switch per bit of a flags parameter, and one switch per listed parameter. The
 * static layoutGrid is checked on its own against hand-worked rectangles. The fixture builds
 * groups against a test processor, sets the parameter by plain value, and reads the switches back
 * through refreshFromParameter. Bit tests attach the group to the processor state before clicking
 * or toggling, because an unattached header click changes nothing.
 */
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"
#include "ui/widgets/BitFlagsContainer.h"
#include "ui/widgets/BitFlagsGroupContainer.h"
#include "ui/widgets/OnOffGroupContainer.h"

#include "engine/Parameter.h"

namespace
{
using uitest::TestParameterList;
using Cell = OnOffGroupContainerBase::Cell;

TEST (ButtonGroupGrid, LaysOutTwoAndThreeColumns)
{
    // An area of 200 × 120 at (10, 30) with a gap of 4: cells start half a gap in.
    const juce::Rectangle<float> area (10.0f, 30.0f, 200.0f, 120.0f);

    struct Case
    {
        // In every case with cellCount 0, all cells are visible. Cells beyond a non-zero cellCount
        // are returned but hidden.
        size_t cells, cellCount, columns;
        // Holds one bounds and one visibility flag for each cell that layoutGrid returns, in
        // order.
        std::vector<Cell> expected;
    };

    const Case cases[] = {
        // Three cells in two columns: the third spans the row.
        { 3, 0, 2, { { { 12, 32, 96, 56 }, true }, { { 112, 32, 96, 56 }, true }, { { 12, 92, 196, 56 }, true } } },
        // Four cells: two rows of one-column cells.
        { 4,
          0,
          2,
          { { { 12, 32, 96, 56 }, true },
            { { 112, 32, 96, 56 }, true },
            { { 12, 92, 96, 56 }, true },
            { { 112, 92, 96, 56 }, true } } },
        // Three wanted of four: the third spans the row, the fourth is hidden.
        { 4,
          3,
          2,
          { { { 12, 32, 96, 56 }, true },
            { { 112, 32, 96, 56 }, true },
            { { 12, 92, 196, 56 }, true },
            { { 112, 92, 96, 56 }, false } } },
        // Five cells in three columns: the last spans the two columns left in its row, not three.
        { 5,
          0,
          3,
          { { { 12, 32, 62, 56 }, true },
            { { 78, 32, 62, 56 }, true },
            { { 145, 32, 62, 56 }, true },
            { { 12, 92, 62, 56 }, true },
            { { 78, 92, 129, 56 }, true } } },
        // Six cells in three columns fill both rows.
        { 6,
          0,
          3,
          { { { 12, 32, 62, 56 }, true },
            { { 78, 32, 62, 56 }, true },
            { { 145, 32, 62, 56 }, true },
            { { 12, 92, 62, 56 }, true },
            { { 78, 92, 62, 56 }, true },
            { { 145, 92, 62, 56 }, true } } },
        // Fewer cells than columns: one row of that many columns.
        { 1, 0, 3, { { { 12, 32, 196, 116 }, true } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.cells << " cells, " << c.cellCount << " wanted, " << c.columns
                                         << " columns");
        // The gap of 4 is the spacing between cells. Half of it is also left at each outer edge,
        // which is why the first cell sits at 12, 32 rather than 10, 30.
        const auto grid = OnOffGroupContainerBase::layoutGrid (c.cells, c.cellCount, c.columns, area, 4.0f);
        ASSERT_EQ (grid.size(), c.expected.size());

        for (size_t i = 0; i < grid.size(); ++i)
        {
            EXPECT_EQ (grid[i].bounds, c.expected[i].bounds) << i;
            EXPECT_EQ (grid[i].visible, c.expected[i].visible) << i;
            // Even after the float positions become integers, no cell may reach past the area's
            // right edge at 210.
            EXPECT_LE (grid[i].bounds.getRight(), static_cast<int> (area.getRight())) << i;
        }
    }
}

TEST (ButtonGroupGrid, NoCellsOrNoColumnsPlaceNothing)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, 100.0f, 100.0f);
    // Zero cells gives an empty result, whatever the column count.
    EXPECT_TRUE (OnOffGroupContainerBase::layoutGrid (0, 0, 2, area, 4.0f).empty());

    // With zero columns the cells may still be returned, but none may be shown or take space. If
    // none are returned, the loop passes without checking anything.
    for (const auto& cell : OnOffGroupContainerBase::layoutGrid (3, 0, 0, area, 4.0f))
    {
        EXPECT_FALSE (cell.visible);
        EXPECT_TRUE (cell.bounds.isEmpty());
    }
}

struct ButtonGroupFixture : testing::Test
{

    // Refreshes first so that each button shows the parameter's current value, then reads every
    // child's toggle state in child order. Each child must be an OnOffContainer, because the
    // reference dynamic_cast throws std::bad_cast otherwise.
    std::vector<bool> shownStates (OnOffGroupContainerBase& group)
    {
        group.refreshFromParameter();
        std::vector<bool> states;

        for (auto& child : group.children)
            states.push_back (dynamic_cast<OnOffContainer&> (*child).button.getToggleState());

        return states;
    }

    // Fixes the UI metrics for the lifetime of each test, so that sizes and margins do not depend
    // on the host.
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
};

TEST_F (ButtonGroupFixture, OneSwitchPerBitWithItsLabel)
{
    struct Case
    {
        float maximum;
        int bits;
    };

    // The cases with a maximum of 0 or −3 show that a maximum that is not positive yields no bits
    // at all.
    for (auto c : { Case { 7.0f, 3 }, Case { 6.0f, 2 }, Case { 1.0f, 1 }, Case { 255.0f, 8 }, Case { 0.0f, 0 },
                    Case { -3.0f, 0 } })
    {
        SCOPED_TRACE (c.maximum);
        EXPECT_EQ (BitFlagsGroupContainer::bitCount (c.maximum), c.bits);
    }

    // The flags parameter's range gives three switches, so the fourth label, "D", gets no switch.
    BitFlagsGroupContainer group (processor.getEngineParameter (TestParameterList::flags), "Flags",
                                  { "A", "B", "C", "D" });
    ASSERT_EQ (group.children.size(), 3u);
    const std::vector<std::string> labels { "A", "B", "C" };

    for (size_t i = 0; i < 3; ++i)
    {
        auto& bit = dynamic_cast<BitFlagsContainer&> (*group.children[i]);
        // Switch i owns bit i, lowest bit first: masks 1, 2 and 4.
        EXPECT_EQ (bit.mask, 1 << i);
        EXPECT_EQ (bit.buttonLookAndFeel.onText, juce::String (labels[i]));
        EXPECT_EQ (bit.buttonLookAndFeel.offText, juce::String (labels[i]));
        EXPECT_FALSE (bit.showTitle);
        // Inside a group a switch has no title of its own and no margin on any side.
        EXPECT_FALSE (bit.leftMargin || bit.rightMargin || bit.topMargin || bit.bottomMargin);
    }

    // A bit without a label keeps the switch's own texts.
    BitFlagsGroupContainer unlabelled (processor.getEngineParameter (TestParameterList::flags), "Flags", { "A" });
    // The third switch has no label, so it keeps the default "ON" text.
    EXPECT_EQ (dynamic_cast<OnOffContainer&> (*unlabelled.children[2]).buttonLookAndFeel.onText, "ON");
}

TEST_F (ButtonGroupFixture, BitSwitchesShowAndToggleTheirBit)
{
    BitFlagsGroupContainer group (processor.getEngineParameter (TestParameterList::flags), "Flags", { "1", "2", "4" });
    group.attach (processor.state);

    // 5 is binary 101, so bits 0 and 2 are on.
    processor.setPlainValue (TestParameterList::flags, 5.0f);
    EXPECT_EQ (shownStates (group), (std::vector<bool> { true, false, true }));

    // 5.6 rounds to 6 in the listener.
    for (auto& child : group.children)
        dynamic_cast<BitFlagsContainer&> (*child).binding.parameterChanged ("Flags", 5.6f);

    EXPECT_EQ (shownStates (group), (std::vector<bool> { false, true, true }));

    auto& second = dynamic_cast<BitFlagsContainer&> (*group.children[1]);
    processor.setPlainValue (TestParameterList::flags, 7.0f);
    // Refreshing here makes every switch show 7 (binary 111). That matters because toggle()
    // chooses between clearing and setting the bit from what the switch shows: clearing mask 2
    // gives 5, and setting it again gives 7.
    shownStates (group);
    second.toggle(); // shows on: clears its bit
    EXPECT_EQ (processor.getPlainValue (TestParameterList::flags), 5.0f);
    shownStates (group);
    second.toggle(); // shows off: sets it
    EXPECT_EQ (processor.getPlainValue (TestParameterList::flags), 7.0f);
}

TEST_F (ButtonGroupFixture, HeaderButtonSwitchesAllBitsOnOrOff)
{
    BitFlagsGroupContainer group (processor.getEngineParameter (TestParameterList::flags), "Flags", {});
    // buttonClicked is the group's header button handler, and the argument is not used here.
    group.buttonClicked (nullptr); // not attached: nothing happens
    EXPECT_EQ (processor.getPlainValue (TestParameterList::flags), 0.0f);
    group.attach (processor.state);

    struct Case
    {
        float before, after;
    };

    // The header turns every bit off only when every bit is on (7 → 0). With some bits set (3) or
    // none (0), it sets all three (→ 7).
    for (auto c : { Case { 7.0f, 0.0f }, Case { 3.0f, 7.0f }, Case { 0.0f, 7.0f } })
    {
        SCOPED_TRACE (c.before);
        processor.setPlainValue (TestParameterList::flags, c.before);
        group.buttonClicked (nullptr);
        EXPECT_EQ (processor.getPlainValue (TestParameterList::flags), c.after);
    }
}

TEST_F (ButtonGroupFixture, OnOffGroupLabelsAndLayout)
{
    // The same parameter appears twice, and only the first switch has a label.
    OnOffGroupContainer group ({ processor.getEngineParameter (TestParameterList::enable),
                                 processor.getEngineParameter (TestParameterList::highEnable),
                                 processor.getEngineParameter (TestParameterList::enable) },
                               "Switches", { "LP" });
    ASSERT_EQ (group.children.size(), 3u);
    auto& first = dynamic_cast<OnOffContainer&> (*group.children[0]);
    auto& second = dynamic_cast<OnOffContainer&> (*group.children[1]);
    EXPECT_EQ (first.buttonLookAndFeel.onText, "LP");
    EXPECT_EQ (first.buttonLookAndFeel.offText, "LP");
    EXPECT_EQ (second.buttonLookAndFeel.onText, "ON");
    EXPECT_EQ (second.buttonLookAndFeel.offText, "OFF");
    // The group's own parameter is the first one in its list.
    EXPECT_EQ (group.parameter, processor.get (TestParameterList::enable));

    group.setBounds (0, 0, 200, 150);
    const auto m = getScaledMargin();
    // The switch area is the group's bounds less one margin on each side, below the title plus two
    // margins, with two more margins taken off the height. The margin is also the gap between
    // cells.
    const juce::Rectangle<float> area (m, 2.0f * m + group.titleHeight, 200.0f - 2.0f * m,
                                       150.0f - 4.0f * m - group.titleHeight);
    // Three switches in two columns, so the third spans the second row.
    const auto grid = OnOffGroupContainerBase::layoutGrid (3, 0, 2, area, m);

    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (group.children[i]->getBounds(), grid[i].bounds) << i;

    // Colour and inactive state reach every switch.
    group.setAccentColour (juce::Colour (0xffff6759));
    group.setInactive (true);

    for (auto& child : group.children)
    {
        EXPECT_EQ (child->accentColour, juce::Colour (0xffff6759));
        EXPECT_TRUE (child->inactive);
    }

    // A right click opens the control editor for the group's first parameter only.
    uitest::RecordingDelegate delegate;
    group.delegate = &delegate;
    // The press reaches the delegate as one call holding one entry.
    uitest::rightPress (group, { 150.0f, 100.0f });
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].parameter, processor.getEngineParameter (TestParameterList::enable));
}
} // namespace
