#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The one way an editor control writes a host parameter. One object is one user gesture (a
    click, a drag from press to release, a typed value, a reset): its first write that changes the
    value opens a new undo transaction and begins the host's change gesture (hosts record
    automation only inside one), and the destructor ends the gesture. Writes that leave the value
    unchanged within `unchangedTolerance` (normalised) do nothing, so a gesture that changes
    nothing records no undo step and sends the host nothing. Non-finite values are never written.

    Each changing write also records the value in the state's tree at once, with the state's undo
    manager, instead of waiting for the state's own timer: so two gestures never merge into one
    undo step however close together they come. Message thread only.
*/
class HostParameterGesture
{
public:
    static constexpr float unchangedTolerance = 1.0e-6f;

    /** Gestures of several parameters that one user action changes together (an XY drag moves
        two): they share one undo transaction, opened by whichever of them changes its value first.
        It must outlive the gestures that name it.
    */
    struct SharedTransaction
    {
        bool opened = false;
    };

    HostParameterGesture (juce::AudioProcessorValueTreeState& state, juce::RangedAudioParameter& parameter,
                          SharedTransaction* sharedTransaction = nullptr);
    ~HostParameterGesture();

    /** Writes `plainValue` (in the parameter's own units), snapped to its legal values and clamped
        into its range. Returns whether the value changed.
    */
    bool set (float plainValue);

private:
    void recordCurrentValueWithoutUndo();

    juce::AudioProcessorValueTreeState& state;
    juce::RangedAudioParameter& parameter;
    SharedTransaction* const shared;
    bool began = false;

    JUCE_DECLARE_NON_COPYABLE (HostParameterGesture)
};

namespace EditorHelpers
{
/** A complete gesture of one write: a click or a typed value. Returns whether the value changed. */
bool writeHostParameter (juce::AudioProcessorValueTreeState& state, juce::RangedAudioParameter& parameter,
                         float plainValue);
} // namespace EditorHelpers
