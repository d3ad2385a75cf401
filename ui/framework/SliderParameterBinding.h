#pragma once

#include "ui/framework/HostParameterGesture.h"
#include "ui/framework/ParameterListening.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

/** Binds a slider to a host parameter of a value-tree state in place of JUCE's slider attachment.

    JUCE's attachment answers a change that the host makes on its audio thread by posting a message
    (on Linux that takes a lock and writes a socket). Here the parameter listener only stores the
    value and a flag in atomics, and `refresh`, called from the editor's timer, moves the slider.

    The user's changes are written at once through `HostParameterGesture`: a drag, a wheel step and
    a double-click (or Alt-click) reset are each one host change gesture and one undo step, and a
    press that changes nothing writes nothing. The slider follows the mouse directly; a host value
    that arrives during a drag is shown once the drag ends. The slider takes the parameter's range,
    skew and interval, and its double-click value is the default.

    Threads: `parameterChanged` may run on any thread; everything else on the message thread.
*/
class SliderParameterBinding : private juce::AudioProcessorValueTreeState::Listener, private juce::Slider::Listener
{
public:
    /** When the state has no parameter of that ID the slider stays unbound and nothing is written. */
    SliderParameterBinding (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                            juce::Slider& slider);
    ~SliderParameterBinding() override;

    bool isBound() const noexcept { return parameter != nullptr; }

    /** Shows the value the parameter received last, unless the user is changing the slider.
        Returns true when the slider's value changed.
    */
    bool refresh();

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::AudioProcessorValueTreeState& state;
    const juce::String parameterID;
    juce::Slider& slider;
    juce::RangedAudioParameter* parameter = nullptr;

    std::atomic<float> pendingValue { 0.0f };
    std::atomic<bool> pendingChange { false };

    bool ignoreSliderChanges = false;

    /** The user's gesture in progress (a drag), or null. */
    std::unique_ptr<HostParameterGesture> gesture;

    ParameterListenerHandle registration;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderParameterBinding)
};
