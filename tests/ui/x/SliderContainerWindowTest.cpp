/*
 * Drives knob and dropdown containers through a real window's peer, so that mouse events take
 * JUCE's full dispatch path, then checks what reaches the processor's parameters, its undo history
 * and the control-editor delegate. The helpers build press, move and release events with rising
 * timestamps. Each test shows a container with show, drives it, and removes it from the desktop.
 * The right button must open the control editor without moving a value, and Ctrl-held fine drags
 * must move a knob by their pixel distance over the fine-drag range.
 */
#include "ui/framework/DropdownListContainer.h"
#include "ui/framework/KnobContainer.h"
#include "ui/support/TestProcessor.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using Id = uitest::TestParameterList;

namespace
{
// Counts control-editor requests and ignores the records passed in. A test resets calls before
// each drag and compares the count afterwards.
struct CountingDelegate : UIContainerDelegate
{
    void showControlEditor (std::vector<ControlEditRecord>) override { ++calls; }
    int calls = 0;
};

/** Real mouse input through the window's peer: press at `from`, move to `to` with the button held,
    release there.
*/
void dragThroughPeer (juce::Component& window, juce::Point<float> from, juce::Point<float> to, bool rightButton)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const juce::ModifierKeys held (rightButton ? juce::ModifierKeys::rightButtonModifier
                                               : juce::ModifierKeys::leftButtonModifier);
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    // Static, so timestamps keep rising across every call. The press jumps 1000 ms past the
    // previous release, and the moves and release follow 20 ms apart.
    static juce::int64 time = 1000;
    peer->handleMouseEvent (source, from, held, 0.0f, 0.0f, time += 1000);
    peer->handleMouseEvent (source, (from + to) / 2.0f, held, 0.0f, 0.0f, time += 20);
    peer->handleMouseEvent (source, to, held, 0.0f, 0.0f, time += 20);
    peer->handleMouseEvent (source, to, juce::ModifierKeys(), 0.0f, 0.0f, time += 20);
}

/** A drag with Ctrl held through the window's peer: `moves` mouse moves of `step` pixels each. */
void fineDragThroughPeer (juce::Component& window, juce::Point<float> from, int moves, juce::Point<float> step)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    static juce::int64 time = 100000;
    auto at = from;
    // The window keeps the keys held as its keyboard reports them, apart from the mouse's buttons.
    const juce::ScopedValueSetter<juce::ModifierKeys> ctrl (
        juce::ModifierKeys::currentModifiers,
        juce::ModifierKeys::currentModifiers.withFlags (juce::ModifierKeys::ctrlModifier));
    // The setter above restores the global modifiers when the function returns, so Ctrl stays set
    // only for the duration of this drag.
    peer->handleMouseEvent (source, at, held, 0.0f, 0.0f, time += 1000);

    for (int i = 0; i < moves; ++i)
        peer->handleMouseEvent (source, at += step, held, 0.0f, 0.0f, time += 16);

    // The release drops the left button but keeps Ctrl, so the drag ends while Ctrl is still held.
    peer->handleMouseEvent (source, at, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier), 0.0f, 0.0f, time += 16);
}

void show (juce::Component& component)
{
    component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    component.setVisible (true);
    // Fails the calling test if the window is not showing within uitest::windowWaitMs.
    ASSERT_TRUE (uitest::runMessageLoopUntil ([&] { return component.isShowing(); }, uitest::windowWaitMs));
}
} // namespace

