#include "ui/framework/ParameterListening.h"

#include "engine/ParameterBase.h"

juce::RangedAudioParameter* findHostParameter (juce::AudioProcessorValueTreeState& state,
                                               const ParameterBase* parameter)
{
    return parameter != nullptr ? state.getParameter (juce::String (parameter->name)) : nullptr;
}

juce::RangedAudioParameter* listenToParameter (juce::AudioProcessorValueTreeState& state,
                                               const ParameterBase* parameter,
                                               juce::AudioProcessorValueTreeState::Listener& listener)
{
    auto* hostParameter = findHostParameter (state, parameter);
    if (hostParameter == nullptr)
        return nullptr;

    const juce::String id (parameter->name);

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
