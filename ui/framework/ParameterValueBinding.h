#pragma once

#include "ui/framework/ParameterListening.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <optional>

class ParameterBase;

/** Binds a toggle, a choice or a pad to one host parameter of a value-tree state, as
    `SliderParameterBinding` does for a slider.

    The parameter listener may run on any thread (host automation arrives on the audio thread): it
    only stores the plain value and a pending flag in atomics. The owner takes the change from its
    `refreshFromParameter` (the editor's timer) with `takeChange`, and writes the user's choice with
    `write`: one change gesture and one undo step. The registration is a handle, so it ends with
    the binding (or with the next `bind`).

    An owner that must see a value as soon as it arrives (a pad keeps its position in atomics of its
    own) sets `onValue`, which then runs on the thread of the change and may only store into atomics.

    Threads: `parameterChanged` and `onValue` may run on any thread; everything else on the message
    thread.
*/
class ParameterValueBinding : public juce::AudioProcessorValueTreeState::Listener
{
public:
    ParameterValueBinding() = default;

    /** Binds to the parameter of that ID in the state, or to none when the state lacks it; the
        current value is then pending at once, so that the first refresh shows it. Returns whether
        it is bound.
    */
    bool bind (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);
    bool bind (juce::AudioProcessorValueTreeState& state, const ParameterBase* parameter);

    bool isBound() const noexcept { return hostParameter != nullptr; }
    juce::RangedAudioParameter* getHostParameter() const noexcept { return hostParameter; }

    /** The plain value received last, if one came since the last call. */
    std::optional<float> takeChange() noexcept;

    bool hasPendingChange() const noexcept { return pendingChange.load (std::memory_order_acquire); }

    /** The plain value received last (shown or still pending). */
    float latestValue() const noexcept { return latest.load (std::memory_order_acquire); }

    /** Writes a plain value as one gesture and one undo step; nothing when unbound. */
    void write (float plainValue) const;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Called with every value received, on the thread of the change; set before `bind`. */
    std::function<void (float)> onValue;

private:
    juce::AudioProcessorValueTreeState* state = nullptr;
    juce::RangedAudioParameter* hostParameter = nullptr;

    std::atomic<float> latest { 0.0f };
    std::atomic<bool> pendingChange { false };

    ParameterListenerHandle registration;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterValueBinding)
};
