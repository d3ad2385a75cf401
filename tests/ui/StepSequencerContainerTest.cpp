/*
 * Tests for StepSequencerContainer. A fixture builds a sequencer whose steps all point at the mix
 * parameter, attaches it to the test processor's state and lays it out at 340 × 230. Each test
 * then drives single steps through layout, rendering, clicks, drags, right presses or refresh
 * ticks. Results are read back as plain mix values and undo-step counts from the processor, or as
 * requests captured by the recording delegate.
 */
#include "ui/widgets/StepSequencerContainer.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"

#include "engine/Parameter.h"

namespace
{
using uitest::TestParameterList;

struct StepSequencerFixture : testing::Test
{
    /** A sequencer of `count` steps, all on the 0 ... 100 % parameter, laid out and attached. */
    std::unique_ptr<StepSequencerContainer> makeSequencer (size_t count)
    {
        // The first step takes this parameter and each of the count − 1 linked entries adds one
        // more step, so steps.size() equals count; callers pass count ≥ 1.
        auto* mix = processor.getEngineParameter (TestParameterList::mix);
        std::vector<Parameter*> linked (count - 1, mix);
        auto sequencer = std::make_unique<StepSequencerContainer> (mix, linked, "Steps");
        sequencer->delegate = &delegate;
        sequencer->attach (processor.state);
        sequencer->setBounds (0, 0, 340, 230);
        return sequencer;
    }

    // Plain value on the parameter's 0 … 100 scale, not the normalised 0 … 1.
    float mixValue() { return processor.getPlainValue (TestParameterList::mix); }

    // Declared first, so it is constructed before the processor and delegate and destroyed after
    // them.
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    uitest::RecordingDelegate delegate;
};

TEST_F (StepSequencerFixture, LaysOutSixteenStepsAndHidesTheRest)
{
    struct Case
    {
        size_t steps;
        size_t visible;
    };

    // Twenty steps show only the first sixteen; with sixteen or fewer, every step is shown.
    for (auto c : { Case { 20, 16 }, Case { 16, 16 }, Case { 3, 3 }, Case { 1, 1 } })
    {
        SCOPED_TRACE (c.steps);
        auto sequencer = makeSequencer (c.steps);
        ASSERT_EQ (sequencer->steps.size(), c.steps);

        const auto left = sequencer->getLeftMargin();
        // The content width is always split into 16 columns, whatever the step count; with zero
        // margins each column would be 340 / 16 = 21.25 px wide.
        const auto column = (340.0f - left - sequencer->getRightMargin()) / 16.0f;
        const auto top = static_cast<int> (sequencer->getTopMargin() + sequencer->titleHeight);

        for (size_t i = 0; i < c.steps; ++i)
        {
            auto& step = *sequencer->steps[i];
            // Steps past the sixteenth still exist in steps but stay hidden.
            EXPECT_EQ (step.isVisible(), i < c.visible) << i;

            if (i < c.visible)
            {
                // Step i's x is i × column + left truncated to int; the expected height is the
                // step's own, so only x, y and width are checked.
                EXPECT_EQ (step.getBounds(),
                           juce::Rectangle<int> (static_cast<int> (static_cast<float> (i) * column + left), top,
                                                 static_cast<int> (column), step.getHeight()))
                    << i;
            }
        }
    }
}

TEST_F (StepSequencerFixture, BarFillsUpToTheNormalisedValue)
{
    auto sequencer = makeSequencer (4);
    // 50 on the 0 … 100 range is half, so the bar fills the lower 50 px of the 100 px high step.
    processor.setPlainValue (TestParameterList::mix, 50.0f);
    auto& step = *sequencer->steps[0];
    step.setBounds (0, 0, 20, 100);
    const auto image = uitest::render (step);
    const auto fill = juce::Colour (0xff00b8f8).withAlpha (static_cast<juce::uint8> (0x66));
    // y 75 lies inside the filled lower half, y 25 in the empty upper half.
    EXPECT_TRUE (uitest::pixelNear (image, 10, 75, fill));
    EXPECT_TRUE (uitest::pixelNear (image, 10, 25, juce::Colour (0x00000000)));
    EXPECT_TRUE (uitest::pixelIs (image, 0, 50, juce::Colour (0xff00b8f8))); // outline
}

TEST_F (StepSequencerFixture, ClickWithoutDragTogglesBetweenTheRangeEnds)
{
    auto sequencer = makeSequencer (2);
    auto& step = *sequencer->steps[1];
    step.setBounds (0, 0, 20, 100);

    // From the range start (0), a click goes to the range end (100), and the next click goes back.
    processor.setPlainValue (TestParameterList::mix, 0.0f);
    uitest::leftClick (step, { 10.0f, 50.0f });
    EXPECT_EQ (mixValue(), 100.0f);
    uitest::leftClick (step, { 10.0f, 50.0f });
    EXPECT_EQ (mixValue(), 0.0f);
    EXPECT_EQ (processor.getUndoStepCount(), 2); // one step per click
    // From 30, which is not the start, a click goes to the start rather than the end.
    processor.setPlainValue (TestParameterList::mix, 30.0f);
    uitest::leftClick (step, { 10.0f, 50.0f });
    EXPECT_EQ (mixValue(), 0.0f);
}

TEST_F (StepSequencerFixture, DragSetsTheValueFromTheMouseHeightPastAThreshold)
{
    struct Case
    {
        float fromY, toY;
        float expected;
    };

    // The step is 1000 pixels high, so 0.5 % of its height is 5 pixels.
    const Case cases[] = {
        { 500.0f, 496.0f, 0.0f },   // 0.4 %: no drag, so the release toggles the raised step to the start
        { 500.0f, 494.0f, 50.6f },  // past the threshold: the value under the mouse
        { 500.0f, -40.0f, 100.0f }, // above the top: the range end
        { 500.0f, 1200.0f, 0.0f },  // below the bottom: the range start
    };

    auto sequencer = makeSequencer (1);
    auto& step = *sequencer->steps[0];
    step.setBounds (0, 0, 20, 1000);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.toY);
        // Reset before every case, so the no-drag case toggles from a raised value of 20.
        processor.setPlainValue (TestParameterList::mix, 20.0f);
        const auto left = juce::ModifierKeys::leftButtonModifier;
        const juce::Point<float> from { 10.0f, c.fromY };
        const juce::Point<float> to { 10.0f, c.toY };
        // The second point given to each event is the mouse-down position.
        step.mouseDown (uitest::makeMouseEvent (step, from, from, left));
        step.mouseDrag (uitest::makeMouseEvent (step, to, from, left));
        step.mouseUp (uitest::makeMouseEvent (step, to, from, left));
        // A drag to y 494 moves 6 px, past the 5 px threshold, and sets (1000 − 494) / 1000 =
        // 0.506, which is 50.6 on the range.
        EXPECT_NEAR (mixValue(), c.expected, 1.0e-3f);
    }
}

