#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <cstdint>

class ParameterBase;

/** The display values the engine publishes for one parameter (its current modulated value, a
    meter level): `count` consecutive cells the audio thread writes and the editor reads with
    relaxed loads. Empty when the processor has no kernel or the parameter no display value.
*/
struct EngineDisplayValues
{
    std::atomic<float>* values = nullptr;
    int count = 0;

    /** 1 while the parameter is a current modulation target; null when there is none. */
    std::atomic<uint8_t>* liveFlag = nullptr;
};

namespace EditorHelpers
{
/** The kernel's display cells of the parameter with this id, looked up in the plug-in processor
    that owns the state's parameters.
*/
EngineDisplayValues findDisplayValues (juce::AudioProcessor& processor, int parameterId);

/** As above for a parameter description; empty for null. */
EngineDisplayValues findDisplayValues (juce::AudioProcessor& processor, const ParameterBase* parameter);

/** Whether a polled display value shows the same as the last one: a value the engine has not
    published yet is NaN, and two of those are the same, so that polling them repaints once.
*/
inline bool sameDisplayValue (float a, float b) noexcept { return a == b || (std::isnan (a) && std::isnan (b)); }
} // namespace EditorHelpers
