#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class ParameterBase;

/** The host parameter of one of ours: null for a null parameter or one that the state lacks. */
juce::RangedAudioParameter* findHostParameter (juce::AudioProcessorValueTreeState& state,
                                               const ParameterBase* parameter);

/** Binds a container's parameter listener to the parameter's ID in the state: registers it (once,
    however often it is called), tells it the current value at once so that the first refresh shows
    it, and returns the host parameter, or null when the state has none (nothing is registered then).
*/
juce::RangedAudioParameter* listenToParameter (juce::AudioProcessorValueTreeState& state,
                                               const ParameterBase* parameter,
                                               juce::AudioProcessorValueTreeState::Listener& listener);

/** Removes what listenToParameter registered; nothing for a null state or parameter. */
void stopListeningToParameter (juce::AudioProcessorValueTreeState* state, const ParameterBase* parameter,
                               juce::AudioProcessorValueTreeState::Listener& listener);
