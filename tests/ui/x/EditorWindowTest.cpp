/*
 * Checks the instrument editor in a real window on the X display: the size it opens at on a
 * 1280-wide screen and the limits it keeps, and that a mouse drag across the on-screen keyboard
 * plays only the key where it started. A fixture resets the shared UI metrics before each test and
 * gives each a temporary home and a recording processor. The drag helper feeds the window's peer a
 * press, two moves and a release, with timestamps that keep rising from one drag to the next.
 */
#include "plugin/ProcessorTestSupport.h"
#include "support/TemporaryHome.h"
#include "ui/framework/InstrumentEditor.h"
#include "ui/framework/UIMetrics.h"
#include "ui/support/EditorTestSupport.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** A press at `from`, a drag to `to` and the release there, through the window's peer: the path
    real mouse input takes.
*/
void drag (juce::Component& window, juce::Point<float> from, juce::Point<float> to)
{
    // ASSERT_NE in a void helper returns from it, so a window without a peer gets no events at all
    // and the test fails here.
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    // Static, so timestamps keep rising across calls; each press comes 500 ms after the last event
    // and the moves 20 ms apart.
    static juce::int64 time = 1000;
    peer->handleMouseEvent (source, from, left, 0.0f, 0.0f, time += 500);
    peer->handleMouseEvent (source, (from + to) / 2.0f, left, 0.0f, 0.0f, time += 20);
    peer->handleMouseEvent (source, to, left, 0.0f, 0.0f, time += 20);
    // The release carries no button flags; that is what ends the press.
    peer->handleMouseEvent (source, to, juce::ModifierKeys(), 0.0f, 0.0f, time += 20);
}

class EditorWindowFixture : public ::testing::Test
{
protected:
    // UIMetrics keeps state shared by every editor (the first test reads its referenceHeight), so
    // it is reset before each fixture builds one.
    EditorWindowFixture() { UIMetrics::reset(); }

    TemporaryHome home;
    RecordingInstrument processor;
};
} // namespace

TEST_F (EditorWindowFixture, OnADisplay1280WideTheWindowIsFourFifthsOfIt)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);

    if (display->userArea.getWidth() != 1280)
        GTEST_SKIP() << "the virtual X server's screen is not 1280 wide";

    InstrumentEditor editor (processor, new uitest::TestDesign(), new uitest::TestBuilder());

    // 0.8 × 1280 = 1024, at the design's aspect ratio 460.8; the limits stay those of the design.
    EXPECT_EQ (editor.getWidth(), 1024);
    // The component height truncates 460.8 to 460, while referenceHeight keeps the unrounded
    // value.
    EXPECT_EQ (editor.getHeight(), 460);
    EXPECT_FLOAT_EQ (UIMetrics::referenceHeight, 460.8f);
    EXPECT_FLOAT_EQ (processor.lastEditorSize.height, 460.0f) << "the window's own height, once laid out";
    EXPECT_EQ (editor.getConstrainer()->getMinimumWidth(), 600);
    EXPECT_EQ (editor.getConstrainer()->getMaximumHeight(), 648);
}

TEST_F (EditorWindowFixture, DraggingFromOneKeyToTheNextPlaysOnlyTheFirst)
{
    InstrumentEditor editor (processor, new uitest::TestDesign(), new uitest::TestBuilder());
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);
    // The window maps asynchronously, so the loop runs until it shows before any input goes to its
    // peer.
    ASSERT_TRUE (uitest::runMessageLoopUntil ([&] { return editor.isShowing(); }, uitest::windowWaitMs));

    auto& keyboard = *editor.performanceView->keyboard;
    const auto centreOf = [&] (int note)
    {
        const auto key = keyboard.keys[static_cast<size_t> (note)]->getBounds();
        // A point just above the key's bottom edge, converted from keyboard to editor coordinates
        // because the peer takes window positions.
        return editor.getLocalPoint (&keyboard, juce::Point<int> (key.getCentreX(), key.getBottom() - 3)).toFloat();
    };

    drag (editor, centreOf (60), centreOf (62));

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // One block passes on what the drag queued; the recorder holds the MIDI the processor
    // received.
    processor.processBlock (buffer, midi);

    using Bytes = std::vector<std::vector<uint8_t>>;
    // A note-on for 60 at velocity 100 and its note-off, and nothing for 62.
    EXPECT_EQ (processor.recorder().messages, (Bytes { { 0x90, 60, 100 }, { 0x80, 60, 0 } }));
    // Neither key stays down once the button is released.
    EXPECT_FALSE (keyboard.keys[60]->pressed);
    EXPECT_FALSE (keyboard.keys[62]->pressed);
    editor.removeFromDesktop();
}
