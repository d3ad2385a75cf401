#include "dsp/Phasor.h"

#include "dsp/FastMath.h"
#include "dsp/SyncDetector.h"
#include "dsp/VectorClones.h"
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

/** Whether the buffer's smallest and largest values compare equal (so never with a NaN first),
    without the two full scans where the answer shows sooner: unequal ends decide at once, and a
    buffer of one bit pattern needs one cheap scan, or none where the caller knows it holds.
*/
bool minimumEqualsMaximum (const float* f, uint64_t n, bool holds) noexcept
{
    if (std::isnan (f[0]) || f[0] < f[n - 1] || f[0] > f[n - 1])
        return false;

    if (holds || vec::holdsOneValue (f, n))
        return true;

    return vec::findMin (f, n) == vec::findMax (f, n);
}

/** The last unscaled value of a steady ramp of numSamples from start: what the ramp's passes and a
    phase moved on without them all end on, so that they agree to the bit.
*/
VANTREL_INLINE_IN_CLONES float rampEnd (float start, float step, uint64_t numSamples) noexcept
{
    return start + static_cast<float> (static_cast<int32_t> (numSamples) - 1) * step;
}
} // namespace

inline void Phasor::wrapLane (float* samples, uint64_t numSamples, const ControlValue& frequency,
                              const float* laneOffsets, float& phase, double rate, float perSample) noexcept
{
    // A steady frequency is ramped, offset and wrapped in one pass; a moving one is summed first (a
    // running sum, which does not vectorise) and offset and wrapped in a second.
    const float* f = frequency.samples;
    const auto start = static_cast<float> (phase * rate);
    float last = 0.0f;

    if (minimumEqualsMaximum (f, numSamples, frequency.holds))
    {
        last = rampWrapped (start, f[0], perSample, laneOffsets, samples, numSamples);
    }
    else
    {
        last = accumulateScaled (start, f, false, perSample, samples, numSamples);

        if (laneOffsets != nullptr)
            vec::addFrac (samples, laneOffsets, samples, numSamples);
        else
            vec::frac (samples, samples, numSamples);
    }

    phase = wrappedPhase ((last + f[numSamples - 1]) / rate);
}

inline void Phasor::runLane (float* samples, uint64_t numSamples, uint64_t channel, const ControlValue& frequency,
                             const PhasorParameters& params) noexcept
{
    assert (channel < phases.size());
    float& phase = phases[channel];

    if (! frequency.isModulated)
    {
        const auto increment = static_cast<float> (frequency.value / sampleRate);
        vec::ramp (phase, increment, samples, numSamples);
        phase = wrappedPhase (samples[numSamples - 1] + increment);
    }
    else
    {
        const auto perSample = static_cast<float> (1.0 / sampleRate);

        if (! syncEnabled && onlyWraps (params))
        {
            wrapLane (samples, numSamples, frequency,
                      params.channelPhaseOffsets != nullptr ? params.channelPhaseOffsets[channel] : nullptr, phase,
                      sampleRate, perSample);
            return;
        }

        const float* f = frequency.samples;
        const bool frequencyIsConstant = minimumEqualsMaximum (f, numSamples, frequency.holds);
        float* w = work.data;
        float last = 0.0f;

        if (syncEnabled)
        {
            processSynced (f, frequencyIsConstant, params.syncSource, channel, numSamples);
            vec::multiplyConstant (w, perSample, samples, numSamples);
            last = w[numSamples - 1];
        }
        else
        {
            last = accumulateScaled (static_cast<float> (phase * sampleRate), f, frequencyIsConstant, perSample,
                                     samples, numSamples);
        }

        phase = wrappedPhase ((last + f[numSamples - 1]) / sampleRate);
    }

    finishPhase (samples, numSamples, channel, params);
}

void Phasor::process (float* samples, uint64_t numSamples, uint64_t channel, const PhasorParameters& params) noexcept
{
    if (numSamples > 0)
        runLane (samples, numSamples, channel, params.frequency, params);
}

