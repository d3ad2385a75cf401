#include "ui/framework/SliderParameterBinding.h"
#include "ui/framework/CustomSlider.h"

#include "plugin/OrlanProcessor.h"
#include "support/TemporaryHome.h"
#include "ui/support/TestProcessor.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <thread>

namespace juce
{
// JUCE's own step of the message loop (juce_events, Linux); no public header declares it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

using Id = uitest::TestParameterList;

namespace
{
enum class Button
{
    left,
    right,
    altLeft,
    ctrlLeft,
    leftAndRight
};

juce::ModifierKeys modsFor (Button button)
{
    switch (button)
    {
        case Button::left:
            return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        case Button::right:
            return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
        case Button::altLeft:
            return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
        case Button::ctrlLeft:
            return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
        case Button::leftAndRight:
            return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier |
                                       juce::ModifierKeys::rightButtonModifier);
    }
    return {};
}

juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, juce::Point<float> downPosition,
                             Button button, int clicks = 1, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modsFor (button),
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &target,
             &target,
             now,
             downPosition,
             now,
             clicks,
             dragged };
}

/** Press at `from`, drag to `to` and release, with one button. */
void drag (juce::Slider& slider, Button button, juce::Point<float> from, juce::Point<float> to)
{
    slider.mouseDown (mouseEvent (slider, from, from, button));
    slider.mouseDrag (mouseEvent (slider, to, from, button, 1, true));
    slider.mouseUp (mouseEvent (slider, to, from, button, 1, true));
}

/** A press, then `steps` moves of `stepY` pixels each, then the release, as a slow mouse makes. */
void slowDrag (juce::Slider& slider, Button button, juce::Point<float> from, int steps, float stepY)
{
    slider.mouseDown (mouseEvent (slider, from, from, button));
    auto at = from;

    for (int i = 0; i < steps; ++i)
    {
        at.y += stepY;
        slider.mouseDrag (mouseEvent (slider, at, from, button, 1, true));
    }

    slider.mouseUp (mouseEvent (slider, at, from, button, 1, true));
}

void doubleClick (juce::Slider& slider, Button button, juce::Point<float> at)
{
    slider.mouseDown (mouseEvent (slider, at, at, button));
    slider.mouseUp (mouseEvent (slider, at, at, button));
    slider.mouseDown (mouseEvent (slider, at, at, button, 2));
    slider.mouseDoubleClick (mouseEvent (slider, at, at, button, 2));
    slider.mouseUp (mouseEvent (slider, at, at, button, 2));
}

/** A knob of 60 x 60 or a fader of 30 x 200, without a text box. */
void shapeAs (CustomSlider& slider, bool knob)
{
    slider.setSliderStyle (knob ? juce::Slider::RotaryHorizontalVerticalDrag : juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setBounds (0, 0, knob ? 60 : 30, knob ? 60 : 200);
}

/** The pixels a fine drag takes over a slider's whole range. */
float finePixelsForRange (const CustomSlider& slider)
{
    return static_cast<float> (CustomSlider::fineDragScale) * static_cast<float> (slider.getMouseDragSensitivity());
}

/** Runs every message waiting on the message thread's queue. */
void dispatchPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

/** A knob (a click does not move it; dragging up turns it up) bound to "Mix", 0 ... 100, default 50. */
class SliderParameterBindingTest : public ::testing::Test
{
protected:
    SliderParameterBindingTest()
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setBounds (0, 0, 100, 100);
        binding.bind (processor.state, "Mix");
    }

    float mix() { return processor.getPlainValue (Id::mix); }

    void setHostValue (float plainValue)
    {
        auto* p = processor.getHostParameter (Id::mix);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    uitest::TestProcessor processor;
    CustomSlider slider;
    SliderParameterBinding binding { slider };
};
} // namespace

