#pragma once

#include "dsp/Random15.h"

#include <cmath>
#include <cstdint>

/** Arithmetic shared by the arpeggiator and its clock: rounding of control values, step lengths
    in samples and the probability test. Every function accepts any input, including NaN and
    infinities, and returns a value in its stated range.
*/
namespace StepTiming
{

/** The longest step in samples; far beyond any musical step, and it keeps sample counters in 32 bits. */
inline constexpr uint64_t maxStepSamples = 0x7FFFFFFF;

/** The integer nearest to value (halves away from zero), clamped into lowest ... highest; NaN gives lowest. */
inline int64_t nearest (double value, int64_t lowest, int64_t highest) noexcept
{
    if (! (value > static_cast<double> (lowest)))
        return lowest;

    if (! (value < static_cast<double> (highest)))
        return highest;

    return static_cast<int64_t> (std::round (value));
}

/** A sample count truncated from a length, at least one sample and at most maxStepSamples. */
inline uint64_t toStepSamples (double samples) noexcept
{
    if (! (samples >= 1.0))
        return 1;

    if (samples >= static_cast<double> (maxStepSamples))
        return maxStepSamples;

    return static_cast<uint64_t> (samples);
}

/** A free-running step: (ms ÷ 1000, in single precision) × sample rate, truncated. */
inline uint64_t stepSamplesFromMs (float stepMs, double sampleRate) noexcept
{
    return toStepSamples (static_cast<double> (stepMs / 1000.0f) * sampleRate);
}

/** A tempo-locked step: floor (60 ÷ bpm × sample rate ÷ steps per beat). */
inline uint64_t stepSamplesFromTempo (double bpm, double sampleRate, double stepsPerBeat) noexcept
{
    return toStepSamples (60.0 / bpm * sampleRate / stepsPerBeat);
}

/** A host tempo is used only when it is finite and above 0; otherwise the previous one stays. */
inline bool isUsableTempo (double bpm) noexcept { return std::isfinite (bpm) && bpm > 0.0; }

/** True when the nearest integer to probability × 10 is at least a draw from 0 ... 1000; always true
    at 100 %. Draws once in every case, so the generator advances the same way whatever the setting.
*/
inline bool passesProbability (double probabilityPercent, QuorinDSP::Random15& random) noexcept
{
    const auto draw = random.next() % 1001;
    return nearest (probabilityPercent * 10.0, -1, 1000) >= draw;
}

} // namespace StepTiming
