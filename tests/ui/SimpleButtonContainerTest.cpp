/*
 * Checks SimpleButtonContainer through a fixture that sets up scaled metrics, a test processor and
 * a button bound to the enable parameter. The tests check that a click reaches only the delegate
 * and writes no parameter or undo step, that the button fills the margins under a hidden title,
 * and that colour and inactive state reach the look-and-feel and the pixels.
 */
#include "ui/widgets/SimpleButtonContainer.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"

#include "engine/Parameter.h"

namespace
{
using uitest::TestParameterList;

// Records every sender passed to buttonClicked, so a test can count clicks and check who sent each
// one.
struct ClickCounter : SimpleButtonContainerDelegate
{
    void buttonClicked (SimpleButtonContainer* sender) override { senders.push_back (sender); }

    std::vector<SimpleButtonContainer*> senders;
};

// Members are built in declaration order, so metrics and processor exist before the button reads a
// parameter from the processor.
struct SimpleButtonFixture : testing::Test
{
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    SimpleButtonContainer button { processor.getEngineParameter (TestParameterList::enable), "Reset all" };
};

TEST_F (SimpleButtonFixture, ClickGoesToTheDelegateOnlyAndWritesNothing)
{
    button.attach (processor.state);
    // With no delegate set, a click has nothing to call and must do nothing.
    button.button->onClick(); // no delegate: nothing happens

    ClickCounter counter;
    button.delegate = &counter;
    button.button->onClick();

    ASSERT_EQ (counter.senders.size(), 1u);
    EXPECT_EQ (counter.senders[0], &button);
    EXPECT_EQ (processor.getUndoStepCount(), 0);
    // Enable keeps its plain value 1.0, so the click wrote nothing.
    EXPECT_EQ (processor.getPlainValue (TestParameterList::enable), 1.0f);
}

TEST_F (SimpleButtonFixture, ButtonFillsTheMarginsUnderAHiddenTitle)
{
    button.setBounds (0, 0, 120, 50);
    EXPECT_FALSE (button.showTitle);
    EXPECT_FALSE (button.titleLabel->isVisible());
    EXPECT_EQ (button.button->getButtonText(), "Reset all"); // as given, not upper-cased

    const auto m = getScaledMargin();
    // With margin m: x = m, y = 2m, width 120 − 2m, height 50 − 4m, so top and bottom each take
    // twice the side margin.
    EXPECT_EQ (button.button->getBounds(),
               juce::Rectangle<int> (static_cast<int> (m), static_cast<int> (2.0f * m),
                                     static_cast<int> (120.0f - 2.0f * m), static_cast<int> (50.0f - 4.0f * m)));
}

TEST_F (SimpleButtonFixture, ColourAndInactiveReachTheLookAndFeel)
{
    button.setBounds (0, 0, 120, 50);
    const juce::Colour orange (0xffffa600);
    button.setAccentColour (orange);
    EXPECT_EQ (button.lookAndFeel.accentColour, orange);

    auto centre = [this]
    {
        const auto image = uitest::render (button);
        return image.getPixelAt (60, 10);
    };
    EXPECT_EQ (centre(), orange);

    button.setInactive (true);
    EXPECT_TRUE (button.lookAndFeel.inactive);
    EXPECT_TRUE (button.dirty);
    // Inactive marks the container dirty and draws the accent at a reduced alpha.
    EXPECT_TRUE (
        uitest::pixelNear (uitest::render (button), 60, 10, orange.withAlpha (static_cast<juce::uint8> (0x66))));
}
} // namespace
