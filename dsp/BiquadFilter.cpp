#include "dsp/BiquadFilter.h"

#include "dsp/VectorClones.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>

namespace
{
/** The state-variable filter's two zero-input outputs from integrator states (ic1, ic2), with its
    gains a1 … a3 for K = g and 1 / Q = k, as the response `type` takes them: v1 is the band-pass,
    v2 the low-pass output of a unit input, and the design's band-pass is k · v1 (unit gain at its
    peak).
*/
void zeroInputOutputs (double ic1, double ic2, double a1, double a2, double a3, double k, int32_t type,
                       double* out) noexcept
{
    for (int n = 0; n < 2; ++n)
    {
        const double v3 = -ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;

        switch (type)
        {
            case BiquadCoefficients::lowPass:
                out[n] = v2;
                break;
            case BiquadCoefficients::highPass:
                out[n] = -k * v1 - v2;
                break;
            case BiquadCoefficients::bandPass:
                out[n] = k * v1;
                break;
            default: // notch
                out[n] = -k * v1;
                break;
        }

        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
    }
}

/** The zero-input outputs of each unit integrator state, (1, 0) into `first` and (0, 1) into
    `second`; the gains are worked out once for both.
*/
void zeroInputColumns (double g, double k, int32_t type, double* first, double* second) noexcept
{
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    zeroInputOutputs (1.0, 0.0, a1, a2, a3, k, type, first);
    zeroInputOutputs (0.0, 1.0, a1, a2, a3, k, type, second);
}
} // namespace

BiquadFilter::BiquadFilter (int32_t filterType, int32_t stageCount)
    : type (filterType)
    , activeStages (stageCount)
    , maxStages (stageCount)
{
    createSections();
}

void BiquadFilter::prepare (int32_t newNumChannels, double newSampleRate)
{
    ProcessBlock::prepare (newNumChannels, newSampleRate);

    const auto rate = static_cast<float> (newSampleRate);

    if (rate != coefficients.sampleRate)
    {
        coefficients.sampleRate = rate;
        dirty = true;
    }

    createSections();
}

void BiquadFilter::createSections()
{
    const auto count = static_cast<size_t> (std::max (numChannels, 0)) * static_cast<size_t> (std::max (maxStages, 0));
    sections.clear();
    sections.reserve (count);

    for (size_t i = 0; i < count; ++i)
        sections.push_back (std::make_unique<BiquadSection>());

    // New sections hold silence, which maps to the integrators under any design: they carry over
    // from the current one (or from the first, which `redesign` gives them).
    History silence;
    silence.design = design;
    silence.delayLineToIntegrators = delayLineToIntegrators;
    histories.assign (count, silence);
}

void BiquadFilter::fadeTypeFrom (int32_t previousType, uint64_t samples, uint64_t delay) noexcept
{
    // A fade still waiting to start plays its earlier type as it is.
    if (typeFade.isWaiting())
        previousType = fadeFromType;

    const auto respondsAlike = [] (int32_t t)
    { return t >= BiquadCoefficients::lowPass && t <= BiquadCoefficients::notch; };
    if (previousType == type || ! respondsAlike (previousType) || ! respondsAlike (type) || samples == 0)
    {
        typeFade.end();
        return;
    }

    fadeFromType = previousType;
    typeFade.start (samples, delay);
}

float BiquadFilter::fadeShare (float share) const noexcept
{
    // The band-pass and the notch tap the filter's state with opposite signs: halfway between them
    // the state reaches no output, and the delay line could not carry it on to the next design.
    // The fade steps past that point.
    constexpr float closest = 0.05f;
    const bool opposite = std::min (type, fadeFromType) == BiquadCoefficients::bandPass &&
                          std::max (type, fadeFromType) == BiquadCoefficients::notch;
    if (opposite && std::abs (share - 0.5f) < closest)
        return share < 0.5f ? 0.5f - closest : 0.5f + closest;
    return share;
}

bool BiquadFilter::fadeStagesFrom (int32_t previousStages, uint64_t samples) noexcept
{
    previousStages = std::clamp (previousStages, 0, maxStages);
    if (previousStages == activeStages)
        return true;

    const bool turningBack = stageFade.isRunning() && stageFadeFrom == activeStages;
    if (samples == 0)
    {
        stageFade.end();
        return false;
    }

    if (turningBack)
        stageFade.turnBack (samples);
    else
        stageFade.start (samples);
    stageFadeFrom = previousStages;
    return turningBack;
}

void BiquadFilter::reset()
{
    typeFade.end();
    stageFade.end();

    for (auto& section : sections)
        section->reset();

    // The map stays: the cleared delay line is still read back with the design it was built for.
    for (auto& history : histories)
        history = { 0.0f, 0.0f, 0.0f, 0.0f, history.design, history.delayLineToIntegrators };
}

