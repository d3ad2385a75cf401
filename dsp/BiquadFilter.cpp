#include "dsp/BiquadFilter.h"

#include "dsp/VectorClones.h"

#include <algorithm>
#include <cassert>
#include <cstring>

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

    History silence;
    silence.design = design;
    histories.assign (count, silence);
}

void BiquadFilter::reset()
{
    for (auto& section : sections)
        section->reset();

    for (auto& history : histories)
        history = { 0.0f, 0.0f, 0.0f, 0.0f, history.design };
}

void BiquadFilter::process (float* samples, uint64_t numSamples, uint64_t channel,
                            const BiquadFilterParameters& params) noexcept
{
    if (numSamples == 0)
        return;

    const bool followsControls = params.cutoff.isModulated || params.resonance.isModulated;
    const uint64_t subBlockLength = followsControls ? std::clamp<uint64_t> (blockSize, 1, numSamples) : numSamples;
    const auto laneStride = static_cast<uint64_t> (numChannels);

    if (! hasSections (channel))
        return;

    for (uint64_t start = 0; start < numSamples; start += subBlockLength)
    {
        const uint64_t length = std::min (subBlockLength, numSamples - start);
        float* const block = samples + start;

        updateCoefficients (params.cutoff.at (start), params.resonance.at (start), params.gain.at (start));

        if (lookAhead && ! lookAheadCurrent)
        {
            lookAheadWeights.calculate (coefficients);
            lookAheadCurrent = true;
        }

        uint64_t stage = 0;
        if (activeStages == 2 && ! lookAhead && ! shortChain && length > 2)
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
            stage = 2;
        }

        for (; stage < static_cast<uint64_t> (activeStages); ++stage)
        {
            const auto index = channel + stage * laneStride;
            if (lookAhead)
                runSection (index, block, length,
                            [this] (BiquadSection& section, float* x, uint64_t n)
                            { section.processLookAhead (x, n, coefficients, lookAheadWeights); });
            else if (shortChain)
                runSection (index, block, length,
                            [this] (BiquadSection& section, float* x, uint64_t n)
                            { section.processShortChain (x, n, coefficients); });
            else
                runSection (index, block, length,
                            [this] (BiquadSection& section, float* x, uint64_t n)
                            { section.process (x, n, coefficients); });
        }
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

void BiquadFilter::followDesign (uint64_t index) noexcept
{
    auto& history = histories[index];
    if (history.design == design)
        return;

    history.design = design;
    auto& section = *sections[index];
    const auto& c = coefficients;
    section.z2 = static_cast<double> (c.b2) * history.x1 - static_cast<double> (c.a2) * history.y1;
    section.z1 = static_cast<double> (c.b1) * history.x1 - static_cast<double> (c.a1) * history.y1 +
                 static_cast<double> (c.b2) * history.x2 - static_cast<double> (c.a2) * history.y2;
}

void BiquadFilter::settle (uint64_t channel, float input, const BiquadFilterParameters& params) noexcept
{
    if (! hasSections (channel))
        return;

    updateCoefficients (params.cutoff.at (0), params.resonance.at (0), params.gain.at (0));

    const auto laneStride = static_cast<uint64_t> (numChannels);
    double x = input;
    for (int32_t stage = 0; stage < activeStages; ++stage)
    {
        const auto index = channel + static_cast<uint64_t> (stage) * laneStride;
        const auto in = static_cast<float> (x);
        x = sections[index]->settle (x, coefficients);
        const auto out = static_cast<float> (x);
        histories[index] = { in, in, out, out, design };
    }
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

void BiquadFilter::updateCoefficients (float cutoff, float resonance, float gain) noexcept
{
    if (dirty || cutoff != lastCutoff || resonance != lastResonance || gain != lastGain || type != lastType)
    {
        // The first design after `prepare` meets sections it has just created.
        if (! dirty)
            ++design;

        coefficients.calculate (cutoff, resonance, gain, type);
        lastCutoff = cutoff;
        lastResonance = resonance;
        lastGain = gain;
        lastType = type;
        dirty = false;
        lookAheadCurrent = false;
    }
}