TEST_F (SliderParameterBindingTest, TakesTheParameterRangeValueAndDefault)
{
    EXPECT_TRUE (binding.isBound());
    EXPECT_DOUBLE_EQ (slider.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (slider.getMaximum(), 100.0);
    EXPECT_DOUBLE_EQ (slider.getValue(), 50.0);
    EXPECT_DOUBLE_EQ (slider.getDoubleClickReturnValue(), 50.0);
}

TEST_F (SliderParameterBindingTest, EachUserGestureIsOneHostGestureAndOneUndoStep)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::Slider&)> act;
        float expectedMix; // negative: more than before
        int undoSteps;     // also the host gestures: a press that changes nothing sends nothing
    };

    const std::array<Case, 7> cases { {
        { "left drag",
          [] (juce::Slider& s) {
              drag (s, Button::left, { 50, 50 }, { 50, 20 });
          },
          -1.0f, 1 },
        { "left click",
          [] (juce::Slider& s) {
              drag (s, Button::left, { 50, 50 }, { 50, 50 });
          },
          60.0f, 0 },
        { "double-click",
          [] (juce::Slider& s) {
              doubleClick (s, Button::left, { 50, 50 });
          },
          50.0f, 1 },
        { "alt-click",
          [] (juce::Slider& s)
          {
              s.mouseDown (mouseEvent (s, { 50, 50 }, { 50, 50 }, Button::altLeft));
              s.mouseUp (mouseEvent (s, { 50, 50 }, { 50, 50 }, Button::altLeft));
          },
          50.0f, 1 },
        { "right drag after a left drag",
          [] (juce::Slider& s) {
              drag (s, Button::right, { 50, 90 }, { 50, 5 });
          },
          60.0f, 0 },
        { "right double-click",
          [] (juce::Slider& s) {
              doubleClick (s, Button::right, { 50, 50 });
          },
          60.0f, 0 },
        // JUCE starts no new press for a second button: the drag goes on with both held.
        { "left press, then a drag with the right button down too",
          [] (juce::Slider& s)
          {
              s.mouseDown (mouseEvent (s, { 50, 50 }, { 50, 50 }, Button::left));
              s.mouseDrag (mouseEvent (s, { 50, 5 }, { 50, 50 }, Button::leftAndRight, 1, true));
              s.mouseUp (mouseEvent (s, { 50, 5 }, { 50, 50 }, Button::leftAndRight, 1, true));
          },
          60.0f, 0 },
    } };

    uitest::HostGestureCounter counter (*processor.getHostParameter (Id::mix));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Every case starts from 60 with a left drag behind it, as a user would have left it.
        drag (slider, Button::left, { 50, 50 }, { 50, 40 });
        setHostValue (60.0f);
        processor.state.copyState(); // the state's own timer would copy the host's value into its tree
        binding.refresh();
        ASSERT_FLOAT_EQ (mix(), 60.0f);
        const auto undoSteps = processor.getUndoStepCount();
        counter.gestureStarts = counter.gestureEnds = 0;

        c.act (slider);

        if (c.expectedMix < 0.0f)
            EXPECT_GT (mix(), 60.0f);
        else
            EXPECT_FLOAT_EQ (mix(), c.expectedMix);

        EXPECT_FLOAT_EQ (static_cast<float> (slider.getValue()), mix());
        EXPECT_EQ (counter.gestureStarts, c.undoSteps);
        EXPECT_EQ (counter.gestureEnds, c.undoSteps);
        EXPECT_EQ (processor.getUndoStepCount() - undoSteps, c.undoSteps);
    }
}

TEST_F (SliderParameterBindingTest, TwoQuickGesturesStayTwoUndoSteps)
{
    drag (slider, Button::left, { 50, 50 }, { 50, 20 });
    const auto afterDrag = mix();
    ASSERT_GT (afterDrag, 50.0f);
    doubleClick (slider, Button::left, { 50, 50 });
    ASSERT_FLOAT_EQ (mix(), 50.0f);

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (mix(), afterDrag);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (mix(), 50.0f);
}

TEST_F (SliderParameterBindingTest, HostChangesFromAnotherThreadWaitForTheRefreshAndPostNothing)
{
    dispatchPendingMessages();

    std::thread automation (
        [this]
        {
            for (int i = 1; i <= 100; ++i)
                setHostValue (static_cast<float> (i) * 0.25f);
        });
    automation.join();

    // Whatever the queue holds now, none of it moves the slider: nothing was posted for it.
    dispatchPendingMessages();
    EXPECT_DOUBLE_EQ (slider.getValue(), 50.0);

    EXPECT_TRUE (binding.refresh());
    EXPECT_DOUBLE_EQ (slider.getValue(), 25.0);
    EXPECT_FALSE (binding.refresh()); // unchanged: nothing to do
}

