/*
 * Drives a RecordingInstrument and its InstrumentEditor together through whole host blocks. It
 * checks that the performance strip at the bottom is the processor's MIDI delegate, that keys and
 * wheels reach the recorded kernel only when a block runs, and that host notes light keys on the
 * editor's timer tick. The fixture builds the processor before the editor, and each helper runs
 * processBlock so that events queued by the strip are passed into the recorder. Tests then inspect
 * the recorder's messages and timestamps, or render the editor or a key and check pixels.
 */
#include "ui/framework/InstrumentEditor.h"
#include "plugin/ProcessorTestSupport.h"
#include "support/TemporaryHome.h"
#include "ui/framework/UIMetrics.h"
#include "ui/support/EditorTestSupport.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class InstrumentEditorFixture : public ::testing::Test
{
protected:
    InstrumentEditorFixture()
    {
        // UIMetrics is reset first because it is shared between tests, and the editor built below
        // reads it while laying itself out.
        UIMetrics::reset();
        // Prepared before the editor exists, so every block played later runs on a prepared
        // processor.
        processor.prepareToPlay (48000.0, 512);
        editor = std::make_unique<InstrumentEditor> (processor, new uitest::TestDesign(), new uitest::TestBuilder());
    }

    /** One host block with these MIDI events (position, bytes). */
    void play (std::vector<std::pair<int, std::vector<uint8_t>>> events = {})
    {
        // Two channels of 64 samples; the audio is never checked, and the block only gives the
        // processor a point at which to pass MIDI on.
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        // Each event lands at its own sample position within this block, so { 1, bytes } puts it
        // one sample in.
        for (auto& [position, bytes] : events)
            midi.addEvent (bytes.data(), static_cast<int> (bytes.size()), position);

        processor.processBlock (buffer, midi);
    }

    /** The MIDI the kernel received in the next block. */
    std::vector<std::vector<uint8_t>> kernelMidiOfNextBlock()
    {
        // Clearing first means the result holds only what the strip queued since the last block,
        // plus anything this empty block adds.
        auto& kernel = processor.recorder();
        kernel.messages.clear();
        play();
        return kernel.messages;
    }

    PerformanceView& strip() { return *editor->performanceView; }

    TemporaryHome home;
    RecordingInstrument processor;
    std::unique_ptr<InstrumentEditor> editor;
};

using Bytes = std::vector<std::vector<uint8_t>>;
} // namespace

TEST_F (InstrumentEditorFixture, TheStripFillsTheBottomAndIsTheProcessorsKeyboard)
{
    EXPECT_EQ (processor.getMidiDelegate(), &strip());
    EXPECT_EQ (strip().getBounds(), juce::Rectangle<int> (0, 465, 1200, 75));
    EXPECT_EQ (strip().keyboard->getBounds(), juce::Rectangle<int> (50, 4, 1148, 69));

    editor->setSize (600, 270);
    EXPECT_EQ (strip().getBounds(), juce::Rectangle<int> (0, 232, 600, 37));

    // Destroying the editor must detach the strip from the processor and clear the kernel's
    // editorOpen flag.
    editor.reset();
    EXPECT_EQ (processor.getMidiDelegate(), nullptr);
    EXPECT_FALSE (processor.kernel->editorOpen);
}

TEST_F (InstrumentEditorFixture, KeysAndWheelsSendChannelOneMidiToTheKernelAtTheNextBlock)
{
    auto& key = *strip().keyboard->keys[60];
    key.mouseDown (uitest::makePress (key, { 2.0f, 10.0f }, false));
    EXPECT_TRUE (processor.recorder().messages.empty()) << "nothing reaches the engine outside a block";
    EXPECT_EQ (kernelMidiOfNextBlock(), (Bytes { { 0x90, 0x3c, 0x64 } }));

    key.mouseUp (uitest::makePress (key, { 2.0f, 10.0f }, false));
    EXPECT_EQ (kernelMidiOfNextBlock(), (Bytes { { 0x80, 0x3c, 0x00 } }));

    auto& pitch = strip().pitchWheel->slider;
    pitch.setValue (1.0, juce::sendNotificationSync);
    {
        // Letting go springs back to the middle: 8192.
        const juce::Slider::ScopedDragNotification drag (pitch);
    }
    // A MIDI pitch bend carries 14 bits, low seven first, so { 0x7f, 0x7f } is the top of the
    // range and { 0x00, 0x40 } is the middle, 8192, that the release springs back to.
    EXPECT_EQ (kernelMidiOfNextBlock(), (Bytes { { 0xe0, 0x7f, 0x7f }, { 0xe0, 0x00, 0x40 } }));

    strip().modWheel->slider.setValue (1.0, juce::sendNotificationSync);
    strip().modWheel->slider.setValue (0.5, juce::sendNotificationSync);
    EXPECT_EQ (kernelMidiOfNextBlock(), (Bytes { { 0xb0, 0x01, 0x7f }, { 0xb0, 0x01, 0x40 } }));
}

