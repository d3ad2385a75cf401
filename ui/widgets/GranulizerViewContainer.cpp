/*
 * Stacks the floor grid and the grains in the same area below the title. `attach` and `paint` do
 * nothing, because no value is read and the two children draw everything.
 */
#include "ui/widgets/GranulizerViewContainer.h"

#include "engine/ParameterUI.h"
#include "ui/widgets/AreaBelowTitle.h"

GranulizerViewContainer::GranulizerViewContainer (ParameterUI* displayParameter, std::string titleText)
    : UIContainer (displayParameter, std::move (titleText))
    , background (std::make_unique<GranulizerViewBackground>())
    , grains (std::make_unique<GrainsComponent>())
{
    // Children added first lie behind, so the grid must be added before the grains to stay under
    // them.
    addAndMakeVisible (*background);
    addAndMakeVisible (*grains);
}

GranulizerViewContainer::~GranulizerViewContainer() = default;

void GranulizerViewContainer::attach (juce::AudioProcessorValueTreeState&) {}

void GranulizerViewContainer::paint (juce::Graphics&) {}

void GranulizerViewContainer::resized()
{
    UIContainer::resized();
    const auto area = getAreaBelowTitle (*this);
    // Both children get the same bounds, so their shared perspective mapping uses the same width
    // and height and the grains sit on the grid.
    background->setBounds (area);
    grains->setBounds (area);
}
