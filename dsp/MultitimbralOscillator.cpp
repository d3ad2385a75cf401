#include "dsp/MultitimbralOscillator.h"

#include "dsp/BlockHelpers.h"
#include "dsp/VectorClones.h"
#include "dsp/VectorOps.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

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
/** member × weight + 0 into dst: the bits of adding the first weighted member to a cleared output,
    where −0 becomes +0, without clearing it first. dst may be `member`.
*/
VANTREL_VECTOR_CLONES void weightedOntoZero (const float* member, const float* weight, float* dst, uint64_t n) noexcept
{
#pragma GCC ivdep
    for (uint64_t i = 0; i < n; ++i)
        dst[i] = member[i] * weight[i] + 0.0f;
}

/** Two weighted members added onto zero in one pass, with the bits of weightedOntoZero of the first
    followed by multiplyAdd of the second: second × its weight + (first × its weight + 0). dst may
    be `first`.
*/
VANTREL_VECTOR_CLONES void weightedPairOntoZero (const float* first, const float* firstWeight, const float* second,
                                                 const float* secondWeight, float* dst, uint64_t n) noexcept
{
#pragma GCC ivdep
    for (uint64_t i = 0; i < n; ++i)
        dst[i] = second[i] * secondWeight[i] + (first[i] * firstWeight[i] + 0.0f);
}
} // namespace

MultitimbralOscillator::MultitimbralOscillator (std::vector<OscillatorMemberKind> kinds, bool bandLimited)
    : OscillatorGroup (std::move (kinds), bandLimited)
    , weightBuffers (members.size())
{
    assert (members.size() >= 2);
}

void MultitimbralOscillator::drawMembers (float* samples, uint64_t numSamples, const OscillatorLanes& lanes,
                                          const MultitimbralOscillatorParameters& params) noexcept
{
    auto [count, allSamples, memberParams] = startCall (numSamples, lanes, params);

    if (members.empty())
    {
        vec::zero (samples, allSamples);
        return;
    }

    if (! holdsLastPosition (params.position, numSamples))
        findMemberWeights (numSamples);

    if (count > 1)
        repeatWeights (count, numSamples);

    // The first member drawn writes the output, so no member drawn must leave it silent.
    if (lowest > highest)
    {
        vec::zero (samples, allSamples);
        return;
    }

    if (positionWarp)
        memberParams.shape = repeatedForLanes ({ 0.0f, warpBuffer.data, true }, numSamples, count);

    shareRowStarts (memberParams, tableReaders (lowest, highest), lanes, count, numSamples);

    // The lowest member is drawn into the output and weighted there, or with its upper neighbour in
    // one pass (a position between the two); any member further up is added at its weight.
    drawMember (lowest, phaseBuffer.data, samples, lanes.firstChannel, memberParams, allSamples);

    if (highest == lowest)
        weightedOntoZero (samples, weightBuffers[lowest].data, samples, allSamples);

    for (size_t v = lowest + 1; v <= highest; ++v)
    {
        const float* member =
            drawMember (v, phaseBuffer.data, memberBuffer.data, lanes.firstChannel, memberParams, allSamples);

        if (v == lowest + 1)
            weightedPairOntoZero (samples, weightBuffers[lowest].data, member, weightBuffers[v].data, samples,
                                  allSamples);
        else
            multiplyAdd (member, weightBuffers[v].data, samples, samples, allSamples);
    }
}

bool MultitimbralOscillator::holdsLastPosition (const ControlValue& position, uint64_t numSamples) noexcept
{
    const float* incoming = position.samples;
    if (incoming == nullptr)
    {
        vec::set (position.value, positionBuffer.data, numSamples);
        incoming = positionBuffer.data;
    }

    const bool same = numSamples == lastCount && positionWarp == lastWarp &&
                      std::memcmp (incoming, lastPosition.data, numSamples * sizeof (float)) == 0;

    if (! same)
    {
        vec::copy (incoming, lastPosition.data, numSamples);
        lastCount = numSamples;
        lastWarp = positionWarp;
    }

    return same;
}

void MultitimbralOscillator::findMemberWeights (uint64_t numSamples) noexcept
{
    const auto numMembers = static_cast<float> (members.size());
    const float lastMember = numMembers - 1.0f;
    float* position = positionBuffer.data;
    vec::copy (lastPosition.data, position, numSamples);

    if (positionWarp)
    {
        const float memberSpan = numMembers / (numMembers + 1.0f);
        float* warp = warpBuffer.data;

        for (uint64_t i = 0; i < numSamples; ++i)
            warp[i] = (std::clamp (position[i], memberSpan, 1.0f) - memberSpan) * 0.475f / (1.0f - memberSpan) + 0.5f;

        vec::multiplyConstant (position, 1.0f / memberSpan, position, numSamples);
    }

    // The scaled position is rounded to single precision before any comparison: with four members a
    // position of 1/3 must land exactly on member 1.
    scalePositions (position, lastMember, numSamples);

    lowest = static_cast<size_t> (std::max (0.0f, std::floor (vec::findMin (position, numSamples))));
    highest = std::min (static_cast<size_t> (std::max (0.0f, std::ceil (vec::findMax (position, numSamples)))),
                        members.size() - 1);

    for (size_t v = lowest; v <= highest; ++v)
        memberWeights (position, static_cast<float> (v), weightBuffers[v].data, numSamples);

    weightLanes = 1;
}

void MultitimbralOscillator::repeatWeights (uint64_t count, uint64_t numSamples) noexcept
{
    if (count <= weightLanes)
        return;

    for (size_t v = lowest; v <= highest; ++v)
    {
        float* weight = weightBuffers[v].data;
        for (uint64_t k = weightLanes; k < count; ++k)
            std::copy (weight, weight + numSamples, weight + k * numSamples);
    }

    weightLanes = count;
}

void MultitimbralOscillator::advance (uint64_t numSamples, uint64_t channel,
                                      const MultitimbralOscillatorParameters& params) noexcept
{
    advanceLanes (numSamples, OscillatorLanes { &params.frequency, 1, channel, 1 }, params);
}

void MultitimbralOscillator::advanceLanes (uint64_t numSamples, const OscillatorLanes& lanes,
                                           const MultitimbralOscillatorParameters& params) noexcept
{
    const bool membersKeepState = std::any_of (memberKinds.begin(), memberKinds.end(),
                                               [] (const auto& memberKind) { return memberKind.keepsState(); });

    if (membersKeepState)
        processLanes (unusedOutput.data, numSamples, lanes, params);
    else if (numSamples > 0 && lanes.count == 1)
        startLanes<true> (phaseBuffer.data, numSamples, lanes, params);
    else if (numSamples > 0)
        startLanes<false> (phaseBuffer.data, numSamples, lanes, params);
}

} // namespace QuorinDSP
