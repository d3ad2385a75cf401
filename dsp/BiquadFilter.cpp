#include "dsp/BiquadFilter.h"

#include <algorithm>
#include <cassert>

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
}

void BiquadFilter::reset()
{
    for (auto& section : sections)
        section->reset();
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

        updateCoefficients (params.cutoff.at (start), params.resonance.at (start), params.gain.at (start));

        if (shortChain)
        {
            for (int32_t stage = 0; stage < activeStages; ++stage)
            {
                auto& section = *sections[channel + static_cast<uint64_t> (stage) * laneStride];
                section.processShortChain (samples + start, length, coefficients);
                section.endBlock();
            }
            continue;
        }

        if (activeStages == 2)
        {
            auto& first = *sections[channel];
            auto& second = *sections[channel + laneStride];
            BiquadSection::processCascade (first, second, samples + start, length, coefficients);
            first.endBlock();
            second.endBlock();
            continue;
        }

        for (int32_t stage = 0; stage < activeStages; ++stage)
        {
            auto& section = *sections[channel + static_cast<uint64_t> (stage) * laneStride];
            section.process (samples + start, length, coefficients);
            section.endBlock();
        }
    }
}

void BiquadFilter::settle (uint64_t channel, float input, const BiquadFilterParameters& params) noexcept
{
    if (! hasSections (channel))
        return;

    updateCoefficients (params.cutoff.at (0), params.resonance.at (0), params.gain.at (0));

    const auto laneStride = static_cast<uint64_t> (numChannels);
    double x = input;
    for (int32_t stage = 0; stage < activeStages; ++stage)
        x = sections[channel + static_cast<uint64_t> (stage) * laneStride]->settle (x, coefficients);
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
        coefficients.calculate (cutoff, resonance, gain, type);
        lastCutoff = cutoff;
        lastResonance = resonance;
        lastGain = gain;
        lastType = type;
        dirty = false;
    }
}
