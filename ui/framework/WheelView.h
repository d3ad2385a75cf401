#pragma once

#include "ui/framework/CustomSlider.h"
#include "ui/framework/PendingValue.h"
#include "ui/framework/WheelLookAndFeel.h"
#include "ui/framework/WheelViewDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One on-screen wheel: a vertical slider 0..1 that reports every move to its delegate. The pitch
    wheel (index 0) rests at 0.5 and springs back there when the mouse lets go; the modulation
    wheel (index 1) starts at 0 and stays where it is left. It drags as a fader does, Ctrl's fine
    drag included (`CustomSlider`).

    Threads: the host-MIDI mirror (the processor's audio thread) stores into `pendingValue`; the
    editor's timer takes it up with `takePendingValue`. Everything else is message-thread only.
*/
class WheelView : public juce::Component, private juce::Slider::Listener
{
public:
    WheelView (int index, WheelViewDelegate* wheelDelegate);
    ~WheelView() override;

    /** Where the wheel rests: 0.5 for the pitch wheel, 0 for the modulation wheel. */
    double getRestValue() const noexcept;

    /** Stores a value the host played; any thread, never blocks. */
    void setPendingValue (float value) noexcept;

    /** Moves the slider to the value the host played last, if one arrived since the last call.
        The delegate is not told: the value came from the host and has already reached the engine.
        Returns whether the slider was moved. Message thread.
    */
    bool takePendingValue();

    void resized() override;

    WheelViewDelegate* delegate = nullptr;
    WheelLookAndFeel lookAndFeel;
    const int wheelIndex;
    CustomSlider slider;
    PendingValue pendingValue;

private:
    void sliderValueChanged (juce::Slider* changed) override;
    void sliderDragEnded (juce::Slider* changed) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WheelView)
};
