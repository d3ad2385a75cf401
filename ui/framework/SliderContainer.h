#pragma once

#include "ui/framework/CustomSlider.h"
#include "ui/framework/SliderLookAndFeel.h"
#include "ui/framework/SliderParameterBinding.h"
#include "ui/framework/UIContainer.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class Parameter;

/** A continuous parameter as a vertical fader under its title (the knob containers derive from it).

    The slider is bound to the host parameter by a `SliderParameterBinding`: the user's drags,
    wheel steps and double-click resets write the parameter at once, one undo step each, while
    changes from the host, presets and undo arrive through an atomic that `refreshFromParameter`
    (the editor's timer) picks up; so the container always polls once attached. The refresh also
    hands the engine's modulated value and live flag to the look-and-feel, repainting only when the
    value changed. The options become the look-and-feel's value labels.

    Message thread only; the display cells are read with relaxed atomic loads.
*/
class SliderContainer : public UIContainer
{
public:
    SliderContainer (Parameter* shownParameter, std::string titleText, std::vector<std::string> options);
    ~SliderContainer() override;

    /** Also gives the look-and-feel the parameter (null when it is not a `Parameter`). */
    void setParameter (ParameterBase* newParameter) override;

    /** Binds the slider to the parameter of the same ID and finds the engine's display cells;
        a parameter the state does not hold leaves the slider unbound.
    */
    void attach (juce::AudioProcessorValueTreeState& state) override;

    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool shouldBeInactive) override;

    /** Shows the host's latest value and the engine's modulated value; nothing is repainted when
        neither changed.
    */
    void refreshFromParameter() override;

    /** Faders sit inside the margins below the title; knobs fill the whole area below it. */
    void resized() override;

    // Declared before the slider, which draws with it until the slider is gone.
    SliderLookAndFeel sliderLookAndFeel;
    CustomSlider slider;

    juce::AudioProcessor* processor = nullptr;
    std::atomic<float>* displayValuePtr = nullptr;
    std::atomic<std::uint8_t>* liveFlagPtr = nullptr;
    float lastDisplayValue = 0.0f;

protected:
    /** The modulated value as a proportion of the slider's length. */
    float toSliderProportion (float displayValue) const;

private:
    // Declared after the slider, so it stops listening to it before the slider goes.
    SliderParameterBinding binding { slider };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderContainer)
};
