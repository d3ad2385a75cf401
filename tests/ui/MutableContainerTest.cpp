/*
 * Checks a container that owns eight hidden controls bound to its first three parameters. Once
 * given a mode table, it lays out chosen controls in weighted cells, shows their values in the
 * mode's range and routes right clicks to the cell under the mouse. MutableFixture attaches a
 * container over mix, gain and depth, and show replaces the layout cells and refreshes. Without a
 * mode table, parameter changes and right clicks are dropped. The name and range a cell reports
 * come from its position in the mode table, while the parameter comes from the control placed
 * there.
 */
#include "ui/widgets/MutableContainer.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"

#include "engine/Parameter.h"
#include "ui/framework/KnobContainer.h"
#include "ui/framework/OnOffContainer.h"
#include "ui/framework/RadioContainer.h"
#include "ui/framework/SliderContainer.h"

namespace
{
using uitest::TestParameterList;

/** A mode table of one mode, "Volume", with two shown controls. */
struct ModeTableFixture
{
    // Among the fields, the tests read the minimum, the maximum, the unit and linkedCell.
    // linkedCell is −1 here, and one test sets it to 1.
    MutableModeRange percent { 0.0f, 0.0f, 100.0f, "%", nullptr, nullptr, -1 };
    MutableModeRange decibels { 0.0f, -24.0f, 24.0f, " dB", nullptr, nullptr, -1 };
    MutableModeCell amount { "AMOUNT", &percent };
    MutableModeCell level { "LEVEL", &decibels };
    // Cell 0 of the Volume mode is AMOUNT over 0 … 100 %, and cell 1 is LEVEL over −24 … 24 dB.
    MutableContainer::ModeTable table { { "Volume", { &amount, &level } } };
};

struct MutableFixture : testing::Test
{
    MutableFixture()
    {
        container.attach (processor.state);
        container.setBounds (0, 0, 120, 90);
    }

    // Replaces the layout cells with the given controls and weights, then refreshes so bounds and
    // texts can be checked straight away.
    void show (std::initializer_list<std::pair<UIContainer*, int>> shown)
    {
        container.cells.clear();

        for (auto [control, weight] : shown)
            container.cells.push_back (std::make_unique<MutableLayoutCell> (MutableLayoutCell { control, weight }));

        container.refreshFromParameter();
    }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    Parameter* a = processor.getEngineParameter (TestParameterList::mix);
    Parameter* b = processor.getEngineParameter (TestParameterList::gain);
    Parameter* c = processor.getEngineParameter (TestParameterList::depth);
    // Mix, gain and depth become the first, second and third parameters.
    MutableContainer container { { a, b, c }, "Mutable" };
    ModeTableFixture modes;
};

TEST_F (MutableFixture, MembersBindToTheFirstThreeParameters)
{
    // Two members follow the first parameter, four the second and two the third. All of them start
    // hidden and parented to the container.
    const std::vector<std::pair<UIContainer*, Parameter*>> bindings {
        { container.slider1.get(), a }, { container.knob1.get(), a },         { container.slider2.get(), b },
        { container.knob2.get(), b },   { container.scaleSelector.get(), b }, { container.switchControl.get(), b },
        { container.slider3.get(), c }, { container.knob3.get(), c },
    };

    for (size_t i = 0; i < bindings.size(); ++i)
    {
        EXPECT_EQ (bindings[i].first->parameter, bindings[i].second) << i;
        EXPECT_FALSE (bindings[i].first->isVisible()) << i;
        EXPECT_EQ (bindings[i].first->getParentComponent(), &container) << i;
    }

    EXPECT_TRUE (container.scaleSelector->normalisedValues);
    EXPECT_EQ (container.scaleSelector->buttons.size(), 3u);
    EXPECT_FALSE (container.showTitle);
    EXPECT_EQ (container.members.size(), 8u);
    ASSERT_EQ (container.parameters.size(), 3u);
    for (size_t i = 0; i < container.parameters.size(); ++i)
        EXPECT_TRUE (container.bindings[i].isBound()) << i;

    // A shorter list leaves the missing members unbound instead of failing.
    MutableContainer shortList ({ a }, "Short");
    shortList.attach (processor.state);
    EXPECT_EQ (shortList.slider3->parameter, nullptr);
}

TEST_F (MutableFixture, WithoutModeTableChangesAreDropped)
{
    processor.setPlainValue (TestParameterList::gain, 6.0f);
    container.refreshFromParameter();
    // The first refresh takes the gain change and, with no mode table, discards it, so the text
    // stays empty.
    container.refreshFromParameter(); // nothing is left to apply
    EXPECT_TRUE (container.slider2->sliderLookAndFeel.fixedText.isEmpty());

    uitest::RecordingDelegate delegate;
    container.delegate = &delegate;
    uitest::rightPress (container, { 10.0f, 10.0f });
    EXPECT_TRUE (delegate.calls.empty());
}

TEST_F (MutableFixture, CellsStackByWeightAndRightClickEditsTheCellUnderTheMouse)
{
    container.modeTable = &modes.table;
    // Weights 2 and 1 share 90 pixels as 60 and 30. cellAt returns the cell index, or 2, the cell
    // count, for a y past the last cell.
    show ({ { container.slider1.get(), 2 }, { container.knob2.get(), 1 } });
    EXPECT_EQ (container.slider1->getBounds(), juce::Rectangle<int> (0, 0, 120, 60));
    EXPECT_EQ (container.knob2->getBounds(), juce::Rectangle<int> (0, 60, 120, 30));
    EXPECT_EQ (container.cellAt (59.0f), 0u);
    EXPECT_EQ (container.cellAt (70.0f), 1u);
    EXPECT_EQ (container.cellAt (95.0f), 2u);

    uitest::RecordingDelegate delegate;
    container.delegate = &delegate;
    // y 70 lands in cell 1, so the entry carries LEVEL's name and −24 … 24 dB range, together with
    // knob2's parameter b.
    uitest::rightPress (container, { 10.0f, 70.0f });
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 1u);
    const auto& record = delegate.calls[0][0];
    EXPECT_EQ (record.displayName, "LEVEL");
    EXPECT_EQ (record.parameter, b);
    EXPECT_TRUE (record.customMapping);
    EXPECT_EQ (record.customMin, -24.0f);
    EXPECT_EQ (record.customMax, 24.0f);
    EXPECT_EQ (record.customUnit, " dB");

