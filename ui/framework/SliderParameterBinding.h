#pragma once

#include "ui/framework/CustomSlider.h"
#include "ui/framework/ParameterValueBinding.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ParameterBase;

/** Binds a slider to a host parameter of a value-tree state in place of JUCE's slider attachment,
    through a `ParameterValueBinding`.

    JUCE's attachment answers a change that the host makes on its audio thread by posting a message
    (on Linux that takes a lock and writes a socket). Here the binding only stores the value, and
    `refresh`, called from the editor's timer, moves the slider.

    The user's changes are written at once in the binding's gestures: a drag, a wheel step and a
    double-click (or Alt-click) reset are each one host change gesture and one undo step, and a
    press that changes nothing writes nothing. A double-click is one undo step with the press that
    began it, so a fader that jumped to the mouse and then went to its default undoes in one step to
    where it was before. The slider follows the mouse directly; a host value that arrives during a
    drag is shown once the drag ends. The slider takes the parameter's range, skew and interval, and
    its double-click value is the default.

    Threads: the value's listener may run on any thread; everything else on the message thread.
*/
class SliderParameterBinding : private juce::Slider::Listener
{
public:
    explicit SliderParameterBinding (CustomSlider& slider);
    ~SliderParameterBinding() override;

    /** Binds the slider to the parameter of that ID in the state; when the state has none the
        slider stays unbound and nothing is written. Returns whether it is bound.
    */
    bool bind (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);
    bool bind (juce::AudioProcessorValueTreeState& state, const ParameterBase* parameter);

    bool isBound() const noexcept { return value.isBound(); }

    /** The parameter's value and range as the slider's binding holds them. */
    const ParameterValueBinding& parameterValue() const noexcept { return value; }

    /** Shows the value the parameter received last, unless the user is changing the slider.
        Returns true when the slider's value changed.
    */
    bool refresh();

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    CustomSlider& slider;
    bool ignoreSliderChanges = false;

    /** The undo step of the last press, which a double-click that follows it joins. */
    ParameterValueBinding::SharedTransaction clickTransaction;

    // Declared last: it stops listening to the host, and ends a gesture, before the rest goes.
    ParameterValueBinding value;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderParameterBinding)
};