TEST_F (InstrumentEditorFixture, KeysStampTenthsOfAMillisecondSinceTheEditorOpenedAndWheelsZero)
{
    auto& key = *strip().keyboard->keys[64];
    // The stamp is 10 × the millisecond counter minus creationStamp, which gives tenths of a
    // millisecond. Reading the counter before and after the press brackets the value the key must
    // carry.
    const auto earliest =
        static_cast<int64_t> (10.0 * juce::Time::getMillisecondCounterHiRes() - editor->creationStamp);
    key.mouseDown (uitest::makePress (key, { 2.0f, 10.0f }, false));
    const auto latest = static_cast<int64_t> (10.0 * juce::Time::getMillisecondCounterHiRes() - editor->creationStamp);
    strip().modWheel->slider.setValue (0.3, juce::sendNotificationSync);

    auto& kernel = processor.recorder();
    kernel.timestamps.clear();
    play();
    // The key's message comes first and the wheel's second, in the order they were made.
    ASSERT_EQ (kernel.timestamps.size(), 2u);
    EXPECT_GE (kernel.timestamps[0], earliest);
    EXPECT_LE (kernel.timestamps[0], latest);
    EXPECT_EQ (kernel.timestamps[1], 0);
}

TEST_F (InstrumentEditorFixture, AHostNoteLightsItsKeyAtTheNextTick)
{
    auto& key = *strip().keyboard->keys[64];
    key.setSize (20, 100);

    // Both events come from the host, the note at sample 0 and the mod wheel at sample 1, so
    // neither may appear later among what the strip sends back.
    play ({ { 0, { 0x90, 64, 100 } }, { 1, { 0xb0, 1, 127 } } });
    EXPECT_TRUE (key.pressed);
    EXPECT_TRUE (key.changed);
    EXPECT_EQ (strip().modWheel->slider.getValue(), 0.0) << "the wheel moves at the tick";

    // The tick is when the editor copies host state into its widgets: it clears the key's changed
    // flag and moves the wheel.
    editor->timerCallback();
    EXPECT_FALSE (key.changed);
    EXPECT_EQ (strip().modWheel->slider.getValue(), 1.0);
    EXPECT_TRUE (uitest::pixelIs (uitest::render (key), 10, 50, juce::Colour (0xff00b8f8)));

    // The host's wheel is not echoed back to the engine.
    EXPECT_TRUE (kernelMidiOfNextBlock().empty());

    // A host note-off releases a key held with the mouse.
    auto& other = *strip().keyboard->keys[67];
    other.mouseDown (uitest::makePress (other, { 2.0f, 10.0f }, false));
    // The host's note-off releases the key even though the mouse still holds it down.
    play ({ { 0, { 0x80, 67, 0 } } });
    EXPECT_FALSE (other.pressed);
}

TEST_F (InstrumentEditorFixture, PaintsTheBackgroundBehindThePagesAndTheStripBelowThem)
{
    play ({ { 0, { 0x90, 60, 100 } } });
    editor->timerCallback();

    const auto image = uitest::render (*editor);
    uitest::writePngIfAsked (image, "InstrumentEditor-1200x540");

    const juce::Colour background (0xff1d1d1d);
    // Row 466 is one below the strip's top at 465, inside its margin, where the editor background
    // shows at both ends.
    EXPECT_TRUE (uitest::pixelIs (image, 0, 466, background)) << "the strip's margin";
    EXPECT_TRUE (uitest::pixelIs (image, 1199, 466, background));

    // Key bounds are relative to the keyboard, and the keyboard's are relative to the strip, so
    // all three positions are added to get editor coordinates.
    const auto key = strip().keyboard->keys[60]->getBounds() + strip().keyboard->getPosition() + strip().getPosition();
    EXPECT_TRUE (uitest::pixelIs (image, key.getCentreX(), key.getBottom() - 10, juce::Colour (0xff00b8f8)));
}
