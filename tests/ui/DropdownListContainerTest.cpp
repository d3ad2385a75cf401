/*
 * Tests a dropdown bound to one choice parameter, made of a combo box, a label for the current
 * item and previous and next arrows that step with wrap-around. Items are the option names split
 * into words, or the parameter's own index texts when it supplies textFromIndex. A write reaches
 * the parameter at once as one host gesture and one undo step. The label and selection follow only
 * on refreshFromParameter, and a refresh that finds the same value repaints nothing. Layout at
 * fixed metrics and the accent, per-item and inactive colours are checked too.
 */
#include "ui/framework/DropdownListContainer.h"

#include "engine/Parameter.h"
#include "ui/support/RepaintCounter.h"
#include "ui/support/TestProcessor.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

using Id = uitest::TestParameterList;

namespace
{
const juce::Colour accent { 0xff00b8f8 };

// Walks the root popup menu in order, so tests see the colours the menu will actually draw.
std::vector<juce::Colour> itemColours (juce::ComboBox& box)
{
    std::vector<juce::Colour> colours;
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
        colours.push_back (it.getItem().colour);
    return colours;
}

/** A dropdown of four options bound to the test processor's 0 ... 5 choice "LfoShape", at the
    metrics of a 360-pixel editor (line 1.5, font 20, title strip 24).
*/
class DropdownListContainerTest : public ::testing::Test
{
protected:
    DropdownListContainerTest()
    {
        dropdown.setBounds (0, 0, 200, 50);
        dropdown.attach (processor.state);
        dropdown.refreshFromParameter();
    }

    void setHostValue (float plainValue)
    {
        // Converts the plain index to 0..1 and notifies the host, as automation would, without
        // touching the dropdown.
        auto* p = processor.getHostParameter (Id::shape);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    void click (juce::Component& button, bool rightButton)
    {
        // A press and a release at the centre, with the same button flag, make one complete click.
        const auto centre = button.getLocalBounds().getCentre().toFloat();
        button.mouseDown (uitest::makePress (button, centre, rightButton));
        button.mouseUp (uitest::makePress (button, centre, rightButton));
    }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    DropdownListContainer dropdown {
        processor.get (Id::shape), "shape", { "Sine", "Triangle", "SawUp", "Square" }, {}
    };
};
} // namespace

TEST (DropdownListContainerItems, OptionsAreSpacedIntoWordsAndIndexTextsKeptAsTheyAre)
{
    struct Case
    {
        const char* option;
        const char* shown;
    };

    // A space goes before each capital after the first, so an all-capital name splits letter by
    // letter. Digits stay attached, and text without capitals is kept as it is.
    const std::array<Case, 6> cases { {
        { "EnvelopeAmount1", "Envelope Amount1" },
        { "VibratoAmount", "Vibrato Amount" },
        { "FilterCutoff", "Filter Cutoff" },
        { "LFO", "L F O" },
        { "none", "none" },
        { "", "" },
    } };

    for (const auto& c : cases)
        EXPECT_EQ (DropdownListContainer::spaceWords (c.option), c.shown) << c.option;

    Parameter named (0, "Pattern", 1.0f, 3.0f, 1.0f, {}, 1.0f);
    // With index texts present, the items come from indices 1, 2 and 3, and the passed option list
    // is ignored.
    named.textFromIndex = [] (int i) { return std::string ("PatternNo") + std::to_string (i); };
    DropdownListContainer fromIndex (&named, "pattern", { "Ignored" }, {});
    EXPECT_EQ (fromIndex.items, juce::StringArray ({ "PatternNo1", "PatternNo2", "PatternNo3" }));
    EXPECT_EQ (fromIndex.comboBox.getNumItems(), 3);
    EXPECT_EQ (fromIndex.comboBox.getItemText (0), "PatternNo1");
}

TEST_F (DropdownListContainerTest, ArrowsStepAndWrapEachClickOneUndoStep)
{
    setHostValue (2.0f);
    dropdown.refreshFromParameter();
    ASSERT_EQ (dropdown.label.getText(), "Saw Up");

    struct Step
    {
        const char* what;
        juce::Button* button;
        float written;
    };

    // From the third of four items, next writes 3 and then wraps to 0. Previous from 0 wraps to 3
    // and then writes 2.
    const std::array<Step, 4> steps { {
        { "next from the third", &dropdown.nextButton, 3.0f },
        { "next from the last wraps", &dropdown.nextButton, 0.0f },
        { "previous from the first wraps", &dropdown.previousButton, 3.0f },
        { "previous", &dropdown.previousButton, 2.0f },
    } };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        const auto undoSteps = processor.getUndoStepCount();
        click (*s.button, false);
        EXPECT_FLOAT_EQ (processor.getPlainValue (Id::shape), s.written);
        EXPECT_EQ (processor.getUndoStepCount(), undoSteps + 1);

        // What is shown follows the parameter at the next refresh.
        dropdown.refreshFromParameter();
        // items is indexed by the written value, which here is always 0 to 3.
        EXPECT_EQ (dropdown.label.getText(), dropdown.items[static_cast<int> (s.written)]);
    }