TEST_F (SliderParameterBindingTest, AHostValueArrivingDuringADragIsShownAfterIt)
{
    slider.mouseDown (mouseEvent (slider, { 50, 50 }, { 50, 50 }, Button::left));
    slider.mouseDrag (mouseEvent (slider, { 50, 30 }, { 50, 50 }, Button::left, 1, true));
    const auto dragged = slider.getValue();
    ASSERT_GT (dragged, 50.0);

    setHostValue (90.0f);
    EXPECT_FALSE (binding.refresh());
    EXPECT_DOUBLE_EQ (slider.getValue(), dragged);

    slider.mouseUp (mouseEvent (slider, { 50, 30 }, { 50, 50 }, Button::left, 1, true));
    EXPECT_TRUE (binding.refresh());
    EXPECT_DOUBLE_EQ (slider.getValue(), 90.0);
}

TEST (SliderParameterBindingStandaloneTest, AnUnknownParameterLeavesTheSliderUnbound)
{
    uitest::TestProcessor processor;
    CustomSlider slider;
    slider.setRange (0.0, 1.0);
    slider.setValue (0.5);
    SliderParameterBinding binding (slider);

    EXPECT_FALSE (binding.bind (processor.state, "Missing"));
    EXPECT_FALSE (binding.isBound());
    EXPECT_FALSE (binding.refresh());
    slider.setValue (0.7); // nothing to write to
    EXPECT_EQ (processor.getUndoStepCount(), 0);
}

// The instrument's curved ranges move in steps of 1/1000 of their length; a slow fine drag moves by
// less than a step per mouse move, and must still add up to a fine change, as on a linear range.
TEST (SliderFineDragTest, ACtrlDragMovesEveryControlFinelyWhateverItsCurve)
{
    struct Case
    {
        const char* id;
        bool knob;
    };

    const std::array<Case, 5> cases { {
        { "Volume", true },
        { "Glide", true },
        { "Osc1SquareGain", false },
        { "Osc2Gain", false },
        { "Osc1PulseWidth", true }, // linear
    } };

    TemporaryHome home;
    OrlanProcessor processor;
    auto& state = processor.valueTreeState;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        CustomSlider slider;
        shapeAs (slider, c.knob);
        SliderParameterBinding binding (slider);
        ASSERT_TRUE (binding.bind (state, c.id));

        // From the middle of the range, so that there is room to move.
        auto& host = *state.getParameter (c.id);
        EditorHelpers::writeHostParameter (state, host, host.convertFrom0to1 (0.5f));
        binding.refresh();
        const auto before = host.getValue();
        const auto undoSteps = processor.undoManager.getUndoDescriptions().size();

        // 200 pixels up in 40 moves with Ctrl held.
        slowDrag (slider, Button::ctrlLeft, { 15.0f, 30.0f }, 40, -5.0f);

        const auto moved = host.getValue() - before;
        EXPECT_GT (moved, 0.008f) << "a fine drag up moves the value up";
        EXPECT_LT (moved, 0.05f) << "finely: far less than a plain drag of the same length";

        // One undo step, back to where the drag began.
        EXPECT_EQ (processor.undoManager.getUndoDescriptions().size() - undoSteps, 1);
        ASSERT_TRUE (processor.undoManager.undo());
        EXPECT_FLOAT_EQ (host.getValue(), before);
    }
}

