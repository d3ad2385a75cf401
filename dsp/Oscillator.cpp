#include "dsp/Oscillator.h"

#include "dsp/BandLimitedTable.h"
#include "dsp/BlockHelpers.h"
#include "dsp/Noise.h"
#include "dsp/PhaseCurver.h"
#include "dsp/Phasor.h"
#include "dsp/VectorClones.h"
#include "dsp/VectorOps.h"
#include "dsp/Waveshaper.h"

#include <algorithm>
#include <cassert>

namespace QuorinDSP
{
namespace
{
constexpr float twoPi = 6.2831855f;
constexpr int32_t phaseBendType = 9;

bool readsTables (Oscillator::Waveform waveform)
{
    return waveform == Oscillator::Waveform::triangle || waveform == Oscillator::Waveform::saw ||
           waveform == Oscillator::Waveform::square;
}
} // namespace

Oscillator::Oscillator (Waveform waveformToUse, ShapeMode shapeModeToUse, bool isBandLimited)
    : waveform (waveformToUse)
    , shapeMode (shapeModeToUse)
    , bandLimited (isBandLimited)
    , phasor (std::make_unique<Phasor>())
    , noise (std::make_unique<Noise>())
{
    assert (static_cast<size_t> (waveform) < waveformOffsets.size());

    switch (shapeMode)
    {
        case ShapeMode::none:
            break;
        case ShapeMode::pulseWidth:
            phaseCurver = std::make_unique<PhaseCurver>();
            break;
        case ShapeMode::phaseBend:
            shaper = std::make_unique<Waveshaper>();
            shaper->type = phaseBendType;
            shaper->positiveAmount = true;
            break;
    }

    // Builds the tables here, off the audio thread, if this is the first band-limited oscillator.
    if (bandLimited && readsTables (waveform))
    {
        sawTable = kBandLimitedSawTable.data();
        triangleTable = kBandLimitedTriangleTable.data();
    }
}

Oscillator::~Oscillator() = default;

void Oscillator::prepare (int32_t newNumChannels, double newSampleRate)
{
    MultiChannelProcessBlock::prepare (newNumChannels, newSampleRate);
    phasor->prepare (newNumChannels, newSampleRate);

    if (phaseCurver != nullptr)
        phaseCurver->prepare (newNumChannels, newSampleRate);

    if (shaper != nullptr)
        shaper->prepare (newNumChannels, newSampleRate);

    noise->prepare (newNumChannels, newSampleRate);
}

void Oscillator::reset()
{
    phasor->reset();

    if (phaseCurver != nullptr)
        phaseCurver->reset();

    if (shaper != nullptr)
        shaper->reset();

    noise->reset();
}

void Oscillator::process (float* samples, uint64_t numSamples, uint64_t channel,
                          const OscillatorParameters& params) noexcept
{
    if (numSamples == 0)
        return;

    if (! params.phaseIsInput)
    {
        PhasorParameters phasorParams;
        phasorParams.channelPhaseOffsets = params.channelPhaseOffsets;
        phasorParams.frequency = params.frequency;
        phasor->process (samples, numSamples, channel, phasorParams);
    }

    const float offset = waveformOffsets[static_cast<size_t> (waveform)];

    if (offset > 0.0f)
    {
        vec::addConstant (samples, offset, samples, numSamples);
        vec::frac (samples, samples, numSamples);
    }

    switch (shapeMode)
    {
        case ShapeMode::none:
            break;
        case ShapeMode::pulseWidth:
            phaseCurver->process (samples, numSamples, PhaseCurverParameters { params.shape });
            break;
        case ShapeMode::phaseBend:
        {
            WaveshaperParameters bend;
            bend.drive = params.shape;
            shaper->process (samples, numSamples, channel, bend);
            break;
        }
    }

    switch (waveform)
    {
        case Waveform::cosine:
            vec::multiplyConstant (samples, twoPi, samples, numSamples);
            vec::cos (samples, samples, numSamples);
            break;

        case Waveform::sine:
            vec::multiplyConstant (samples, twoPi, samples, numSamples);
            vec::sin (samples, samples, numSamples);
            break;

        case Waveform::triangle:
            if (bandLimited)
            {
                renderBandLimited (samples, numSamples, frequenciesFor (params, numSamples), triangleTable);
                break;
            }

            for (uint64_t i = 0; i < numSamples; ++i)
                samples[i] = 1.0f - 4.0f * std::min (samples[i], 1.0f - samples[i]);
            break;

        case Waveform::saw:
            if (bandLimited)
            {
                renderBandLimited (samples, numSamples, frequenciesFor (params, numSamples), sawTable);
                break;
            }

            for (uint64_t i = 0; i < numSamples; ++i)
                samples[i] = 2.0f * samples[i] - 1.0f;
            break;

        case Waveform::square:
            if (bandLimited)
                renderBandLimitedSquare (samples, numSamples, frequenciesFor (params, numSamples));
            else
                squareFromThreshold (samples, 0.5f, 1.0f, samples, numSamples);
            break;

        case Waveform::noise:
            noise->process (samples, numSamples);
            break;

        case Waveform::fallingSaw:
            for (uint64_t i = 0; i < numSamples; ++i)
                samples[i] = 1.0f - 2.0f * samples[i];
            break;
    }
}

const float* Oscillator::frequenciesFor (const OscillatorParameters& params, uint64_t numSamples) noexcept
{
    if (params.frequency.isModulated)
        return params.frequency.samples;

    vec::set (params.frequency.value, constantFrequencies.data, numSamples);
    return constantFrequencies.data;
}

void Oscillator::renderBandLimited (float* samples, uint64_t numSamples, const float* frequencies,
                                    const float* table) noexcept
{
    findRowStarts (frequencies, numSamples);
    readTable (samples, numSamples, table);
}

VANTREL_VECTOR_CLONES void Oscillator::findRowStarts (const float* frequencies, uint64_t numSamples) noexcept
{
    constexpr auto rowLength = static_cast<int32_t> (BandLimitedTable::rowLength);
    float* start = rowStarts.data;

    // The "+ 1" reads one table step ahead; a phase just below 1 interpolates into the next row's
    // first entry, which is 0 in every row.
    for (uint64_t i = 0; i < numSamples; ++i)
        start[i] = static_cast<float> (BandLimitedTable::rowForFrequency (frequencies[i]) * rowLength + 1);
}

VANTREL_VECTOR_CLONES void Oscillator::readTable (float* samples, uint64_t numSamples, const float* table) noexcept
{
    constexpr auto rowLength = static_cast<float> (BandLimitedTable::rowLength);
    float* position = positions.data;
    const float* start = rowStarts.data;

    for (uint64_t i = 0; i < numSamples; ++i)
        position[i] = start[i] + rowLength * samples[i];

    interpolatedLookup (position, table, BandLimitedTable::numEntries, samples, numSamples);
}

void Oscillator::renderBandLimitedSquare (float* samples, uint64_t numSamples, const float* frequencies) noexcept
{
    float* ahead = halfCycleAhead.data;
    vec::addConstant (samples, 0.5f, ahead, numSamples);
    vec::frac (ahead, ahead, numSamples);

    findRowStarts (frequencies, numSamples);
    readTable (ahead, numSamples, sawTable);
    readTable (samples, numSamples, sawTable);
    vec::subtract (ahead, samples, samples, numSamples);
}

} // namespace QuorinDSP
