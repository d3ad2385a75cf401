#include "ui/widgets/WaveshaperViewContainer.h"

#include "engine/Parameter.h"
#include "ui/framework/ParameterListening.h"

WaveshaperViewContainer::WaveshaperViewContainer (Parameter* mainParameter, std::string titleText, Parameter* vertical,
                                                  Parameter* horizontal)
    : WindowContainer (mainParameter, std::move (titleText))
{
    window->verticalParameter = vertical;
    window->horizontalParameter = horizontal;
}

WaveshaperViewContainer::~WaveshaperViewContainer() = default;

void WaveshaperViewContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    window->state = &state;

    if (window->verticalParameter != nullptr && window->horizontalParameter != nullptr)
    {
        window->verticalHostParameter = EditorHelpers::findHostParameter (state, window->verticalParameter);
        window->horizontalHostParameter = EditorHelpers::findHostParameter (state, window->horizontalParameter);
    }
}
