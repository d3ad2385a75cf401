#include "dsp/Phasor.h"

#include "dsp/FastMath.h"
#include "dsp/SyncDetector.h"
#include "dsp/VectorClones.h"
#include "dsp/VectorOps.h"

#include <cassert>
#include <cmath>

namespace
{
VANTREL_INLINE_IN_CLONES float wrappedPhase (double phase) noexcept
{
    const auto wrapped = static_cast<float> (phase - std::trunc (phase));
    return std::isfinite (wrapped) ? wrapped : 0.0f;
}

/** Whether the buffer's smallest and largest values compare equal (so never with a NaN first),
    without the two full scans where the answer shows sooner: unequal ends decide at once, and a
    buffer of one bit pattern needs one cheap scan, or none where the caller knows it holds.
*/
VANTREL_INLINE_IN_CLONES bool minimumEqualsMaximum (const float* f, uint64_t n, bool holds) noexcept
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

/** Adds the lane's offsets (when given) to samples and wraps them with frac: the bits of vec::addFrac
    and vec::frac.
*/
VANTREL_INLINE_IN_CLONES void offsetAndWrap (float* samples, const float* laneOffsets, int32_t count) noexcept
{
    if (laneOffsets != nullptr)
    {
        for (int32_t k = 0; k < count; ++k)
            samples[k] = fastmath::fractionalPart (samples[k] + laneOffsets[k]);
    }
    else
    {
        for (int32_t k = 0; k < count; ++k)
            samples[k] = fastmath::fractionalPart (samples[k]);
    }
}

/** One lane of Phasor::processLanes that finishPhase would only offset and wrap: writes the lane's
    wrapped phase into samples and moves lanePhase on.

    A modulated frequency is accumulated in Hz from the phase × rate and scaled by 1 / rate: a steady
    one as a ramp, a moving one as a running sum (which does not vectorise). A constant frequency
    ramps the phase itself by value / rate a sample, which is the steady ramp scaled by 1 and ended
    without the division by the rate: both change no bits. Either way the lane's offsets are added
    and the result wrapped as finishPhase would, with the same single operations as the ramp, the
    accumulation and finishPhase in turn, so that the bits are theirs.
*/
VANTREL_INLINE_IN_CLONES void wrapLaneInline (float* samples, uint64_t numSamples, const ControlValue& frequency,
                                              const float* laneOffsets, float& lanePhase, double rate) noexcept
{
    const float phase = lanePhase;
    float start = phase;
    float step = 0.0f;
    float scale = 1.0f;
    float endStep = 0.0f;
    double endScale = 1.0;
    bool steady = true;

    if (frequency.isModulated)
    {
        const float* f = frequency.samples;
        start = static_cast<float> (phase * rate);
        step = f[0];
        scale = static_cast<float> (1.0 / rate);
        endStep = f[numSamples - 1];
        endScale = rate;
        steady = minimumEqualsMaximum (f, numSamples, frequency.holds);
    }
    else
    {
        step = static_cast<float> (frequency.value / rate);
        endStep = step;
    }

    // A block is far shorter than 2^31 samples, and a 32-bit index converts to float in vector registers.
    const auto count = static_cast<int32_t> (numSamples);
    float last = start;

    if (steady)
    {
        if (laneOffsets != nullptr)
        {
            for (int32_t k = 0; k < count; ++k)
                samples[k] =
                    fastmath::fractionalPart ((start + static_cast<float> (k) * step) * scale + laneOffsets[k]);
        }
        else
        {
            for (int32_t k = 0; k < count; ++k)
                samples[k] = fastmath::fractionalPart ((start + static_cast<float> (k) * step) * scale);
        }

        last = rampEnd (start, step, numSamples);
    }
    else
    {
        const float* f = frequency.samples;
        samples[0] = last * scale;
        for (uint64_t k = 1; k < numSamples; ++k)
        {
            last += f[k - 1];
            samples[k] = last * scale;
        }

        offsetAndWrap (samples, laneOffsets, count);
    }

    lanePhase = wrappedPhase ((last + endStep) / endScale);
}

/** wrapLaneInline for a call of one lane. */
VANTREL_VECTOR_CLONES void wrapLane (float* samples, uint64_t numSamples, const ControlValue& frequency,
                                     const float* laneOffsets, float& lanePhase, double rate) noexcept
{
    wrapLaneInline (samples, numSamples, frequency, laneOffsets, lanePhase, rate);
}

/** wrapLaneInline for each of several lanes in one call: lane k at frequencies[k] writes its phase
    at samples + k × numSamples and has its stored phase at lanePhases[k × channelStride] and its
    offsets (when laneOffsets is given) at laneOffsets[k × channelStride].
*/
VANTREL_VECTOR_CLONES void wrapLanes (float* samples, uint64_t numSamples, const ControlValue* frequencies,
                                      uint64_t lanes, float* lanePhases, float* const* laneOffsets,
                                      uint64_t channelStride, double rate) noexcept
{
    for (uint64_t k = 0; k < lanes; ++k)
    {
        const uint64_t lane = k * channelStride;
        wrapLaneInline (samples + k * numSamples, numSamples, frequencies[k],
                        laneOffsets != nullptr ? laneOffsets[lane] : nullptr, lanePhases[lane], rate);
    }
}

} // namespace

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
    processLanes (samples, numSamples, &params.frequency, 1, channel, 1, params);
}

void Phasor::processLanes (float* samples, uint64_t numSamples, const ControlValue* frequencies, uint64_t lanes,
                           uint64_t firstChannel, uint64_t channelStride, const PhasorParameters& params) noexcept
{
    if (numSamples == 0 || lanes == 0)
        return;

    if (syncEnabled || ! onlyWraps (params))
    {
        runLanes (samples, numSamples, frequencies, lanes, firstChannel, channelStride, params);
        return;
    }

    // With nothing to add but the lanes' offsets, each lane's phase is wrapped as finishPhase would, in
    // the passes that write it (see wrapLaneInline).
    assert (firstChannel + (lanes - 1) * channelStride < phases.size());
    const double rate = sampleRate;
    float* const lanePhases = phases.data() + firstChannel;
    float* const* const laneOffsets =
        params.channelPhaseOffsets != nullptr ? params.channelPhaseOffsets + firstChannel : nullptr;

    // A call of one lane (a voice without unison) skips the loop over the lanes and what it sets up.
    if (lanes == 1)
        wrapLane (samples, numSamples, frequencies[0], laneOffsets != nullptr ? laneOffsets[0] : nullptr, lanePhases[0],
                  rate);
    else
        wrapLanes (samples, numSamples, frequencies, lanes, lanePhases, laneOffsets, channelStride, rate);
}

void Phasor::runLanes (float* samples, uint64_t numSamples, const ControlValue* frequencies, uint64_t lanes,
                       uint64_t firstChannel, uint64_t channelStride, const PhasorParameters& params) noexcept
{
    for (uint64_t k = 0; k < lanes; ++k)
        runLane (samples + k * numSamples, numSamples, firstChannel + k * channelStride, frequencies[k], params);
}

void Phasor::advance (float* samples, uint64_t numSamples, uint64_t channel, const PhasorParameters& params) noexcept
{
    if (numSamples == 0)
        return;

    if (! params.frequency.isModulated || syncEnabled || ! onlyWraps (params))
    {
        process (samples, numSamples, channel, params);
        return;
    }

    // wrapLaneInline's phase alone: the last unscaled value of its ramp or running sum, from the same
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
