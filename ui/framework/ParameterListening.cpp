/*
 * Keeps a parameter listener registered on a value-tree state for exactly as long as a handle owns
 * it. Construction adds the registration, reset and the destructor remove it, and moves pass
 * ownership, so only one handle removes a given registration. release forgets the registration
 * without removing it. findHostParameter looks up the host parameter whose ID is our parameter's
 * name.
 */
#include "ui/framework/ParameterListening.h"

#include "engine/ParameterBase.h"

ParameterListenerHandle::ParameterListenerHandle (juce::AudioProcessorValueTreeState& s, const juce::String& id,
                                                  juce::AudioProcessorValueTreeState::Listener& l)
    : state (&s)
    , parameterID (id)
    , listener (&l)
{
    state->addParameterListener (parameterID, listener);
}

ParameterListenerHandle::ParameterListenerHandle (ParameterListenerHandle&& other) noexcept
    : state (other.state)
    , parameterID (std::move (other.parameterID))
    , listener (other.listener)
{
    // other forgets the registration, so its destructor removes nothing.
    other.release();
}

ParameterListenerHandle& ParameterListenerHandle::operator= (ParameterListenerHandle&& other) noexcept
{
    if (this == &other)
        return *this;

    // The same registration again: removing the old one would remove the only one there is.
    const auto same = state == other.state && listener == other.listener && parameterID == other.parameterID;

    // Otherwise the old registration is removed before this handle takes over other's.
    if (! same)
        reset();

    state = other.state;
    parameterID = std::move (other.parameterID);
    listener = other.listener;
    other.release();
    return *this;
}

ParameterListenerHandle::~ParameterListenerHandle() { reset(); }

void ParameterListenerHandle::reset()
{
    if (state != nullptr)
        state->removeParameterListener (parameterID, listener);

    release();
}

// Clears only the pointers; the ID stays, but isActive and reset look at state alone.
void ParameterListenerHandle::release() noexcept
{
    state = nullptr;
    listener = nullptr;
}

juce::RangedAudioParameter* EditorHelpers::findHostParameter (juce::AudioProcessorValueTreeState& state,
                                                              const ParameterBase* parameter)
{
    return parameter != nullptr ? state.getParameter (juce::String (parameter->name)) : nullptr;
}
