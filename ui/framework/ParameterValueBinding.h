#pragma once

#include "ui/framework/HostParameterGesture.h"
#include "ui/framework/ParameterListening.h"
#include "ui/framework/PendingValue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

class ParameterBase;

/** Binds one control to one host parameter of a value-tree state: the control's only way to read
    the host's changes and to write the user's, as JUCE's `ParameterAttachment` keeps both in one
    object.

    Reading: the parameter listener may run on any thread (host automation arrives on the audio
    thread), so it only stores the plain value in a `PendingValue`, which the owner takes from its
    refresh (the editor's timer) with `takeChange`. An owner that must see a value as soon as it
    arrives (a pad keeps its position in atomics of its own) sets `onValue` instead: it then runs on
    the thread of the change, may only store into atomics, and nothing is left pending.

    Writing: `beginGesture` … `set` … `endGesture` is one user gesture (a drag), one host change
    gesture and one undo step; `set` outside a gesture is a gesture of its own (a click, a typed
    value). Several bindings that one action moves together pass one shared transaction to
    `beginGesture`. Writes on an unbound binding do nothing.

    Each `bind` ends the earlier registration and gesture. Threads: `parameterChanged` and
    `onValue` may run on any thread; everything else on the message thread.
*/
class ParameterValueBinding : public juce::AudioProcessorValueTreeState::Listener
{
public:
    /** Shared by the gestures of bindings that one user action moves together (see `beginGesture`). */
    using SharedTransaction = HostParameterGesture::SharedTransaction;

    ParameterValueBinding() = default;
    ~ParameterValueBinding() override;

    /** Binds to the parameter of that ID in the state, or to none when the state lacks it; the
        current value is then pending at once (or pushed to `onValue`), so that the first refresh
        shows it. Returns whether it is bound.
    */
    bool bind (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);
    bool bind (juce::AudioProcessorValueTreeState& state, const ParameterBase* parameter);

    bool isBound() const noexcept { return hostParameter != nullptr; }

    /** The bound parameter's ID; empty when unbound. */
    juce::String parameterID() const { return hostParameter != nullptr ? hostParameter->paramID : juce::String(); }

    /** The plain value received last, if one came since the last call. */
    std::optional<float> takeChange() noexcept { return received.take(); }

    /** The plain value received last (shown or still pending). */
    float latestValue() const noexcept { return received.last(); }

    /** Called with every value received, on the thread of the change; set before `bind`. */
    std::function<void (float)> onValue;

    /** The value the host parameter holds now, plain or normalised (0 when unbound). */
    float plainValue() const;
    float normalisedValue() const;

    /** The current value as a position 0 … 1 along the range, snapped to a legal value first. */
    float positionInRange() const;

    /** The host parameter's range (0 … 1 when unbound). */
    juce::NormalisableRange<float> range() const;
    float toPlain (float normalised) const;
    float toNormalised (float plain) const;

    /** The default in the parameter's own units (0 when unbound). */
    float defaultPlainValue() const;

    /** The host's text for a plain value. */
    juce::String textFor (float plain) const;

    /** Opens a gesture, ending an open one first. */
    void beginGesture (SharedTransaction* sharedTransaction = nullptr);

    /** Writes a plain value, snapped and clamped to the parameter's range: inside the open gesture,
        else as one gesture of its own. Returns whether the value changed.
    */
    bool set (float plainValue);

    void endGesture();

    bool isInGesture() const noexcept { return gesture.has_value(); }

    void parameterChanged (const juce::String& parameterID, float newValue) override;

private:
    juce::AudioProcessorValueTreeState* state = nullptr;
    juce::RangedAudioParameter* hostParameter = nullptr;

    PendingValue received;
    std::optional<HostParameterGesture> gesture;

    ParameterListenerHandle registration;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterValueBinding)
};
