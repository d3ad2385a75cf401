#pragma once

#include "ui/framework/IgnoresRightButton.h"
#include "ui/framework/ParameterValueBinding.h"
#include "ui/framework/UIContainer.h"

/** One step of a step sequencer: a bar filled from the bottom up to its parameter's normalised
    value. A drag sets the value from the mouse height; a click without a drag sends a raised step to
    its range start and a step at its start to its range end; a right click opens the control editor
    for the step's parameter (through the delegate its sequencer passes on).

    An owner may flash the step: `pulseActive` draws a white overlay that fades over `pulseLength`
    ticks of the editor's timer. A change the value binding receives (on any thread) is repainted
    by the next `refreshFromParameter`, on the message thread.
*/
class StepSequencerStep : public IgnoresRightButton<UIContainer>
{
public:
    StepSequencerStep (ParameterBase* stepParameter, std::string titleText);
    ~StepSequencerStep() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refreshFromParameter() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void ownMouseDown (const juce::MouseEvent& e) override;
    void ownMouseDrag (const juce::MouseEvent& e) override;
    void ownMouseUp (const juce::MouseEvent& e) override;
    void rightButtonDown (const juce::MouseEvent& e) override;

    /** The overlay's alpha for a tick of the pulse: (length − tick) × 0.8 / length, limited to 0 ... 0.8. */
    static float pulseLevelAt (int tick, float length);

    juce::Colour colour { 0xff00b8f8 };
    bool dragged = false;
    bool wasAboveStart = true;
    bool pulseActive = false;
    int pulseTick = 0;
    float pulseLevel = 0.0f;
    float pulseLength = 10.0f;
    ParameterValueBinding binding;

private:
    /** The value's normalised position 0 ... 1; 0 without a host parameter. */
    float getNormalisedValue() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSequencerStep)
};
