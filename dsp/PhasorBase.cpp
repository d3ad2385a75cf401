/*
 * Holds each lane's running phase and does the steps that follow a derived phasor writing its raw
 * ramp. finishPhase adds the constant offset, the phase modulation and the lane's channel offset,
 * optionally bends the phase through the shaper, and then wraps it with frac. The constructor sets
 * the shaper's type once. prepare and reset pass on to the shaper and resize or zero the phases.
 * The sync detector is allocated only when setSyncEnabled first turns sync on.
 */
#include "dsp/PhasorBase.h"

#include "dsp/SyncDetector.h"
#include "dsp/VectorOps.h"
#include "dsp/Waveshaper.h"

#include <algorithm>
#include <cassert>

namespace
{
constexpr int32_t phaseBendType = 9;
} // namespace

template <typename Params>
PhasorBase<Params>::PhasorBase()
    : shaper (std::make_unique<Waveshaper>())
    , phases (static_cast<size_t> (this->numChannels), 0.0f)
{
    shaper->type = phaseBendType;
    shaper->positiveAmount = true;
}

template <typename Params>
PhasorBase<Params>::~PhasorBase() = default;

template <typename Params>
void PhasorBase<Params>::prepare (int32_t newNumChannels, double newSampleRate)
{
    MultiChannelProcessBlock<Params>::prepare (newNumChannels, newSampleRate);
    shaper->prepare (newNumChannels, newSampleRate);
    // std::max keeps a negative channel count from converting to a huge size_t, and resize keeps
    // the phases of existing lanes.
    phases.resize (static_cast<size_t> (std::max (newNumChannels, 0)), 0.0f);
}

template <typename Params>
void PhasorBase<Params>::reset()
{
    shaper->reset();
    std::fill (phases.begin(), phases.end(), 0.0f);
}

template <typename Params>
void PhasorBase<Params>::resetPhase (uint64_t lane) noexcept
{
    assert (lane < phases.size());
    phases[lane] = 0.0f;
}

template <typename Params>
float PhasorBase<Params>::getPhase (uint64_t lane) const noexcept
{
    assert (lane < phases.size());
    return phases[lane];
}

template <typename Params>
void PhasorBase<Params>::setPhase (uint64_t lane, float phase) noexcept
{
    assert (lane < phases.size());
    phases[lane] = phase;
}

template <typename Params>
void PhasorBase<Params>::setSyncEnabled (bool shouldBeEnabled)
{
    syncEnabled = shouldBeEnabled;

    // The detector is created only the first time sync is enabled and is kept when sync is
    // disabled, so later toggling allocates nothing.
    if (syncEnabled && syncDetector == nullptr)
        syncDetector = std::make_unique<SyncDetector>();
}

template <typename Params>
void PhasorBase<Params>::finishPhase (float* samples, uint64_t numSamples, uint64_t channel,
                                      const Params& params) noexcept
{
    if (phaseOffset != 0.0f)
        vec::addConstant (samples, phaseOffset, samples, numSamples);

    if (params.phaseModulation != nullptr)
        vec::add (samples, params.phaseModulation, samples, numSamples);

    const float* laneOffsets = params.channelPhaseOffsets != nullptr ? params.channelPhaseOffsets[channel] : nullptr;

    // Without a bend, adding the offsets and wrapping are fused into one addFrac pass, and
    // returning here skips the final frac.
    if (laneOffsets != nullptr && params.shapeAmount == nullptr)
    {
        vec::addFrac (samples, laneOffsets, samples, numSamples);
        return;
    }

    if (laneOffsets != nullptr)
        vec::add (samples, laneOffsets, samples, numSamples);

    if (params.shapeAmount != nullptr)
    {
        // The shaper receives a phase already wrapped by frac, and the final frac wraps the shaped
        // result again.
        vec::frac (samples, samples, numSamples);

        WaveshaperParameters bend;
        bend.drive = { 0.0f, params.shapeAmount, true };
        shaper->process (samples, numSamples, channel, bend);
    }

    vec::frac (samples, samples, numSamples);
}

template class PhasorBase<PhasorParameters>;
