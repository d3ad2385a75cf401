/*
 * Tests WheelView, a vertical 0 … 1 slider for the pitch wheel (index 0) or the modulation wheel
 * (index 1). It reports moves to a WheelViewDelegate together with its index. The pitch wheel
 * starts at 0.5 and springs back there when a drag ends, while the modulation wheel starts at 0
 * and stays where it is left. Values the host plays are stored by setPendingValue and applied by
 * takePendingValue without being reported. WheelLookAndFeel draws a translucent track and a thumb
 * placed by the value.
 */
#include "ui/framework/WheelView.h"
#include "ui/support/UiTestSupport.h"
#include "ui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
struct RecordingWheelDelegate : WheelViewDelegate
{
    // Records each call as (wheel index, value) in order, so a test can compare the whole
    // sequence.
    void wheelMoved (int wheel, float value) override { moves.push_back ({ wheel, value }); }
    std::vector<std::pair<int, float>> moves;
};

// The track is the accent colour at alpha 0x33 and is blended when drawn, so it is checked with
// pixelNear.
juce::Colour trackColour() { return juce::Colour (0xff00b8f8).withAlpha (static_cast<juce::uint8> (0x33)); }

const juce::Colour thumbColour { 0xff00a7e1 };
} // namespace

TEST (WheelView, PitchWheelRestsInTheMiddleAndModulationWheelAtTheBottom)
{
    RecordingWheelDelegate delegate;
    WheelView pitch (0, &delegate);
    WheelView modulation (1, &delegate);

    EXPECT_EQ (pitch.slider.getValue(), 0.5);
    EXPECT_EQ (modulation.slider.getValue(), 0.0);
    EXPECT_TRUE (delegate.moves.empty()) << "the starting positions are not sent";

    EXPECT_EQ (pitch.slider.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (pitch.slider.getMinimum(), 0.0);
    EXPECT_EQ (pitch.slider.getMaximum(), 1.0);
    EXPECT_EQ (pitch.slider.getInterval(), 0.0);

    pitch.setSize (20, 100);
    EXPECT_EQ (pitch.slider.getBounds(), juce::Rectangle<int> (0, 0, 20, 100));
}

TEST (WheelView, MovesReachTheDelegateAndOnlyThePitchWheelSpringsBack)
{
    RecordingWheelDelegate delegate;
    WheelView pitch (0, &delegate);
    WheelView modulation (1, &delegate);

    // Synchronous notification makes each setValue reach the delegate at once, before the drags
    // below.
    pitch.slider.setValue (0.9, juce::sendNotificationSync);
    modulation.slider.setValue (1.0, juce::sendNotificationSync);

    // Letting go of both wheels.
    for (auto* wheel : { &pitch, &modulation })
        juce::Slider::ScopedDragNotification drag (wheel->slider);

    // Each ScopedDragNotification lives for one loop pass, so its destructor ends a drag on that
    // wheel. Only the pitch wheel answers with a move back to 0.5, sent after the two set values.
    const std::vector<std::pair<int, float>> expected { { 0, 0.9f }, { 1, 1.0f }, { 0, 0.5f } };
    EXPECT_EQ (delegate.moves, expected);
    EXPECT_EQ (modulation.slider.getValue(), 1.0);
}

TEST (WheelView, AValueTheHostPlayedMovesTheWheelAtTheNextTickWithoutBeingSentBack)
{
    RecordingWheelDelegate delegate;
    WheelView modulation (1, &delegate);

    // Stores the value only; takePendingValue applies it to the slider and reports whether there
    // was one to apply.
    modulation.setPendingValue (0.25f);
    EXPECT_EQ (modulation.slider.getValue(), 0.0) << "nothing moves before the timer takes it up";

    EXPECT_TRUE (modulation.takePendingValue());
    EXPECT_FLOAT_EQ (static_cast<float> (modulation.slider.getValue()), 0.25f);
    EXPECT_FALSE (modulation.takePendingValue()) << "taken once";

    modulation.setPendingValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE (modulation.takePendingValue()) << "a value that is no number is not stored";

    // The engine already has the host's value: sending it again would let an older value
    // overtake a newer one the host plays in the meantime.
    EXPECT_TRUE (delegate.moves.empty());
}

// A slow drag with Ctrl held moves either wheel by its distance, as a fader's fine drag does, at any
// speed; JUCE's speed-dependent mode, which Ctrl used to start, dropped moves of a few pixels.
TEST (WheelView, ACtrlDragIsAFineDragAtAnySpeed)
{
    // Left button and Ctrl held together for every event of the drag.
    const auto ctrlLeft = static_cast<juce::ModifierKeys::Flags> (juce::ModifierKeys::leftButtonModifier |
                                                                  juce::ModifierKeys::ctrlModifier);
    constexpr int moves = 40;

    for (const auto wheelIndex : { 0, 1 })
    {
        for (const auto pixels : { 2.0f, 5.0f, 10.0f })
        {
            SCOPED_TRACE ("wheel " + std::to_string (wheelIndex) + ", " + std::to_string (pixels) + " px a move");
            RecordingWheelDelegate delegate;
            WheelView wheel (wheelIndex, &delegate);
            wheel.setSize (24, 120);
            auto& slider = wheel.slider;
            const auto rest = wheel.getRestValue();
            // The number of pixels of fine drag that cover the whole 0 … 1 range: the fine-drag
            // scale times the slider's drag sensitivity.
            const auto pixelsForRange = CustomSlider::fineDragScale * slider.getMouseDragSensitivity();

            const juce::Point<float> from { 12.0f, 60.0f };
            auto at = from;
            slider.mouseDown (uitest::makeMouseEvent (slider, from, from, ctrlLeft));
            EXPECT_EQ (slider.getValue(), rest) << "the press moves nothing";

            for (int i = 0; i < moves; ++i)
            {
                at.y -= pixels;
                slider.mouseDrag (uitest::makeMouseEvent (slider, at, from, ctrlLeft));
            }

            // Forty moves of 2, 5 or 10 px add 80, 200 or 400 px. Each total is divided by
            // pixelsForRange and added to the rest value, whatever the drag speed.
            EXPECT_NEAR (slider.getValue(), rest + moves * pixels / pixelsForRange, 1.0e-6);
            slider.mouseUp (uitest::makeMouseEvent (slider, at, from, ctrlLeft));

            // Only the pitch wheel springs back.
            ASSERT_FALSE (delegate.moves.empty());
            // For the pitch wheel the last report is the spring back to rest; for the modulation
            // wheel it is the dragged value.
            EXPECT_NEAR (delegate.moves.back().second, wheelIndex == 0 ? rest : rest + moves * pixels / pixelsForRange,
                         1.0e-6);
        }
    }
}

TEST (WheelLookAndFeel, DrawsAFaintTrackAndAThumbAFifthOfTheHeight)
{
    struct Case
    {
        double value;
        int thumbY; // a row inside the thumb
        int trackY; // a row of bare track
    };

    // 20 x 100: the thumb is 20 tall, at y = (1 - v) x 80.
    for (const auto& c : { Case { 0.0, 90, 50 }, Case { 1.0, 10, 50 }, Case { 0.5, 50, 10 } })
    {
        SCOPED_TRACE (c.value);
        // No delegate: only drawing is tested, and dontSendNotification below sends nothing
        // anyway.
        WheelView wheel (1, nullptr);
        wheel.setSize (20, 100);
        wheel.slider.setValue (c.value, juce::dontSendNotification);

        // The thumb is a fifth of 100, so 20 tall, and its top runs from 80 at value 0 to 0 at
        // value 1. Rows 90, 10 and 50 therefore fall inside it, and the chosen track rows lie
        // outside it.
        EXPECT_EQ (WheelLookAndFeel::getThumbBounds (20.0f, 100.0f, static_cast<float> (c.value)),
                   juce::Rectangle<float> (0.0f, (1.0f - static_cast<float> (c.value)) * 80.0f, 20.0f, 20.0f));

        const auto image = uitest::render (wheel);
        uitest::writePngIfAsked (image, "WheelView-" + std::to_string (c.value));
        EXPECT_TRUE (uitest::pixelIs (image, 10, c.thumbY, thumbColour));
        EXPECT_TRUE (uitest::pixelNear (image, 10, c.trackY, trackColour()));
    }
}