void Phasor::processLanes (float* samples, uint64_t numSamples, const ControlValue* frequencies, uint64_t lanes,
                           uint64_t firstChannel, uint64_t channelStride, const PhasorParameters& params) noexcept
{
    if (numSamples == 0)
        return;

    // A lane alone (a voice without unison) takes the lane's work without the loop around it.
    if (lanes == 1)
    {
        runLane (samples, numSamples, firstChannel, frequencies[0], params);
        return;
    }

    if (syncEnabled || ! onlyWraps (params))
    {
        for (uint64_t k = 0; k < lanes; ++k)
            runLane (samples + k * numSamples, numSamples, firstChannel + k * channelStride, frequencies[k], params);
        return;
    }

    // With nothing to add but the lanes' offsets, each lane's phase is wrapped as finishPhase would, in
    // the passes that write it (see wrapLane); what holds for all the lanes is read once.
    const double rate = sampleRate;
    const auto perSample = static_cast<float> (1.0 / rate);
    float** const channelOffsets = params.channelPhaseOffsets;
    float* const lanePhases = phases.data();

    for (uint64_t k = 0; k < lanes; ++k)
    {
        const ControlValue& frequency = frequencies[k];
        const uint64_t channel = firstChannel + k * channelStride;
        float* const out = samples + k * numSamples;

        if (! frequency.isModulated)
        {
            runLane (out, numSamples, channel, frequency, params);
            continue;
        }

        assert (channel < phases.size());
        wrapLane (out, numSamples, frequency, channelOffsets != nullptr ? channelOffsets[channel] : nullptr,
                  lanePhases[channel], rate, perSample);
    }
}

void Phasor::advance (float* samples, uint64_t numSamples, uint64_t channel, const PhasorParameters& params) noexcept
{
    if (numSamples == 0)
        return;

    if (! params.frequency.isModulated || syncEnabled || ! onlyWraps (params))
    {
        runLane (samples, numSamples, channel, params.frequency, params);
        return;
    }

    // wrapLane's phase alone: the last unscaled value of its ramp or running sum, from the same
    // start and with the same single operations.
    assert (channel < phases.size());
    float& phase = phases[channel];
    const float* f = params.frequency.samples;
    const double rate = sampleRate;
    float last = static_cast<float> (phase * rate);

    if (minimumEqualsMaximum (f, numSamples, params.frequency.holds))
    {
        last = rampEnd (last, f[0], numSamples);
    }
    else
    {
        for (uint64_t k = 1; k < numSamples; ++k)
            last += f[k - 1];
    }

    phase = wrappedPhase ((last + f[numSamples - 1]) / rate);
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

VANTREL_VECTOR_CLONES float Phasor::accumulateScaled (float start, const float* frequencies, bool frequencyIsConstant,
                                                      float perSample, float* samples, uint64_t numSamples) noexcept
{
    // The ramp (or running sum) and the scaling in one pass, with the same single operations. A block
    // is far shorter than 2^31 samples, and a 32-bit index converts to float in vector registers.
    const auto count = static_cast<int32_t> (numSamples);

    if (frequencyIsConstant)
    {
        const float step = frequencies[0];
        for (int32_t k = 0; k < count; ++k)
            samples[k] = (start + static_cast<float> (k) * step) * perSample;

        return rampEnd (start, step, numSamples);
    }

    float sum = start;
    samples[0] = sum * perSample;

    for (uint64_t k = 1; k < numSamples; ++k)
    {
        sum += frequencies[k - 1];
        samples[k] = sum * perSample;
    }

    return sum;
}

bool Phasor::onlyWraps (const PhasorParameters& params) const noexcept
{
    return phaseOffset == 0.0f && params.phaseModulation == nullptr && params.shapeAmount == nullptr;
}

VANTREL_VECTOR_CLONES float Phasor::rampWrapped (float start, float step, float perSample, const float* laneOffsets,
                                                 float* samples, uint64_t numSamples) noexcept
{
    const auto count = static_cast<int32_t> (numSamples);

    if (laneOffsets != nullptr)
    {
        for (int32_t k = 0; k < count; ++k)
            samples[k] =
                fastmath::fractionalPart ((start + static_cast<float> (k) * step) * perSample + laneOffsets[k]);
    }
    else
    {
        for (int32_t k = 0; k < count; ++k)
            samples[k] = fastmath::fractionalPart ((start + static_cast<float> (k) * step) * perSample);
    }

    return rampEnd (start, step, numSamples);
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
