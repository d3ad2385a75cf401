#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class ParameterBase;

/** One parameter listener registered on a value-tree state for as long as the handle lives: its
    destructor (or `reset`) removes the registration, so an owner never removes one by hand. The
    owner declares its handles after everything the listener touches, so that they go first.
    Move-only; an empty handle removes nothing. A handle that takes over a registration of the same
    listener on the same parameter keeps it registered (the state holds a listener once).
    Threads: the message thread only; the listener itself may be called on any thread.
*/
class ParameterListenerHandle
{
public:
    ParameterListenerHandle() = default;
    ParameterListenerHandle (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                             juce::AudioProcessorValueTreeState::Listener& listener);
    ParameterListenerHandle (ParameterListenerHandle&& other) noexcept;
    ParameterListenerHandle& operator= (ParameterListenerHandle&& other) noexcept;
    ~ParameterListenerHandle();

    /** Removes the registration now; nothing when empty. */
    void reset();

    bool isActive() const noexcept { return state != nullptr; }

private:
    void release() noexcept;

    juce::AudioProcessorValueTreeState* state = nullptr;
    juce::String parameterID;
    juce::AudioProcessorValueTreeState::Listener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ParameterListenerHandle)
};

namespace EditorHelpers
{
/** The host parameter of one of ours: null for a null parameter or one that the state lacks. */
juce::RangedAudioParameter* findHostParameter (juce::AudioProcessorValueTreeState& state,
                                               const ParameterBase* parameter);
} // namespace EditorHelpers