// However slowly or fast the mouse goes, a fine drag moves by its distance: a pixel or two per mouse
// move add up as one long move does.
TEST (SliderFineDragTest, ACtrlDragMovesInProportionToItsDistanceAtAnySpeed)
{
    struct Speed
    {
        int moves;
        float pixels;
    };

    const std::array<Speed, 4> speeds { { { 40, -1.0f }, { 40, -2.0f }, { 40, -3.0f }, { 1, -120.0f } } };

    TemporaryHome home;
    OrlanProcessor processor;
    auto& state = processor.valueTreeState;

    for (const auto knob : { true, false })
    {
        const auto* id = knob ? "Glide" : "Osc1SquareGain";

        for (const auto& speed : speeds)
        {
            SCOPED_TRACE (juce::String (id) + ", " + juce::String (speed.moves) + " moves of " +
                          juce::String (speed.pixels) + " px");
            CustomSlider slider;
            shapeAs (slider, knob);
            SliderParameterBinding binding (slider);
            ASSERT_TRUE (binding.bind (state, id));

            auto& host = *state.getParameter (id);
            EditorHelpers::writeHostParameter (state, host, host.convertFrom0to1 (0.5f));
            binding.refresh();
            const auto before = host.getValue();

            slowDrag (slider, Button::ctrlLeft, { 15.0f, 100.0f }, speed.moves, speed.pixels);

            const auto distance = static_cast<float> (speed.moves) * -speed.pixels;
            // Within one of the host's 1001 positions.
            EXPECT_NEAR (host.getValue() - before, distance / finePixelsForRange (slider), 0.0011f);
        }
    }
}

// A stepped knob: fine drags too short for a step each leave where they stopped, and the next fine
// drag from there goes on, so they add up to steps.
TEST (SliderFineDragTest, FineDragsOnASteppedKnobAddUpToSteps)
{
    TemporaryHome home;
    OrlanProcessor processor;
    auto& host = *processor.valueTreeState.getParameter ("UnisonVoiceCount");
    CustomSlider knob;
    shapeAs (knob, true);
    SliderParameterBinding binding (knob);
    ASSERT_TRUE (binding.bind (processor.valueTreeState, "UnisonVoiceCount"));

    EditorHelpers::writeHostParameter (processor.valueTreeState, host, 1.0f);
    binding.refresh();
    const auto voices = [&] { return host.convertFrom0to1 (host.getValue()); };

    // Six of 40 pixels, two at a time, then eight of 300 pixels, ten at a time.
    for (int i = 0; i < 6; ++i)
        slowDrag (knob, Button::ctrlLeft, { 30.0f, 200.0f }, 20, -2.0f);
    for (int i = 0; i < 8; ++i)
        slowDrag (knob, Button::ctrlLeft, { 30.0f, 400.0f }, 30, -10.0f);

    // 2640 pixels of the fine drag's pixels for the range, over the six steps of 1 ... 7.
    EXPECT_FLOAT_EQ (voices(), std::round (1.0f + 6.0f * 2640.0f / finePixelsForRange (knob)));
    EXPECT_GE (voices(), 2.0f);
}

TEST (SliderDoubleClickTest, ADoubleClickOnAFaderIsOneUndoStepToTheDefault)
{
    uitest::TestProcessor processor;
    CustomSlider fader;
    fader.setSliderStyle (juce::Slider::LinearVertical);
    fader.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    fader.setBounds (0, 0, 30, 200);
    SliderParameterBinding binding (fader);
    ASSERT_TRUE (binding.bind (processor.state, "Volume"));

    auto& host = *processor.getHostParameter (Id::volume);
    EditorHelpers::writeHostParameter (processor.state, host, -46.0f);
    binding.refresh();
    const auto steps = processor.getUndoStepCount();

    // The first press jumps to the mouse (30 % from the top), the double-click resets: as JUCE
    // delivers them, the double-click after the second release.
    const juce::Point<float> at { 15.0f, 60.0f };
    fader.mouseDown (mouseEvent (fader, at, at, Button::left));
    fader.mouseUp (mouseEvent (fader, at, at, Button::left));
    EXPECT_GT (processor.getPlainValue (Id::volume), -46.0f) << "the first press jumps to the mouse";
    fader.mouseDown (mouseEvent (fader, at, at, Button::left, 2));
    fader.mouseUp (mouseEvent (fader, at, at, Button::left, 2));
    fader.mouseDoubleClick (mouseEvent (fader, at, at, Button::left, 2));

    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::volume), 0.0f);
    EXPECT_EQ (processor.getUndoStepCount() - steps, 1);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::volume), -46.0f);

    // A single click after it is a step of its own again.
    binding.refresh();
    const auto afterUndo = processor.getUndoStepCount();
    drag (fader, Button::left, { 15.0f, 150.0f }, { 15.0f, 150.0f });
    EXPECT_EQ (processor.getUndoStepCount() - afterUndo, 1);
}
