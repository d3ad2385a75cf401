#pragma once

#include "plugin/MidiProcessorDelegate.h"
#include "ui/framework/KeyboardView.h"
#include "ui/framework/WheelView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The strip at the bottom of an instrument's editor: pitch wheel, modulation wheel and the
    128-key keyboard. It is also the processor's `midiDelegate` while it exists, so that keys light
    up and wheels move while the host plays.

    Threads: the `MidiProcessorDelegate` operations arrive on the processor's audio thread (under
    its callback lock); they only store atomic flags and values, which the editor's timer takes up
    with `takeHostChanges`. Everything else is message-thread only.
*/
class PerformanceView : public juce::Component, public InstrumentProcessorDelegate
{
public:
    PerformanceView (KeyboardKeyDelegate* keyDelegate, WheelViewDelegate* wheelDelegate);
    ~PerformanceView() override;

    /** Repaints every key the host changed and moves each wheel the host moved since the last
        call. Message thread; the editor's timer calls it on every tick.
    */
    void takeHostChanges();

    // InstrumentProcessorDelegate: any thread, never blocks.
    void noteOn (int note, bool fromSecondSource) override;
    void noteOff (int note, bool fromSecondSource) override;
    void pitchWheelMoved (float position) override;
    void modWheelMoved (float position) override;

    void resized() override;

    std::unique_ptr<KeyboardView> keyboard;
    std::unique_ptr<WheelView> pitchWheel;
    std::unique_ptr<WheelView> modWheel;
    int margin = 2;
    int wheelWidth = 24;

private:
    KeyboardKey* findKey (int note) const noexcept;
    void setKeyHeld (int note, bool fromSecondSource, bool held) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PerformanceView)
};
