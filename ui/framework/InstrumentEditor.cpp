/*
 * Adds the keyboard strip to the editor and turns its key presses and wheel moves into three-byte
 * channel-1 MIDI messages posted to the processor. Keys are stamped in tenths of a millisecond
 * since construction and wheels are stamped 0. KeyboardAttachment makes the strip the processor's
 * MIDI delegate for its own lifetime, and each timer tick passes host changes to the strip.
 */
#include "ui/framework/InstrumentEditor.h"

#include "ui/framework/UIMetrics.h"

#include <cmath>

/** Makes the strip the processor's keyboard for as long as it exists. Detaching takes the
    processor's callback lock, so no block still calls into the strip once this is destroyed.
*/
class InstrumentEditor::KeyboardAttachment
{
public:
    KeyboardAttachment (InstrumentProcessor& p, MidiProcessorDelegate& keyboard)
        : processor (p)
    {
        processor.setMidiDelegate (&keyboard);
    }

    ~KeyboardAttachment() { processor.setMidiDelegate (nullptr); }

private:
    InstrumentProcessor& processor;
};

InstrumentEditor::InstrumentEditor (InstrumentProcessor& p, PluginDesign* pluginDesign, ContainerBuilder* builder)
    : Editor (p, pluginDesign, builder)
    , processor (p)
    , performanceView (std::make_unique<PerformanceView> (this, this))
{
    keyboardAttachment = std::make_unique<KeyboardAttachment> (processor, *performanceView);
    addAndMakeVisible (*performanceView);
    // Lays out the strip now that it exists.
    resized();
    creationStamp = 10.0 * juce::Time::getMillisecondCounterHiRes();
}

// The timer is stopped first, since its callback uses performanceView.
InstrumentEditor::~InstrumentEditor() { stopTimer(); }

void InstrumentEditor::resized()
{
    Editor::resized();

    if (performanceView == nullptr)
        return;

    // The strip's height scales with the current UI height against the reference height, and it
    // spans the full width at the bottom.
    const auto k = (UIMetrics::currentHeight / UIMetrics::referenceHeight) * UIMetrics::keyboardHeight;
    const auto h = static_cast<float> (getHeight());
    performanceView->setBounds (0, static_cast<int> (h - k), getWidth(), static_cast<int> (k));
}

void InstrumentEditor::timerCallback()
{
    Editor::timerCallback();
    performanceView->takeHostChanges();
}

std::array<uint8_t, 3> InstrumentEditor::makeKeyMessage (int note, bool down) noexcept
{
    // Masking keeps the note in 0..127, so 128 would wrap to 0.
    const auto data = static_cast<uint8_t> (note & 0x7f);
    return down ? std::array<uint8_t, 3> { 0x90, data, 100 } : std::array<uint8_t, 3> { 0x80, data, 0 };
}

std::array<uint8_t, 3> InstrumentEditor::makeWheelMessage (int wheel, float value) noexcept
{
    if (wheel == 0)
    {
        // Pitch bend is 14 bits, low seven first: 0.5 gives roundf (8191.5) = 8192, sent as 0x00
        // and 0x40.
        const auto bend = static_cast<int> (std::roundf (value * 16383.0f));
        return { 0xe0, static_cast<uint8_t> (bend & 0x7f), static_cast<uint8_t> ((bend >> 7) & 0x7f) };
    }

    // Any other wheel sends controller 1 with the value scaled to 0..127.
    const auto position = static_cast<int> (std::roundf (value * 127.0f));
    return { 0xb0, 0x01, static_cast<uint8_t> (position & 0x7f) };
}

int64_t InstrumentEditor::keyTimestamp() const noexcept
{
    return static_cast<int64_t> (10.0 * juce::Time::getMillisecondCounterHiRes() - creationStamp);
}

void InstrumentEditor::send (const std::array<uint8_t, 3>& bytes, int64_t timestamp)
{
    processor.postKeyboardMidi (bytes.data(), bytes.size(), timestamp);
}

void InstrumentEditor::keyPressed (int note) { send (makeKeyMessage (note, true), keyTimestamp()); }

void InstrumentEditor::keyReleased (int note) { send (makeKeyMessage (note, false), keyTimestamp()); }

void InstrumentEditor::wheelMoved (int wheel, float value) { send (makeWheelMessage (wheel, value), 0); }