void BiquadFilter::process (float* samples, uint64_t numSamples, uint64_t channel,
                            const BiquadFilterParameters& params) noexcept
{
    if (numSamples == 0)
        return;

    const bool fadingStages = stageFade.isRunning();
    const bool followsControls =
        params.cutoff.isModulated || params.resonance.isModulated || typeFade.isRunning() || fadingStages;
    uint64_t subBlockLength = followsControls ? std::clamp<uint64_t> (blockSize, 1, numSamples) : numSamples;
    if (fadingStages)
        subBlockLength = std::min (subBlockLength, fewerStagesOut.capacity);
    const auto laneStride = static_cast<uint64_t> (numChannels);

    if (! hasSections (channel))
        return;

    for (uint64_t start = 0; start < numSamples; start += subBlockLength)
    {
        const uint64_t length = std::min (subBlockLength, numSamples - start);
        float* const block = samples + start;

        const float typeShare = typeFade.isRunning() ? fadeShare (typeFade.shareAfter (start)) : 1.0f;
        updateCoefficients (params.cutoff.at (start), params.resonance.at (start), params.gain.at (start), typeShare);

        if (fadingStages)
        {
            runStageFade (channel, block, length, start);
            continue;
        }

        if (activeStages == 2 && ! shortChain && length > 2)
        {
            // Both sections side by side, but for the last two samples: those run one section after
            // the other, so that what passes between the two is there to remember.
            const auto first = channel;
            const auto second = channel + laneStride;
            followDesign (first);
            followDesign (second);
            const uint64_t tail = 2;
            BiquadSection::processCascade (*sections[first], *sections[second], block, length - tail, coefficients);
            for (const auto index : { first, second })
                runSection (index, block + length - tail, tail,
                            [this] (BiquadSection& section, float* x, uint64_t n)
                            { section.process (x, n, coefficients); });
            continue;
        }

        runStages (channel, block, length, 0, activeStages);
    }

    if (channel + 1 >= laneStride)
    {
        typeFade.advance (numSamples);
        stageFade.advance (numSamples);
    }
}

void BiquadFilter::runStages (uint64_t channel, float* block, uint64_t length, int32_t fromStage,
                              int32_t toStage) noexcept
{
    const auto laneStride = static_cast<uint64_t> (numChannels);
    for (auto stage = static_cast<uint64_t> (fromStage); stage < static_cast<uint64_t> (toStage); ++stage)
    {
        const auto index = channel + stage * laneStride;
        if (shortChain)
            runSection (index, block, length,
                        [this] (BiquadSection& section, float* x, uint64_t n)
                        { section.processShortChain (x, n, coefficients); });
        else
            runSection (index, block, length,
                        [this] (BiquadSection& section, float* x, uint64_t n)
                        { section.process (x, n, coefficients); });
    }
}

void BiquadFilter::runStageFade (uint64_t channel, float* block, uint64_t length, uint64_t offset) noexcept
{
    const int32_t fewer = std::min (activeStages, stageFadeFrom);
    const int32_t more = std::max (activeStages, stageFadeFrom);
    runStages (channel, block, length, 0, fewer);
    float* const fewerOut = fewerStagesOut.data;
    std::copy_n (block, length, fewerOut);
    runStages (channel, block, length, fewer, more);

    // Each sample a convex mix of the two outputs, whichever way the fade goes.
    const bool adding = activeStages > stageFadeFrom;
    for (uint64_t i = 0; i < length; ++i)
    {
        const float share = stageFade.shareAfter (offset + i + 1);
        const float moreShare = adding ? share : 1.0f - share;
        block[i] = fewerOut[i] + moreShare * (block[i] - fewerOut[i]);
    }
}

template <typename Run>
void BiquadFilter::runSection (uint64_t index, float* block, uint64_t n, Run&& run) noexcept
{
    followDesign (index);
    auto& history = histories[index];
    History::remember (history.x1, history.x2, block, n);
    auto& section = *sections[index];
    run (section, block, n);
    section.endBlock();
    History::remember (history.y1, history.y2, block, n);
}

void BiquadFilter::rebuildDelayLine (uint64_t index) noexcept
{
    auto& history = histories[index];
    history.design = design;
    auto& section = *sections[index];
    const auto& c = coefficients;
    const StateMap toIntegrators = history.delayLineToIntegrators;
    const auto& toDelayLine = integratorsToDelayLine;
    history.delayLineToIntegrators = delayLineToIntegrators;

    if (toIntegrators.valid && toDelayLine.valid)
    {
        const double ic1 = toIntegrators.m00 * section.z1 + toIntegrators.m01 * section.z2;
        const double ic2 = toIntegrators.m10 * section.z1 + toIntegrators.m11 * section.z2;
        section.z1 = toDelayLine.m00 * ic1 + toDelayLine.m01 * ic2;
        section.z2 = toDelayLine.m10 * ic1 + toDelayLine.m11 * ic2;
        return;
    }

    section.z2 = static_cast<double> (c.b2) * history.x1 - static_cast<double> (c.a2) * history.y1;
    section.z1 = static_cast<double> (c.b1) * history.x1 - static_cast<double> (c.a1) * history.y1 +
                 static_cast<double> (c.b2) * history.x2 - static_cast<double> (c.a2) * history.y2;
}

