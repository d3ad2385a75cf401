#include "ui/widgets/WaveshaperViewContainer.h"

#include "engine/Parameter.h"
#include "ui/widgets/AreaBelowTitle.h"

WaveshaperViewContainer::WaveshaperViewContainer (Parameter* mainParameter, std::string titleText, Parameter* vertical,
                                                  Parameter* horizontal)
    : UIContainer (mainParameter, std::move (titleText))
    , window (std::make_unique<WaveshaperWindow>())
{
    window->verticalParameter = vertical;
    window->horizontalParameter = horizontal;
    addAndMakeVisible (*window);
}

WaveshaperViewContainer::~WaveshaperViewContainer() = default;

void WaveshaperViewContainer::resized()
{
    UIContainer::resized();
    // Below the title, so that the grid never runs through it.
    window->setBounds (getAreaBelowTitle (*this));
}

void WaveshaperViewContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    window->state = &state;

    if (window->verticalParameter != nullptr && window->horizontalParameter != nullptr)
    {
        window->verticalHostParameter = state.getParameter (juce::String (window->verticalParameter->name));
        window->horizontalHostParameter = state.getParameter (juce::String (window->horizontalParameter->name));
    }
}

void WaveshaperViewContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    window->accentColour = colour;
}

void WaveshaperViewContainer::setInactive (bool shouldBeInactive)
{
    UIContainer::setInactive (shouldBeInactive);
    window->inactive = shouldBeInactive;
}