    // The right button belongs to the control editor.
    click (dropdown.nextButton, true);
    // The value is still 2, left by the last step.
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::shape), 2.0f);
}

TEST_F (DropdownListContainerTest, PickingTheShownItemWritesNothing)
{
    setHostValue (1.0f);
    dropdown.refreshFromParameter();
    // Selection ids are the index plus one: value 1 is id 2, and id 0 means nothing is selected.
    ASSERT_EQ (dropdown.comboBox.getSelectedId(), 2);
    juce::AudioProcessorParameter& host = *processor.getHostParameter (Id::shape);
    uitest::HostGestureCounter counter (host);
    const auto undoSteps = processor.getUndoStepCount();

    // Reselecting the shown id sends no value change and adds no undo step.
    dropdown.comboBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (counter.valueChanges, 0);
    EXPECT_EQ (processor.getUndoStepCount(), undoSteps);

    // Id 4 writes 3 inside one begin and end gesture pair.
    dropdown.comboBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::shape), 3.0f);
    EXPECT_EQ (counter.gestureStarts, 1);
    EXPECT_EQ (counter.gestureEnds, 1);
    EXPECT_EQ (processor.getUndoStepCount(), undoSteps + 1);
}

TEST_F (DropdownListContainerTest, AValueWithoutAnItemShowsNothing)
{
    // Value 5 is inside the parameter's range but past the four items.
    setHostValue (5.0f);
    dropdown.refreshFromParameter();
    EXPECT_EQ (dropdown.label.getText(), "");
    EXPECT_EQ (dropdown.comboBox.getSelectedId(), 0);

    // The arrows step from the nearest end.
    click (dropdown.nextButton, false);
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::shape), 0.0f);
}

TEST_F (DropdownListContainerTest, HostChangesOnAnotherThreadWaitForTheRefresh)
{
    setHostValue (0.0f);
    dropdown.refreshFromParameter();

    // The thread only writes the parameter, and its last write is 99 % 4 = 3, Square.
    std::thread automation (
        [this]
        {
            for (int i = 0; i < 100; ++i)
                setHostValue (static_cast<float> (i % 4));
        });
    automation.join();

    EXPECT_EQ (dropdown.label.getText(), "Sine");
    dropdown.refreshFromParameter();
    EXPECT_EQ (dropdown.label.getText(), "Square");
}

TEST_F (DropdownListContainerTest, AnUnchangedParameterRepaintsNothing)
{
    // Counting starts after the fixture's own refresh.
    auto& counter = uitest::RepaintCounter::install (dropdown);
    dropdown.refreshFromParameter();
    EXPECT_EQ (counter.count, 0);

    setHostValue (3.0f);
    dropdown.refreshFromParameter();
    EXPECT_GT (counter.count, 0);

    counter.count = 0;
    for (int tick = 0; tick < 10; ++tick)
        dropdown.refreshFromParameter();
    EXPECT_EQ (counter.count, 0);

    // The same value written again by the host shows nothing new either.
    setHostValue (3.0f);
    // Repeating the held value gives the refresh nothing new to draw.
    dropdown.refreshFromParameter();
    EXPECT_EQ (counter.count, 0);
}

