#include "ui/framework/ParameterValueBinding.h"

#include "engine/ParameterBase.h"
#include "ui/framework/HostParameterGesture.h"

bool ParameterValueBinding::bind (juce::AudioProcessorValueTreeState& newState, const juce::String& parameterID)
{
    registration.reset();
    state = &newState;
    hostParameter = newState.getParameter (parameterID);

    if (hostParameter == nullptr)
        return false;

    registration = ParameterListenerHandle (newState, parameterID, *this);
    parameterChanged (parameterID, newState.getRawParameterValue (parameterID)->load());
    return true;
}

bool ParameterValueBinding::bind (juce::AudioProcessorValueTreeState& newState, const ParameterBase* parameter)
{
    if (parameter == nullptr)
    {
        registration.reset();
        state = &newState;
        hostParameter = nullptr;
        return false;
    }

    return bind (newState, juce::String (parameter->name));
}

std::optional<float> ParameterValueBinding::takeChange() noexcept
{
    if (! pendingChange.exchange (false, std::memory_order_acquire))
        return std::nullopt;

    return latest.load (std::memory_order_acquire);
}

void ParameterValueBinding::write (float plainValue) const
{
    if (state != nullptr && hostParameter != nullptr)
        EditorHelpers::writeHostParameter (*state, *hostParameter, plainValue);
}

void ParameterValueBinding::parameterChanged (const juce::String&, float newValue)
{
    latest.store (newValue, std::memory_order_release);

    if (onValue)
        onValue (newValue);

    pendingChange.store (true, std::memory_order_release);
}
