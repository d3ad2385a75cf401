#include "ui/framework/HostParameterGesture.h"

#include <cmath>

HostParameterGesture::HostParameterGesture (juce::AudioProcessorValueTreeState& newState,
                                            juce::RangedAudioParameter& hostParameter,
                                            SharedTransaction* sharedTransaction)
    : state (newState)
    , parameter (hostParameter)
    , shared (sharedTransaction)
{
}

HostParameterGesture::~HostParameterGesture()
{
    if (began)
        parameter.endChangeGesture();
}

bool HostParameterGesture::set (float plainValue)
{
    if (! std::isfinite (plainValue))
        return false;

    const auto& range = parameter.getNormalisableRange();
    const auto legal = range.snapToLegalValue (juce::jlimit (range.start, range.end, plainValue));
    const auto normalised = parameter.convertTo0to1 (legal);

    if (std::abs (normalised - parameter.getValue()) <= unchangedTolerance)
        return false;

    if (! began)
    {
        began = true;

        // Host automation may have moved the parameter since the state last copied it into its
        // tree. Bring the tree up to date first, outside any undo step, so that the step recorded
        // below runs from what the parameter held to the new value: never empty when the write
        // lands on the tree's stale value, and undone to the host's value rather than the stale one.
        recordCurrentValueWithoutUndo();

        if (state.undoManager != nullptr && (shared == nullptr || ! shared->opened))
            state.undoManager->beginNewTransaction();

        if (shared != nullptr)
            shared->opened = true;

        parameter.beginChangeGesture();
    }

    parameter.setValueNotifyingHost (normalised);

    // The state copies parameter values into its tree on a timer, which would put every write of
    // the timer's period into one undo step. Recording the value the state now holds, at once and
    // through the undo manager, keeps each gesture its own step; the timer then finds the tree up
    // to date and records nothing more.
    if (auto* current = state.getRawParameterValue (parameter.paramID))
        state.getParameterAsValue (parameter.paramID).setValue (current->load());

    return true;
}

void HostParameterGesture::recordCurrentValueWithoutUndo()
{
    auto* current = state.getRawParameterValue (parameter.paramID);
    auto tree = state.state.getChildWithProperty ("id", parameter.paramID);
    if (current != nullptr && tree.isValid())
        tree.setProperty ("value", current->load(), nullptr);
}

bool EditorHelpers::writeHostParameter (juce::AudioProcessorValueTreeState& state,
                                        juce::RangedAudioParameter& parameter, float plainValue)
{
    HostParameterGesture gesture (state, parameter);
    return gesture.set (plainValue);
}
