/*
 * Passes the two drag parameters to the window at construction and binds them to the processor
 * state in `attach`.
 */
#include "ui/widgets/WaveshaperViewContainer.h"

#include "engine/Parameter.h"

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
    // Both or neither: if one is missing, no binding is made, and the window's press opens no
    // gesture, so its drags write nothing.
    if (window->verticalParameter != nullptr && window->horizontalParameter != nullptr)
    {
        window->vertical.bind (state, window->verticalParameter);
        window->horizontal.bind (state, window->horizontalParameter);
    }
}
