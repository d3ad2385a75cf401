#pragma once

#include "ui/framework/UIContainer.h"
#include "ui/widgets/StepSequencerStep.h"

#include <memory>
#include <vector>

class Parameter;

/** A row of step values, one parameter per step, shown as bars side by side: the container's own
    parameter is step 0 and each linked parameter a further step. `visibleSteps` steps are laid out
    (fewer when fewer exist); the rest stay hidden. The steps handle the mouse themselves.
*/
class StepSequencerContainer : public UIContainer
{
public:
    StepSequencerContainer (Parameter* firstStep, std::vector<Parameter*> stepParameters, std::string titleText);
    ~StepSequencerContainer() override;

    /** Attaches every step and hands each the container's delegate. */
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refreshFromParameter() override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    std::vector<std::unique_ptr<StepSequencerStep>> steps;
    int visibleSteps = 16;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSequencerContainer)
};
