/*
 * Connects one control to one host parameter of a value-tree state. bind looks the parameter up,
 * registers this object as its listener and pushes the current value through parameterChanged at
 * once. Reads convert between plain values and the host's normalised 0 … 1 through the parameter's
 * range. When unbound, they fall back to 0, a default range or the unchanged value. Writes go
 * through an open gesture if there is one, or else as a single write; incoming values go to
 * onValue when set, or else are stored in received.
 */
#include "ui/framework/ParameterValueBinding.h"

#include "engine/ParameterBase.h"

ParameterValueBinding::~ParameterValueBinding()
{
    // The registration goes first, so that no change arrives during the rest.
    registration.reset();
    endGesture();
}

bool ParameterValueBinding::bind (juce::AudioProcessorValueTreeState& newState, const juce::String& parameterID)
{
    // Tears down any previous binding first.
    registration.reset();
    endGesture();
    state = &newState;
    // state is kept even when the ID is unknown, but with hostParameter null every read falls back
    // and set returns false.
    hostParameter = newState.getParameter (parameterID);

    if (hostParameter == nullptr)
        return false;

    registration = ParameterListenerHandle (newState, parameterID, *this);
    // Delivers the current value now, so a control shows it before the first change arrives.
    parameterChanged (parameterID, newState.getRawParameterValue (parameterID)->load());
    return true;
}

bool ParameterValueBinding::bind (juce::AudioProcessorValueTreeState& newState, const ParameterBase* parameter)
{
    // A null parameter becomes an empty ID, which is looked up like any other.
    return bind (newState, parameter != nullptr ? juce::String (parameter->name) : juce::String());
}

float ParameterValueBinding::plainValue() const
{
    return hostParameter != nullptr ? hostParameter->convertFrom0to1 (hostParameter->getValue()) : 0.0f;
}

float ParameterValueBinding::normalisedValue() const
{
    return hostParameter != nullptr ? hostParameter->getValue() : 0.0f;
}

float ParameterValueBinding::positionInRange() const
{
    const auto& valueRange = range();
    // Snaps before normalising: for a linear 0 … 10 range with step 1, a plain 3.4 snaps to 3 and
    // gives 0.3.
    return valueRange.convertTo0to1 (valueRange.snapToLegalValue (plainValue()));
}

juce::NormalisableRange<float> ParameterValueBinding::range() const
{
    return hostParameter != nullptr ? hostParameter->getNormalisableRange() : juce::NormalisableRange<float>();
}

float ParameterValueBinding::toPlain (float normalised) const
{
    return hostParameter != nullptr ? hostParameter->convertFrom0to1 (normalised) : normalised;
}

float ParameterValueBinding::toNormalised (float plain) const
{
    return hostParameter != nullptr ? hostParameter->convertTo0to1 (plain) : plain;
}

float ParameterValueBinding::defaultPlainValue() const
{
    return hostParameter != nullptr ? hostParameter->convertFrom0to1 (hostParameter->getDefaultValue()) : 0.0f;
}

juce::String ParameterValueBinding::textFor (float plain) const
{
    return hostParameter != nullptr ? hostParameter->getText (hostParameter->convertTo0to1 (plain), 0) : juce::String();
}

void ParameterValueBinding::beginGesture (SharedTransaction* sharedTransaction)
{
    // Ending first keeps at most one gesture open. Without a state or a parameter no gesture is
    // opened, and set then returns false.
    endGesture();

    if (state != nullptr && hostParameter != nullptr)
        gesture.emplace (*state, *hostParameter, sharedTransaction);
}

bool ParameterValueBinding::set (float plainValue)
{
    // Inside a gesture every write goes through it; outside one, each call is its own write.
    if (gesture.has_value())
        return gesture->set (plainValue);

    return state != nullptr && hostParameter != nullptr &&
           EditorHelpers::writeHostParameter (*state, *hostParameter, plainValue);
}

void ParameterValueBinding::endGesture() { gesture.reset(); }

void ParameterValueBinding::parameterChanged (const juce::String&, float newValue)
{
    // May run on any thread: with no onValue set, the value is stored in received for the message
    // thread to pick up.
    if (onValue)
        onValue (newValue);
    else
        received.store (newValue);
}