    // Below the last cell there is no entry.
    uitest::rightPress (container, { 10.0f, 95.0f });
    EXPECT_EQ (delegate.calls.size(), 1u);
}

TEST_F (MutableFixture, ValueTextShowsThePositionInTheModesRange)
{
    container.modeTable = &modes.table;
    show ({ { container.slider1.get(), 1 }, { container.knob2.get(), 1 } });

    // The listener hands over plain values: 25 % of the 0 ... 100 parameter is position 0.25.
    processor.setPlainValue (TestParameterList::mix, 25.0f);
    container.refreshFromParameter();
    // Position 0.25 in the percent range is 0 + 0.25 × 100, shown with one decimal and the unit.
    EXPECT_EQ (container.slider1->sliderLookAndFeel.fixedText, "25.0%");

    processor.setPlainValue (TestParameterList::gain, 12.0f); // position 0.75 of -24 ... 24
    container.refreshFromParameter();
    // 0.75 of LEVEL's −24 … 24 dB range is −24 + 0.75 × 48 = 12.0 dB.
    EXPECT_EQ (container.knob2->sliderLookAndFeel.fixedText, "12.0 dB");

    // valueText maps a position straight into the range: 0.5 of 0 … 100 with the unit gives 50.0%.
    EXPECT_EQ (MutableContainer::valueText (modes.percent, 0.5f), "50.0%");
}

TEST_F (MutableFixture, LinkedCellIsInactiveWhileTheParameterIsZero)
{
    // The first cell's parameter, mix, controls cell 1: at 0 the control there turns inactive, and
    // at 40 it turns back.
    modes.percent.linkedCell = 1;
    container.modeTable = &modes.table;
    show ({ { container.slider1.get(), 1 }, { container.knob2.get(), 1 } });

    processor.setPlainValue (TestParameterList::mix, 0.0f);
    container.refreshFromParameter();
    EXPECT_TRUE (container.knob2->inactive);
    processor.setPlainValue (TestParameterList::mix, 40.0f);
    container.refreshFromParameter();
    EXPECT_FALSE (container.knob2->inactive);
}

TEST_F (MutableFixture, CellsAddressTheirControlsOwnParameter)
{
    // The third parameter's slider shown in the first cell: its changes and its control editor
    // concern that parameter, not the first one.
    container.modeTable = &modes.table;
    show ({ { container.slider3.get(), 1 }, { container.slider1.get(), 1 } });

    // Depth at 0.5 appears on slider3 in cell 0's percent range as 50.0%. slider1, in cell 1, has
    // no change to show.
    processor.setPlainValue (TestParameterList::depth, 0.5f);
    container.refreshFromParameter();
    EXPECT_EQ (container.slider3->sliderLookAndFeel.fixedText, "50.0%");
    EXPECT_TRUE (container.slider1->sliderLookAndFeel.fixedText.isEmpty());

    uitest::RecordingDelegate delegate;
    container.delegate = &delegate;
    // y 10 lands in cell 0, so the name is AMOUNT but the parameter is depth, the one slider3 is
    // bound to.
    uitest::rightPress (container, { 10.0f, 10.0f });
    ASSERT_EQ (delegate.calls.size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].parameter, c);
    EXPECT_EQ (delegate.calls[0][0].displayName, "AMOUNT");
}
} // namespace
