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

void BiquadLookAhead::calculate (const BiquadCoefficients& c) noexcept
{
    // Steps the recursion once per sample on weights instead of values: s1, s2 and y hold each
    // source's weight in the delay line and in the output.
    const double b0 = c.b0;
    const double b1 = c.b1;
    const double b2 = c.b2;
    const double a1 = c.a1;
    const double a2 = c.a2;
    double s1[sources] = { 1.0 };
    double s2[sources] = { 0.0, 1.0 };

    for (uint64_t j = 0; j < span; ++j)
    {
        const int input = 2 + static_cast<int> (j);
        for (int k = 0; k < sources; ++k)
        {
            const double x = k == input ? 1.0 : 0.0;
            const double y = b0 * x + s1[k];
            s1[k] = b1 * x - a1 * y + s2[k];
            s2[k] = b2 * x - a2 * y;
            output[k][j] = y;
        }
    }

    for (int k = 0; k < sources; ++k)
    {
        delayLine[k][0] = s1[k];
        delayLine[k][1] = s2[k];
    }
}

namespace
{
typedef double Doubles4 __attribute__ ((vector_size (32)));
typedef double Doubles2 __attribute__ ((vector_size (16)));
typedef float Floats4 __attribute__ ((vector_size (16)));
typedef int64_t Lanes4 __attribute__ ((vector_size (32)));

// Through memory and a reference, not a return value: the vectors must not pass through a
// function's signature, whose calling convention differs between the clones.
template <typename Vector>
void load (Vector& v, const void* from) noexcept
{
    std::memcpy (&v, from, sizeof (v));
}

VANTREL_VECTOR_CLONES
uint64_t runLookAhead (const BiquadLookAhead& w, float* samples, uint64_t from, uint64_t to, double& z1,
                       double& z2) noexcept
{
    Doubles4 weightOut[BiquadLookAhead::sources];
    // The delay line's weights twice over, so that its update runs on the same broadcast values
    // as the outputs' (the upper two lanes repeat the lower two); shuffles, not arithmetic, limit
    // this loop.
    Doubles4 weightOn[BiquadLookAhead::sources];
    for (int k = 0; k < BiquadLookAhead::sources; ++k)
    {
        load (weightOut[k], w.output[k]);
        const double* on = w.delayLine[k];
        weightOn[k] = Doubles4 { on[0], on[1], on[0], on[1] };
    }

    const Doubles4 y1 = weightOut[0], y2 = weightOut[1];
    const Doubles4 yx0 = weightOut[2], yx1 = weightOut[3], yx2 = weightOut[4], yx3 = weightOut[5];
    const Doubles4 d1 = weightOn[0], d2 = weightOn[1];
    const Doubles4 dx0 = weightOn[2], dx1 = weightOn[3], dx2 = weightOn[4], dx3 = weightOn[5];
    // An output takes only the inputs up to its own: a later one that is not finite must not
    // reach it through a zero weight, so the later inputs are masked off its lane.
    const Lanes4 fromSecond = { 0, -1, -1, -1 };
    const Lanes4 fromThird = { 0, 0, -1, -1 };
    const Lanes4 fromFourth = { 0, 0, 0, -1 };

    // The inputs go to double a chunk at a time, from where each is read into all lanes at once.
    constexpr uint64_t chunk = 64;
    double inputs[chunk];

    // z1 and z2, and again in the upper lanes.
    Doubles4 on = { z1, z2, z1, z2 };
    uint64_t i = from;

    while (to - i >= BiquadLookAhead::span)
    {
        const uint64_t available = (to - i) & ~(BiquadLookAhead::span - 1);
        const uint64_t length = available < chunk ? available : chunk;
        for (uint64_t k = 0; k < length; ++k)
            inputs[k] = samples[i + k];

        for (uint64_t k = 0; k < length; k += BiquadLookAhead::span)
        {
            const double x0 = inputs[k];
            const double x1 = inputs[k + 1];
            const double x2 = inputs[k + 2];
            const double x3 = inputs[k + 3];
            const Doubles4 all0 = { x0, x0, x0, x0 };
            const Doubles4 all1 = { x1, x1, x1, x1 };
            const Doubles4 all2 = { x2, x2, x2, x2 };
            const Doubles4 all3 = { x3, x3, x3, x3 };
            const auto second = reinterpret_cast<Doubles4> (reinterpret_cast<Lanes4> (all1) & fromSecond);
            const auto third = reinterpret_cast<Doubles4> (reinterpret_cast<Lanes4> (all2) & fromThird);
            const auto fourth = reinterpret_cast<Doubles4> (reinterpret_cast<Lanes4> (all3) & fromFourth);
            const Doubles4 inputsOut = (yx0 * all0 + yx1 * second) + (yx2 * third + yx3 * fourth);
            const Doubles4 inputsOn = (dx0 * all0 + dx1 * all1) + (dx2 * all2 + dx3 * all3);

            const Doubles4 s1 = { on[0], on[0], on[0], on[0] };
            const Doubles4 s2 = { on[1], on[1], on[1], on[1] };
            const Doubles4 out = (y1 * s1 + y2 * s2) + inputsOut;
            on = (d1 * s1 + d2 * s2) + inputsOn;

            const Floats4 rounded = __builtin_convertvector(out, Floats4);
            std::memcpy (samples + i + k, &rounded, sizeof (rounded));
        }

        i += length;
    }

    z1 = on[0];
    z2 = on[1];
    return i;
}
} // namespace

uint64_t BiquadLookAhead::run (float* samples, uint64_t from, uint64_t to, double& z1, double& z2) const noexcept
{
    return runLookAhead (*this, samples, from, to, z1, z2);
}
