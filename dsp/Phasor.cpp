#include "dsp/Phasor.h"

#include "dsp/SyncDetector.h"
#include "dsp/VectorOps.h"

#include <cassert>
#include <cmath>

namespace
{
float wrappedPhase (double phase) noexcept
{
    const auto wrapped = static_cast<float> (phase - std::trunc (phase));
    return std::isfinite (wrapped) ? wrapped : 0.0f;
}
} // namespace

void Phasor::process (float* samples, uint64_t numSamples, uint64_t channel, const PhasorParameters& params) noexcept
{
    if (numSamples == 0)
        return;

    assert (channel < phases.size());
    float& phase = phases[channel];
    const auto& frequency = params.frequency;

    if (! frequency.isModulated)
    {
        const auto increment = static_cast<float> (frequency.value / sampleRate);
        vec::ramp (phase, increment, samples, numSamples);
        phase = wrappedPhase (samples[numSamples - 1] + increment);
    }
    else
    {
        const float* f = frequency.samples;
        const bool frequencyIsConstant = vec::findMin (f, numSamples) == vec::findMax (f, numSamples);
        float* w = work.data;

        if (syncEnabled)
        {
            processSynced (f, frequencyIsConstant, params.syncSource, channel, numSamples);
        }
        else
        {
            w[0] = static_cast<float> (phase * sampleRate);
            accumulate (f, frequencyIsConstant, 0, numSamples);
        }

        vec::multiplyConstant (w, static_cast<float> (1.0 / sampleRate), samples, numSamples);
        phase = wrappedPhase ((w[numSamples - 1] + f[numSamples - 1]) / sampleRate);
    }

    finishPhase (samples, numSamples, channel, params);
}

void Phasor::accumulate (const float* frequencies, bool frequencyIsConstant, uint64_t from, uint64_t to) noexcept
{
    float* w = work.data;

    if (frequencyIsConstant)
    {
        vec::ramp (w[from], frequencies[0], w + from, to - from);
        return;
    }

    for (uint64_t k = from + 1; k < to; ++k)
        w[k] = w[k - 1] + frequencies[k - 1];
}

void Phasor::processSynced (const float* frequencies, bool frequencyIsConstant, const float* syncSource,
                            uint64_t channel, uint64_t numSamples) noexcept
{
    float* w = work.data;
    const bool restartsAtBlockStart = syncSource == nullptr || syncSource[0] > 0.0f;
    w[0] = restartsAtBlockStart ? 0.0f : static_cast<float> (phases[channel] * sampleRate);

    syncDetector->triggers.clear();

    if (syncSource != nullptr)
        syncDetector->detect (syncSource, numSamples);

    uint64_t segmentStart = 0;

    for (const auto trigger : syncDetector->triggers)
    {
        accumulate (frequencies, frequencyIsConstant, segmentStart, trigger);
        w[trigger] = 0.0f; // the phase restarts at the trigger
        segmentStart = trigger;
    }

    accumulate (frequencies, frequencyIsConstant, segmentStart, numSamples);
}