TEST_F (DropdownListContainerTest, LayoutLeavesRoomForTheArrowsUnlessHidden)
{
    // Title 24, so h0 = 26; arrow width min (27, 20.8, 50); gap 3.
    EXPECT_EQ (dropdown.previousButton.getBounds(), juce::Rectangle<int> (3, 24, 20, 26));
    EXPECT_EQ (dropdown.nextButton.getBounds(), juce::Rectangle<int> (179, 24, 20, 26));
    EXPECT_EQ (dropdown.label.getBounds(), juce::Rectangle<int> (23, 24, 152, 23));
    EXPECT_EQ (dropdown.comboBox.getBounds(), juce::Rectangle<int> (0, 24, 200, 26));

    // Without arrows, the label spans x 3 to 197, the width less a 3-pixel gap on each side. The
    // combo box keeps all 200 pixels.
    dropdown.arrowsShown = false;
    dropdown.previousButton.setVisible (false);
    dropdown.nextButton.setVisible (false);
    dropdown.resized();
    EXPECT_EQ (dropdown.label.getBounds(), juce::Rectangle<int> (3, 24, 194, 23));
    EXPECT_EQ (dropdown.comboBox.getBounds(), juce::Rectangle<int> (0, 24, 200, 26));
}

TEST_F (DropdownListContainerTest, InactiveShowsTextAndArrowsAtReducedAlpha)
{
    const juce::Colour section { 0xffe06020 };
    dropdown.setAccentColour (section);
    EXPECT_EQ (itemColours (dropdown.comboBox), std::vector<juce::Colour> (4, section));

    dropdown.setInactive (true);
    // The inactive colour is the accent at alpha 0x66, set on the label text, the menu and both
    // arrows, and it marks the dropdown dirty.
    const auto dim = section.withAlpha (static_cast<juce::uint8> (0x66));
    EXPECT_TRUE (dropdown.dirty);
    EXPECT_EQ (dropdown.label.findColour (juce::Label::textColourId), dim);
    EXPECT_EQ (dropdown.comboLookAndFeel.menuColour, dim);
    EXPECT_EQ (dropdown.previousButton.colour, dim);
    EXPECT_EQ (dropdown.nextButton.colour, dim);

    // The arrow lies over its shadow: drawn opaque it hides it, drawn dim it lets it through.
    const auto arrow = dropdown.nextButton.getBounds().getCentre();
    auto image = uitest::render (dropdown);
    uitest::writePngIfAsked (image, "dropdown-inactive");
    // A dim arrow blends with the shadow under it, so the pixel's alpha falls between 0x66 and
    // opaque and its red below the accent's.
    const auto dimPixel = image.getPixelAt (arrow.x, arrow.y);
    EXPECT_GT (dimPixel.getAlpha(), 0x66);
    EXPECT_LT (dimPixel.getAlpha(), 0xff);
    EXPECT_LT (dimPixel.getRed(), section.getRed());

    dropdown.setInactive (false);
    EXPECT_EQ (dropdown.label.findColour (juce::Label::textColourId), section);
    image = uitest::render (dropdown);
    uitest::writePngIfAsked (image, "dropdown-active");
    EXPECT_TRUE (uitest::pixelIs (image, arrow.x, arrow.y, section));
}

TEST_F (DropdownListContainerTest, ItemColoursSurviveAccentChanges)
{
    const std::vector<juce::Colour> colours { juce::Colours::red, juce::Colours::green, juce::Colours::blue,
                                              juce::Colours::yellow };
    setHostValue (1.0f);
    dropdown.refreshFromParameter();
    // Per-item colours set colouredItems and keep the selection at id 2.
    dropdown.setItemColours (colours);
    EXPECT_TRUE (dropdown.colouredItems);
    EXPECT_EQ (itemColours (dropdown.comboBox), colours);
    EXPECT_EQ (dropdown.comboBox.getSelectedId(), 2);

    // Accent changes recolour the items only while no per-item colours are set.
    dropdown.setAccentColour (juce::Colour (0xff123456));
    EXPECT_EQ (itemColours (dropdown.comboBox), colours);

    // Colours given at construction colour the items the same way.
    DropdownListContainer coloured (processor.get (Id::shape), "shape", { "A", "B", "C", "D" }, colours);
    EXPECT_TRUE (coloured.colouredItems);
    EXPECT_EQ (itemColours (coloured.comboBox), colours);
}

TEST (DropdownListContainerDisplay, ADisplayValueIsNotListenedToAndShowsItsFirstItem)
{
    uitest::TestProcessor processor;
    DropdownListContainer dropdown (processor.get (Id::peak), "peak", { "First", "Second" }, {});
    // The peak parameter is not taken as a choice parameter. choiceParameter stays null, and a
    // refresh shows the first item.
    EXPECT_EQ (dropdown.choiceParameter, nullptr);
    dropdown.attach (processor.state);
    dropdown.refreshFromParameter();
    EXPECT_EQ (dropdown.label.getText(), "First");
}
