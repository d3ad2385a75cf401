#pragma once

#include "ui/framework/UIContainer.h"
#include "ui/widgets/GrainsComponent.h"
#include "ui/widgets/GranulizerViewBackground.h"

#include <memory>

class ParameterUI;

/** A display of a granular process: the grains of `grains->grainList` drawn in perspective over a
    floor grid, below the title. It reads no value and is never polled; the grains animate on their
    own timer while they show. The bound display parameter serves only the control editor's record.
*/
class GranulizerViewContainer : public UIContainer
{
public:
    GranulizerViewContainer (ParameterUI* displayParameter, std::string titleText);
    ~GranulizerViewContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    std::unique_ptr<GranulizerViewBackground> background;
    std::unique_ptr<GrainsComponent> grains;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GranulizerViewContainer)
};