TEST (SliderContainerWindow, TheRightButtonNeverMovesAKnobAndOpensTheControlEditor)
{
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    CountingDelegate delegate;
    KnobContainer knob (processor.getEngineParameter (Id::mix), "mix", {});
    knob.delegate = &delegate;
    knob.setBounds (0, 0, 200, 224);
    knob.attach (processor.state);
    show (knob);

    // Each case gives the button used, whether the value should rise, and how many control-editor
    // requests the drag should make.
    struct Case
    {
        const char* what;
        bool right;
        bool moves;
        int editorCalls;
    };

    const Case cases[] = {
        { "left drag", false, true, 0 },
        { "right drag after a left drag", true, false, 1 },
        { "left drag again", false, true, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = processor.getPlainValue (Id::mix);
        const auto undoSteps = processor.getUndoStepCount();
        delegate.calls = 0;

        // Left drags go 20 pixels up, from y 124 to 104. The right drag goes 104 pixels up,
        // further than any left drag, and must still leave the value as it was.
        dragThroughPeer (knob, { 100.0f, 124.0f }, { 100.0f, c.right ? 20.0f : 104.0f }, c.right);
        knob.refreshFromParameter();

        EXPECT_EQ (processor.getPlainValue (Id::mix) > before, c.moves);
        EXPECT_EQ (processor.getUndoStepCount() - undoSteps, c.moves ? 1 : 0);
        EXPECT_EQ (delegate.calls, c.editorCalls);
        EXPECT_FLOAT_EQ (static_cast<float> (knob.slider.getValue()), processor.getPlainValue (Id::mix));
    }

    knob.removeFromDesktop();
}

TEST (SliderContainerWindow, TheRightButtonOnADropdownArrowOpensTheControlEditorOnly)
{
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    CountingDelegate delegate;
    DropdownListContainer dropdown (processor.get (Id::shape), "shape", { "A", "B", "C", "D" }, {});
    dropdown.delegate = &delegate;
    dropdown.setBounds (0, 0, 200, 50);
    dropdown.attach (processor.state);
    dropdown.refreshFromParameter();
    show (dropdown);

    const auto arrow = dropdown.nextButton.getBounds().getCentre().toFloat();
    dragThroughPeer (dropdown, arrow, arrow, true);
    EXPECT_EQ (delegate.calls, 1);
    // The right click on the arrow requests the editor once and leaves the index at 0. The left
    // click that follows advances it to 1 without a second request.
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::shape), 0.0f);

    dragThroughPeer (dropdown, arrow, arrow, false);
    EXPECT_EQ (delegate.calls, 1);
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::shape), 1.0f);

    dropdown.removeFromDesktop();
}

// Slow fine drags in a real window: a pixel a move moves a knob by its distance, and short fine
// drags on a stepped knob add up to steps.
TEST (SliderContainerWindow, SlowFineDragsMoveByTheirDistanceAndAddUpOnASteppedKnob)
{
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    KnobContainer mix (processor.getEngineParameter (Id::mix), "mix", {});
    KnobContainer shape (processor.getEngineParameter (Id::shape), "shape", {});
    // The number of pixels a fine drag needs to cross a knob's whole range, computed as
    // fineDragScale times the slider's drag sensitivity. The expected values below are fractions
    // of it.
    const auto pixelsForRange =
        static_cast<float> (CustomSlider::fineDragScale) * static_cast<float> (mix.slider.getMouseDragSensitivity());

    // Side by side, so that each window gets its own mouse events.
    for (auto* knob : { &mix, &shape })
    {
        knob->setBounds (knob == &mix ? 0 : 300, 0, 200, 224);
        knob->attach (processor.state);
        show (*knob);
    }

    // 40 moves of one pixel up: 40 pixels of the fine drag's range over 0 ... 100.
    fineDragThroughPeer (mix, { 100.0f, 124.0f }, 40, { 0.0f, -1.0f });
    EXPECT_NEAR (processor.getPlainValue (Id::mix), 50.0f + 100.0f * 40.0f / pixelsForRange, 0.01f);

    // 0 ... 5: six drags of 40 pixels up, then eight of 300 pixels to the right.
    for (int i = 0; i < 6; ++i)
        fineDragThroughPeer (shape, { 100.0f, 124.0f }, 20, { 0.0f, -2.0f });
    for (int i = 0; i < 8; ++i)
        fineDragThroughPeer (shape, { 100.0f, 124.0f }, 30, { 10.0f, 0.0f });
    // Shape moves 6 × 20 × 2 = 240 pixels plus 8 × 30 × 10 = 2400 pixels, 2640 in all. The stepped
    // value must equal that distance's share of 0 ... 5, rounded, so the part of a step left over
    // in one drag counts toward the next.
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::shape), std::round (5.0f * 2640.0f / pixelsForRange));

    for (auto* knob : { &mix, &shape })
        knob->removeFromDesktop();
}
