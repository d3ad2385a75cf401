/*
 * Checks the XYMidiContainer pad, which writes mix from the X position and gain from the Y
 * position, with and without a hold switch bound to the enable parameter. The fixture's makePad
 * builds each pad against one TestProcessor, attaches it to the processor state and refreshes it.
 * The tests then drive the pad's view with mouse events or call refreshFromParameter directly, and
 * read the results back as plain values. With hold on, the pad stays where it is released. With
 * hold off, a release or a switch to off snaps both axes back to the centre, while opening the pad
 * with hold already off leaves the stored values alone.
 */
#include "ui/widgets/XYMidiContainer.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"

#include "engine/Parameter.h"

namespace
{
using uitest::TestParameterList;

struct XYMidiFixture : testing::Test
{
    // Without hold the third parameter is null, and the first test shows that this leaves
    // holdSwitch unset.
    std::unique_ptr<XYMidiContainer> makePad (bool withHold)
    {
        auto pad = std::make_unique<XYMidiContainer> (
            processor.getEngineParameter (TestParameterList::mix),
            processor.getEngineParameter (TestParameterList::gain),
            withHold ? processor.getEngineParameter (TestParameterList::enable) : nullptr, "Pad");
        pad->attach (processor.state);
        pad->setBounds (0, 0, 300, 240);
        // The view is sized after the pad, so any layout the pad does on resizing is overridden;
        // every mouse position in these tests lies in this 200 by 200 square.
        pad->view.setBounds (0, 0, 200, 200);
        pad->refreshFromParameter();
        return pad;
    }

    // Reads plain values, the units every expectation here is written in.
    float value (TestParameterList::Id id) { return processor.getPlainValue (id); }

    // Declared before processor, so it is built first and destroyed last.
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
};

TEST_F (XYMidiFixture, WithoutHoldThePadStaysWhereReleased)
{
    auto pad = makePad (false);
    EXPECT_EQ (pad->holdSwitch, nullptr);
    // Without a switch the container polls, and its view counts as always held.
    EXPECT_TRUE (pad->needsPolling);
    EXPECT_TRUE (pad->view.held);
    EXPECT_FALSE (pad->view.valueShading);
    EXPECT_FALSE (pad->view.handleOnlyWhileDragging);

    // Worked case: in the 200-wide view, x 150 is 0.75 of the way across and is expected as mix
    // 75; y 50 is 0.25 down, and Y grows upwards, so it is 0.75 up the gain span and is expected
    // as +12.
    uitest::leftDrag (pad->view, { 50.0f, 50.0f }, { { 150.0f, 50.0f } });
    EXPECT_NEAR (value (TestParameterList::mix), 75.0f, 0.01f);
    EXPECT_NEAR (value (TestParameterList::gain), 12.0f, 0.01f);
}

TEST_F (XYMidiFixture, OpeningWithHoldOffWritesNothing)
{
    processor.setPlainValue (TestParameterList::enable, 0.0f);
    processor.setPlainValue (TestParameterList::mix, 10.0f);
    processor.setPlainValue (TestParameterList::gain, -20.0f);
    auto pad = makePad (true);

    // Several refreshes, so that repeated refreshing, and not just one, is shown to leave the
    // values and the undo history untouched.
    for (int i = 0; i < 3; ++i)
        pad->refreshFromParameter();

    EXPECT_FALSE (pad->view.held);
    EXPECT_EQ (value (TestParameterList::mix), 10.0f);
    EXPECT_EQ (value (TestParameterList::gain), -20.0f);
    EXPECT_EQ (processor.getUndoStepCount(), 0);
}

TEST_F (XYMidiFixture, WithHoldOffAClickReturnsToTheCentre)
{
    processor.setPlainValue (TestParameterList::enable, 0.0f);
    auto pad = makePad (true);
    const auto left = juce::ModifierKeys::leftButtonModifier;
    const juce::Point<float> at { 150.0f, 150.0f };

    // The press writes at once: (150, 150) is 0.75 across and 0.25 up, hence mix 75 and gain −12.
    pad->view.mouseDown (uitest::makeMouseEvent (pad->view, at, at, left));
    EXPECT_NEAR (value (TestParameterList::mix), 75.0f, 0.01f);
    EXPECT_NEAR (value (TestParameterList::gain), -12.0f, 0.01f);
    // A release with hold off returns both axes to the middle of their ranges, mix 50 and gain 0.
    pad->view.mouseUp (uitest::makeMouseEvent (pad->view, at, at, left));
    EXPECT_NEAR (value (TestParameterList::mix), 50.0f, 0.01f);
    EXPECT_NEAR (value (TestParameterList::gain), 0.0f, 0.01f);
}

TEST_F (XYMidiFixture, HoldTransitionsFromOnToOffSnapToTheCentre)
{
    processor.setPlainValue (TestParameterList::enable, 1.0f);
    processor.setPlainValue (TestParameterList::mix, 10.0f);
    processor.setPlainValue (TestParameterList::gain, -20.0f);
    auto pad = makePad (true);
    EXPECT_TRUE (pad->view.held);

    struct Case
    {
        // Plain value handed to the hold listener.
        float hold;
        // Expected view.held after the refresh.
        bool held;
        float mix; // after the refresh
    };

    // The hold listener takes plain values: 0.4 rounds to off, 0.6 to on.
    const Case cases[] = { { 1.0f, true, 10.0f },
                           { 0.6f, true, 10.0f },
                           { 0.0f, false, 50.0f },
                           { 0.4f, false, 50.0f },
                           { 1.0f, true, 50.0f } };

    // Read in order: 1.0 and 0.6 keep the pad held at mix 10; 0.0 turns hold off and the refresh
    // snaps mix to 50; 0.4 stays off at 50; going back on leaves mix at 50 rather than restoring
    // 10.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hold);
        const auto before = value (TestParameterList::mix);
        // Calls the switch's listener directly; only the refresh that follows may move the pad.
        pad->holdSwitch->binding.parameterChanged ("FilterEnable", c.hold);
        EXPECT_EQ (value (TestParameterList::mix), before) << "the listener itself writes nothing";
        pad->refreshFromParameter();
        EXPECT_EQ (pad->view.held, c.held);
        EXPECT_NEAR (value (TestParameterList::mix), c.mix, 0.01f);
    }

