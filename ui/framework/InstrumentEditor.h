#pragma once

#include "plugin/InstrumentProcessor.h"
#include "ui/framework/Editor.h"
#include "ui/framework/KeyboardKeyDelegate.h"
#include "ui/framework/PerformanceView.h"
#include "ui/framework/WheelViewDelegate.h"

#include <array>
#include <cstdint>
#include <memory>

/** The editor of an instrument: an `Editor` with a strip at the bottom holding the pitch wheel,
    the modulation wheel and a 128-key keyboard.

    Keys and wheels play the instrument without the host: their MIDI bytes (channel 1) go to the
    kernel through its lock-free queue and reach the engine at the start of the next block. The
    other way, the strip is the processor's `midiDelegate` while it exists, so the keys and wheels
    follow what the host plays; the timer repaints what the host changed.
*/
class InstrumentEditor : public Editor, public KeyboardKeyDelegate, public WheelViewDelegate
{
public:
    InstrumentEditor (InstrumentProcessor& p, PluginDesign* pluginDesign, ContainerBuilder* builder);
    ~InstrumentEditor() override;

    void resized() override;
    void timerCallback() override;

    // KeyboardKeyDelegate (the component's key handling stays as it is)
    using juce::Component::keyPressed;
    void keyPressed (int note) override;
    void keyReleased (int note) override;

    // WheelViewDelegate
    void wheelMoved (int wheel, float value) override;

    InstrumentProcessor& processor;
    std::unique_ptr<PerformanceView> performanceView;

    /** 10 × the high-resolution millisecond counter at construction: keys stamp their MIDI with
        the tenths of a millisecond since then.
    */
    double creationStamp = 0.0;

private:
    class KeyboardAttachment;

    /** Channel 1: a note-on at velocity 100 or a note-off; a pitch bend or the modulation wheel. */
    static std::array<uint8_t, 3> makeKeyMessage (int note, bool down) noexcept;
    static std::array<uint8_t, 3> makeWheelMessage (int wheel, float value) noexcept;

    void send (const std::array<uint8_t, 3>& bytes, int64_t timestamp);
    int64_t keyTimestamp() const noexcept;

    /** Declared after the strip, so the processor lets go of the strip before it is deleted. */
    std::unique_ptr<KeyboardAttachment> keyboardAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentEditor)
};