TEST_F (StepSequencerFixture, RightClickOpensTheStepsOwnParameterAndChangesNothing)
{
    auto* cutoff = processor.getEngineParameter (TestParameterList::cutoff);
    auto* mix = processor.getEngineParameter (TestParameterList::mix);
    // Mix drives step 0 and cutoff drives step 1, so the test can see which parameter a step's
    // right press offers.
    StepSequencerContainer sequencer (mix, { cutoff }, "Steps");
    sequencer.delegate = &delegate;
    sequencer.attach (processor.state);
    sequencer.setBounds (0, 0, 340, 230);
    processor.setPlainValue (TestParameterList::mix, 20.0f);

    uitest::rightPress (*sequencer.steps[1], { 5.0f, 5.0f });

    // Exactly one request, listing only step 1's own parameter rather than the container's first
    // one.
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].parameter, cutoff);
    EXPECT_EQ (mixValue(), 20.0f);
    // The right press neither writes a value nor adds an undo step.
    EXPECT_EQ (processor.getUndoStepCount(), 0);
}

TEST_F (StepSequencerFixture, PulseFadesOverTwelveTicks)
{
    auto sequencer = makeSequencer (1);
    auto& step = *sequencer->steps[0];
    step.pulseActive = true;

    std::vector<float> levels;

    // The cap of 14 ends the loop if the pulse never clears; the empty check makes sure at least
    // one tick is recorded.
    for (int i = 0; i < 14 && (step.pulseActive || levels.empty()); ++i)
    {
        sequencer->refreshFromParameter();
        levels.push_back (step.pulseLevel);
    }

    // The level falls by 0.08 per refresh from 0.8. The eleventh refresh reaches 0 with the pulse
    // still active, and the twelfth clears it, which is why two zeros appear.
    const std::vector<float> expected {
        0.8f, 0.72f, 0.64f, 0.56f, 0.48f, 0.4f, 0.32f, 0.24f, 0.16f, 0.08f, 0.0f, 0.0f
    };
    ASSERT_EQ (levels.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (levels[i], expected[i], 1.0e-6f) << i;

    EXPECT_FALSE (step.pulseActive);
    // Clearing the pulse also resets its tick counter.
    EXPECT_EQ (step.pulseTick, 0);
}
} // namespace
