#include "dsp/MultitimbralOscillator.h"

#include "dsp/BlockHelpers.h"
#include "dsp/VectorClones.h"
#include "dsp/VectorOps.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace QuorinDSP
{
namespace
{
/** Limits to 0 … 1, taking NaN as 0 so that no member index is ever derived from it. */
float clampUnit (float x) noexcept { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }

VANTREL_VECTOR_CLONES void scalePositions (float* position, float lastMember, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        position[i] = lastMember * clampUnit (position[i]);
}

/** Member v's weight: 1 − |position − v|, at least 0. */
VANTREL_VECTOR_CLONES void memberWeights (const float* position, float member, float* weight, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
    {
        const float distance = position[i] - member;
        weight[i] = std::min (1.0f - std::clamp (distance, 0.0f, 1.0f), std::clamp (distance + 1.0f, 0.0f, 1.0f));
    }
}
} // namespace

MultitimbralOscillator::MultitimbralOscillator (std::vector<OscillatorMemberSpec> specs, bool bandLimited)
    : OscillatorGroup (std::move (specs), bandLimited)
{
    assert (members.size() >= 2);
}

void MultitimbralOscillator::process (float* samples, uint64_t numSamples, uint64_t channel,
                                      const MultitimbralOscillatorParameters& params) noexcept
{
    if (numSamples == 0)
        return;

    auto memberParams = startBlock (samples, phaseBuffer.data, numSamples, channel, params);

    if (members.empty())
        return;

    const auto numMembers = static_cast<float> (members.size());
    const float lastMember = numMembers - 1.0f;
    float* position = positionBuffer.data;

    if (params.position.samples != nullptr)
        vec::copy (params.position.samples, position, numSamples);
    else
        vec::set (params.position.value, position, numSamples);

    if (positionWarp)
    {
        const float memberSpan = numMembers / (numMembers + 1.0f);
        float* warp = warpBuffer.data;

        for (uint64_t i = 0; i < numSamples; ++i)
            warp[i] = (std::clamp (position[i], memberSpan, 1.0f) - memberSpan) * 0.475f / (1.0f - memberSpan) + 0.5f;

        memberParams.shape = { 0.0f, warp, true };
        vec::multiplyConstant (position, 1.0f / memberSpan, position, numSamples);
    }

    // The scaled position is rounded to single precision before any comparison: with four members a
    // position of 1/3 must land exactly on member 1.
    scalePositions (position, lastMember, numSamples);

    const auto lowest = static_cast<size_t> (std::max (0.0f, std::floor (vec::findMin (position, numSamples))));
    const auto highest = std::min (
        static_cast<size_t> (std::max (0.0f, std::ceil (vec::findMax (position, numSamples)))), members.size() - 1);

    shareRowStarts (memberParams, tableReaders (lowest, highest), numSamples);
    float* weight = weightBuffer.data;

    for (size_t v = lowest; v <= highest; ++v)
    {
        memberWeights (position, static_cast<float> (v), weight, numSamples);

        vec::copy (phaseBuffer.data, memberBuffer.data, numSamples);
        members[v]->process (memberBuffer.data, numSamples, channel, memberParams);
        multiplyAdd (memberBuffer.data, weight, samples, samples, numSamples);
    }
}

void MultitimbralOscillator::advance (uint64_t numSamples, uint64_t channel,
                                      const MultitimbralOscillatorParameters& params) noexcept
{
    const bool membersKeepState = std::any_of (memberSpecs.begin(), memberSpecs.end(),
                                               [] (const auto& memberSpec)
                                               {
                                                   return memberSpec.waveform == Oscillator::Waveform::noise ||
                                                          memberSpec.shapeMode == Oscillator::ShapeMode::phaseBend;
                                               });

    if (membersKeepState)
        process (unusedOutput.data, numSamples, channel, params);
    else if (numSamples > 0)
        startBlock (unusedOutput.data, phaseBuffer.data, numSamples, channel, params);
}

} // namespace QuorinDSP
