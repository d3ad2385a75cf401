#include "ui/framework/ParameterListening.h"

#include "engine/ParameterBase.h"

juce::RangedAudioParameter* listenToParameter (juce::AudioProcessorValueTreeState& state,
                                               const ParameterBase* parameter,
                                               juce::AudioProcessorValueTreeState::Listener& listener)
{
    if (parameter == nullptr)
        return nullptr;

    const juce::String id (parameter->name);
    auto* hostParameter = state.getParameter (id);
    if (hostParameter == nullptr)
        return nullptr;

    state.removeParameterListener (id, &listener);
    state.addParameterListener (id, &listener);
    listener.parameterChanged (id, state.getRawParameterValue (id)->load());
    return hostParameter;
}

void stopListeningToParameter (juce::AudioProcessorValueTreeState* state, const ParameterBase* parameter,
                               juce::AudioProcessorValueTreeState::Listener& listener)
{
    if (state != nullptr && parameter != nullptr)
        state->removeParameterListener (juce::String (parameter->name), &listener);
}
