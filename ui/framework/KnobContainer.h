#pragma once

#include "ui/framework/SliderContainer.h"

class ParameterUI;

/** A continuous parameter as a rotary knob filling the area below its title. A linked display
    value (`linkedDisplay`, set by the builder before attach) shows as a dot at the top right of
    the knob: a pulse the engine writes lifts it to the pulse's height, after which it fades by
    (1.2 − L⁴) × 0.2 a tick, never below the linked value; an idle dot shows at 40 % alpha. The
    container takes each pulse once by setting the engine's cell back to 0.
*/
class KnobContainer : public SliderContainer
{
public:
    KnobContainer (Parameter* shownParameter, std::string titleText, std::vector<std::string> options);
    ~KnobContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;

    /** The slider's refresh, then the dot: repainted only while lit or fading. */
    void refreshFromParameter() override;

    void paint (juce::Graphics& g) override;

    /** Where the dot is drawn, from the slider's bounds. */
    juce::Rectangle<float> getPulseDotBounds() const;

    ParameterUI* linkedDisplay = nullptr;
    std::atomic<float>* linkedValuePtr = nullptr;
    float pulseLevel = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobContainer)
};
