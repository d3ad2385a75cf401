#include "ui/widgets/GranulizerViewContainer.h"

#include "engine/ParameterUI.h"

GranulizerViewContainer::GranulizerViewContainer (ParameterUI* displayParameter, std::string titleText)
    : UIContainer (displayParameter, std::move (titleText))
    , background (std::make_unique<GranulizerViewBackground>())
    , grains (std::make_unique<GrainsComponent>())
{
    addAndMakeVisible (*background);
    addAndMakeVisible (*grains);
}

GranulizerViewContainer::~GranulizerViewContainer() = default;

void GranulizerViewContainer::attach (juce::AudioProcessorValueTreeState&) {}

void GranulizerViewContainer::paint (juce::Graphics&) {}

void GranulizerViewContainer::resized()
{
    UIContainer::resized();
    const auto left = getLeftMargin();
    const auto top = getTopMargin();
    const juce::Rectangle<int> area (
        static_cast<int> (left), static_cast<int> (top + titleHeight),
        static_cast<int> (static_cast<float> (getWidth()) - left - getRightMargin()),
        static_cast<int> (static_cast<float> (getHeight()) - titleHeight - top - getBottomMargin()));
    background->setBounds (area);
    grains->setBounds (area);
}