void BiquadFilter::settle (uint64_t channel, float input, const BiquadFilterParameters& params,
                           int32_t firstStage) noexcept
{
    if (! hasSections (channel))
        return;

    updateCoefficients (params.cutoff.at (0), params.resonance.at (0), params.gain.at (0));

    const auto laneStride = static_cast<uint64_t> (numChannels);
    firstStage = std::clamp (firstStage, 0, activeStages);
    double x = input;
    if (firstStage > 0)
    {
        const auto before = channel + static_cast<uint64_t> (firstStage - 1) * laneStride;
        followDesign (before);
        x = histories[before].y1;
    }

    const int32_t running = stageFade.isRunning() ? std::max (activeStages, stageFadeFrom) : activeStages;
    for (int32_t stage = firstStage; stage < running; ++stage)
    {
        const auto index = channel + static_cast<uint64_t> (stage) * laneStride;
        const auto in = static_cast<float> (x);
        x = sections[index]->settle (x, coefficients);
        const auto out = static_cast<float> (x);
        histories[index] = { in, in, out, out, design, delayLineToIntegrators };
    }
}

void BiquadFilter::updateStateMaps() noexcept
{
    integratorsToDelayLine.valid = false;
    delayLineToIntegrators.valid = false;

    const double g = coefficients.prewarpedCutoff;
    const double k = coefficients.damping;
    if (type < BiquadCoefficients::lowPass || type > BiquadCoefficients::notch || ! (g > 0.0) || ! (k > 0.0) ||
        ! std::isfinite (g) || ! std::isfinite (k))
        return;

    // Columns: the delay line (z1, z2) that each unit integrator state leaves. With no input the
    // section puts out z1 and then z2 − a1 · z1, which the two forms must share.
    const double a1 = coefficients.a1;
    std::array<double, 2> first {}, second {};
    zeroInputColumns (g, k, type, first.data(), second.data());
    if (lastTypeShare < 1.0f)
    {
        // A fade's taps mix the two types' outputs as its numerator mixes theirs.
        const double share = lastTypeShare;
        std::array<double, 2> earlierFirst {}, earlierSecond {};
        zeroInputColumns (g, k, fadeFromType, earlierFirst.data(), earlierSecond.data());
        for (size_t n = 0; n < 2; ++n)
        {
            first[n] = earlierFirst[n] + share * (first[n] - earlierFirst[n]);
            second[n] = earlierSecond[n] + share * (second[n] - earlierSecond[n]);
        }
    }

    StateMap& map = integratorsToDelayLine;
    map.m00 = first[0];
    map.m10 = first[1] + a1 * first[0];
    map.m01 = second[0];
    map.m11 = second[1] + a1 * second[0];

    const double determinant = map.m00 * map.m11 - map.m01 * map.m10;
    if (! std::isfinite (determinant) || std::abs (determinant) < 1.0e-12)
        return;

    map.valid = true;
    delayLineToIntegrators = { map.m11 / determinant, -map.m01 / determinant, -map.m10 / determinant,
                               map.m00 / determinant, true };
}

bool BiquadFilter::hasSections (uint64_t channel) const noexcept
{
    // Owners never ask for a lane or stage that `prepare` did not create.
    const auto laneStride = static_cast<uint64_t> (numChannels);
    if (activeStages > 0 &&
        channel + static_cast<uint64_t> (activeStages - 1) * laneStride >= static_cast<uint64_t> (sections.size()))
    {
        assert (false && "BiquadFilter: lane or stage beyond the prepared sections");
        return false;
    }

    return true;
}

void BiquadFilter::redesign (float cutoff, float resonance, float gain, float typeShare) noexcept
{
    // The first design after `prepare` meets sections it has just created.
    const bool firstDesign = dirty;
    if (! firstDesign)
        ++design;

    coefficients.calculate (cutoff, resonance, gain, type);
    if (typeShare < 1.0f)
    {
        // The same poles; the numerator moves from the earlier type's to this one's.
        BiquadCoefficients earlier = coefficients;
        earlier.calculate (cutoff, resonance, gain, fadeFromType);
        coefficients.b0 = earlier.b0 + typeShare * (coefficients.b0 - earlier.b0);
        coefficients.b1 = earlier.b1 + typeShare * (coefficients.b1 - earlier.b1);
        coefficients.b2 = earlier.b2 + typeShare * (coefficients.b2 - earlier.b2);
    }
    lastTypeShare = typeShare;
    updateStateMaps();
    if (firstDesign)
        for (auto& history : histories)
            history.delayLineToIntegrators = delayLineToIntegrators;
    lastCutoff = cutoff;
    lastResonance = resonance;
    lastGain = gain;
    lastType = type;
    dirty = false;
}