    // While held again, a moved pad stays where it is left.
    processor.setPlainValue (TestParameterList::mix, 80.0f);
    pad->refreshFromParameter();
    EXPECT_NEAR (value (TestParameterList::mix), 80.0f, 0.01f);
}

TEST_F (XYMidiFixture, HoldSwitchSitsAtTheBottomRightOverThePad)
{
    auto pad = makePad (true);
    pad->resized();
    const auto l = pad->getLeftMargin();
    const auto t = pad->getTopMargin();
    const auto h = pad->getTitleHeight();
    const auto iw = 300.0f - 2.0f * l;
    const auto ih = 240.0f - h - 2.0f * t;
    // Expected bounds: the bottom-right tenth of the width and bottom 15 % of the height of the
    // area inside the margins and below the title, truncated to int.
    EXPECT_EQ (pad->holdSwitch->getBounds(),
               juce::Rectangle<int> (static_cast<int> (l + 0.9f * iw), static_cast<int> (t + h + 0.85f * ih),
                                     static_cast<int> (0.1f * iw), static_cast<int> (0.15f * ih)));
    // A higher child index puts the switch in front of the view, so it is drawn over the pad.
    EXPECT_GT (pad->getIndexOfChildComponent (pad->holdSwitch.get()), pad->getIndexOfChildComponent (&pad->view));
    EXPECT_EQ (pad->holdSwitch->buttonLookAndFeel.onText, "HOLD");
    EXPECT_EQ (pad->holdSwitch->buttonLookAndFeel.offText, "HOLD");
    EXPECT_FALSE (pad->holdSwitch->showTitle);

    // Colour and inactive state set on the container must reach both the switch and the view.
    pad->setAccentColour (juce::Colour (0xff54bd61));
    pad->setInactive (true);
    EXPECT_EQ (pad->holdSwitch->accentColour, juce::Colour (0xff54bd61));
    EXPECT_TRUE (pad->holdSwitch->inactive);
    EXPECT_TRUE (pad->view.inactive);
}

TEST_F (XYMidiFixture, RightClickOpensXAndYButNotHold)
{
    uitest::RecordingDelegate delegate;
    auto pad = makePad (true);
    pad->delegate = &delegate;
    // A single delegate call with exactly two entries, X then Y, shows that the hold parameter is
    // left out of the right-click request.
    uitest::rightPress (*pad, { 100.0f, 100.0f });
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 2u);
    EXPECT_EQ (delegate.calls[0][0].parameter, processor.getEngineParameter (TestParameterList::mix));
    EXPECT_EQ (delegate.calls[0][1].parameter, processor.getEngineParameter (TestParameterList::gain));
}
} // namespace
