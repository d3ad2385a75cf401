#include "dsp/Oscillator.h"

#include "dsp/BandLimitedTable.h"
#include "dsp/BlockHelpers.h"
#include "dsp/FastMath.h"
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
/** The pulse-width breakpoint whose lag is the square's half cycle (exactly 0.5). */
constexpr float squareBreakpoint = 0.5f;

/** The lag of the band-limited pulse's second saw for a pulse-width breakpoint: one less the share
    of the cycle that the phase bent by that breakpoint (limited to 0.01 … 0.99, and 0.5 for NaN)
    spends below one half, where the square is low. 0.5 gives the square's half cycle, exactly.
    Written as selections so that a loop over a buffer vectorises.
*/
inline float lagOfBreakpoint (float breakpoint) noexcept
{
    // The phase bend maps 0 … c onto 0 … 1 − c and c … 1 onto 1 − c … 1 (see PhaseCurver), so its
    // phase reaches one half at c / (2 (1 − c)) for c up to one half, and at 1 − (1 − c) / (2c) above.
    const float limited = std::min (std::max (breakpoint, PhaseCurver::minBreakpoint), PhaseCurver::maxBreakpoint);
    const float c = breakpoint == breakpoint ? limited : 0.5f;
    const float low = c <= 0.5f ? c / (2.0f * (1.0f - c)) : 1.0f - (1.0f - c) / (2.0f * c);
    return 1.0f - low;
}

/** A phase's place in the table row that starts at rowStart: the entry below it and the fraction of
    the way to the next. A phase outside 0 … 1 (or NaN) reads the row's start, as a phase of 0 or 1 does.
    The row's start is added as a whole number: added in one float, a row far into the table would
    leave the fraction only a few bits.
*/
inline void placeInRow (float phase, float rowStart, int32_t& index, float& fraction) noexcept
{
    constexpr auto rowLength = static_cast<float> (BandLimitedTable::rowLength);
    const float x = rowLength * phase;
    const float inRow = x >= 0.0f && x < rowLength ? x : 0.0f;
    const auto whole = static_cast<int32_t> (inRow);
    index = static_cast<int32_t> (rowStart) + whole;
    fraction = inRow - static_cast<float> (whole);
}

// The table reads work in chunks: the places, the reads and the interpolation each in a loop of
// their own, so that everything but the reads runs in vector loops.
constexpr uint64_t tableChunk = 64;

/** samples[i] = the saw read at sample i's lagged phase less the saw read at its plain phase, each in
    the row starts[i]: the square (or a pulse) on the offset phase frac (phase + offset), its second saw
    lagging by frac (that + lags[i]), or with `breakpoints` by the lag of each sample's pulse-width
    breakpoint (see lagOfBreakpoint; `lags` is then not read). The phases may come from `samples`:
    a chunk's phases are all taken before the chunk is written. A square and a pulse share this one
    body, so that a block drawing both runs one copy of its code.
*/
VANTREL_VECTOR_CLONES void readSquare (const float* phase, float offset, const float* lags, const float* breakpoints,
                                       const float* starts, const float* sawTable, float* samples,
                                       uint64_t numSamples) noexcept
{
    float breakpointLags[tableChunk];
    int32_t index[tableChunk];
    float fraction[tableChunk];
    int32_t laggedIndex[tableChunk];
    float laggedFraction[tableChunk];
    float pairs[2 * tableChunk];
    float laggedPairs[2 * tableChunk];

    for (uint64_t start = 0; start < numSamples; start += tableChunk)
    {
        const uint64_t count = numSamples - start < tableChunk ? numSamples - start : tableChunk;

        const float* chunkLags = breakpointLags;
        if (breakpoints != nullptr)
        {
            for (uint64_t i = 0; i < count; ++i)
                breakpointLags[i] = lagOfBreakpoint (breakpoints[start + i]);
        }
        else
            chunkLags = lags + start;

        for (uint64_t i = 0; i < count; ++i)
        {
            const float plain = fastmath::fractionalPart (phase[start + i] + offset);
            const float lagged = fastmath::fractionalPart (plain + chunkLags[i]);
            placeInRow (lagged, starts[start + i], laggedIndex[i], laggedFraction[i]);
            placeInRow (plain, starts[start + i], index[i], fraction[i]);
        }

        gatherPairs (laggedIndex, sawTable, laggedPairs, count);
        gatherPairs (index, sawTable, pairs, count);

        for (uint64_t i = 0; i < count; ++i)
        {
            const float laggedSaw = interpolatePair (laggedPairs + 2 * i, laggedFraction[i]);
            samples[start + i] = laggedSaw - interpolatePair (pairs + 2 * i, fraction[i]);
        }
    }
}

/** See Oscillator::findRowStarts, for one lane. */
VANTREL_INLINE_IN_CLONES void rowStartsOf (const ControlValue& frequency, float* starts, uint64_t numSamples,
                                           float limitHz) noexcept
{
    // The "+ 1" reads one table step ahead; a phase just below 1 interpolates into the two entries
    // that repeat the row's first two after its cycle.
    const auto rowStart = [limitHz] (float hz)
    { return static_cast<float> (BandLimitedTable::rowOffset (BandLimitedTable::rowForFrequency (hz, limitHz)) + 1); };

    // A frequency that holds over the block (a held note) has one row, filled in a loop of this function's
    // own: at a few samples per block a call to fill them costs more than the filling.
    if (! frequency.isModulated ||
        (numSamples > 0 && (frequency.holds || vec::holdsOneValue (frequency.samples, numSamples))))
    {
        const float start = rowStart (frequency.isModulated ? frequency.samples[0] : frequency.value);
        for (uint64_t i = 0; i < numSamples; ++i)
            starts[i] = start;
        return;
    }

    for (uint64_t i = 0; i < numSamples; ++i)
        starts[i] = rowStart (frequency.samples[i]);
}
} // namespace

Oscillator::Oscillator (Waveform waveformToUse, ShapeMode shapeModeToUse, bool isBandLimited)
    : waveform (waveformToUse)
    , shapeMode (shapeModeToUse)
    , bandLimited (isBandLimited)
    , drawing (drawingFor (waveformToUse, shapeModeToUse, isBandLimited))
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
    if (readsTable())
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
    harmonicLimitHz = BandLimitedTable::harmonicLimitAt (newSampleRate);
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

    render (samples, samples, numSamples, channel, params);
}

Oscillator::Drawing Oscillator::drawingFor (Waveform waveform, ShapeMode shapeMode, bool bandLimited) noexcept
{
    // The band-limited square offsets its phase as it finds its second saw's, an unshaped table triangle
    // or saw reads its table at it, and an unshaped sine or cosine scales it as it reads it; the other
    // waveforms work on the phase in place.
    if (bandLimited && waveform == Waveform::square && shapeMode != ShapeMode::phaseBend)
        return Drawing::bandLimitedSquare;

    if (shapeMode == ShapeMode::none && bandLimited && (waveform == Waveform::triangle || waveform == Waveform::saw))
        return Drawing::table;

    if (shapeMode == ShapeMode::none && (waveform == Waveform::cosine || waveform == Waveform::sine))
        return Drawing::sineOrCosine;

    return Drawing::shaped;
}

void Oscillator::render (const float* phase, float* samples, uint64_t numSamples, uint64_t channel,
                         const OscillatorParameters& params) noexcept
{
    switch (drawing)
    {
        case Drawing::bandLimitedSquare:
            renderBandLimitedSquare (phase, waveformOffsets[static_cast<size_t> (Waveform::square)], samples,
                                     numSamples, rowStartsFor (params, numSamples),
                                     shapeMode == ShapeMode::pulseWidth ? &params.shape : nullptr);
            return;

        case Drawing::table:
            readTable (phase, samples, numSamples, rowStartsFor (params, numSamples),
                       waveform == Waveform::saw ? sawTable : triangleTable);
            return;

        case Drawing::sineOrCosine:
            vec::multiplyConstant (phase, twoPi, samples, numSamples);

            if (waveform == Waveform::cosine)
                vec::cos (samples, samples, numSamples);
            else
                vec::sin (samples, samples, numSamples);

            return;

        case Drawing::shaped:
            renderShaped (phase, samples, numSamples, channel, params);
            return;
    }
}

void Oscillator::renderShaped (const float* phase, float* samples, uint64_t numSamples, uint64_t channel,
                               const OscillatorParameters& params) noexcept
{
    const float offset = waveformOffsets[static_cast<size_t> (waveform)];

    if (offset > 0.0f)
        vec::addConstantFrac (phase, offset, samples, numSamples);
    else if (phase != samples && ! (waveform == Waveform::noise && shapeMode == ShapeMode::none))
        vec::copy (phase, samples, numSamples); // noise overwrites it, and only a shape reads it first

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
                readTable (samples, samples, numSamples, rowStartsFor (params, numSamples), triangleTable);
                break;
            }

            for (uint64_t i = 0; i < numSamples; ++i)
                samples[i] = 1.0f - 4.0f * std::min (samples[i], 1.0f - samples[i]);
            break;

        case Waveform::saw:
            if (bandLimited)
            {
                readTable (samples, samples, numSamples, rowStartsFor (params, numSamples), sawTable);
                break;
            }

            for (uint64_t i = 0; i < numSamples; ++i)
                samples[i] = 2.0f * samples[i] - 1.0f;
            break;

        case Waveform::square:
            if (bandLimited)
            {
                // Only a phase-bent square comes here, its phase offset and bent above: a half-cycle lag.
                readSquare (samples, 0.0f, heldLags (squareBreakpoint, numSamples), nullptr,
                            rowStartsFor (params, numSamples), sawTable, samples, numSamples);
            }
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

void Oscillator::advance (const float* phase, float* scratch, uint64_t numSamples, uint64_t channel,
                          const OscillatorParameters& params) noexcept
{
    if (! params.phaseIsInput || shapeMode == ShapeMode::phaseBend)
    {
        if (params.phaseIsInput)
            vec::copy (phase, scratch, numSamples);

        process (scratch, numSamples, channel, params);
        return;
    }

    if (waveform == Waveform::noise)
        noise->skip (numSamples);
}

bool Oscillator::readsTable() const noexcept
{
    return bandLimited && (waveform == Waveform::triangle || waveform == Waveform::saw || waveform == Waveform::square);
}

const float* Oscillator::rowStartsFor (const OscillatorParameters& params, uint64_t numSamples) noexcept
{
    if (params.rowStarts != nullptr)
        return params.rowStarts;

    findRowStarts (params.frequency, rowStarts.data, numSamples, harmonicLimitHz);
    return rowStarts.data;
}

VANTREL_VECTOR_CLONES void Oscillator::findRowStarts (const ControlValue* frequencies, uint64_t lanes, float* starts,
                                                      uint64_t numSamples, float limitHz) noexcept
{
    for (uint64_t k = 0; k < lanes; ++k)
        rowStartsOf (frequencies[k], starts + k * numSamples, numSamples, limitHz);
}

VANTREL_VECTOR_CLONES void Oscillator::readTable (const float* phase, float* samples, uint64_t numSamples,
                                                  const float* starts, const float* table) noexcept
{
    int32_t index[tableChunk];
    float fraction[tableChunk];
    float pairs[2 * tableChunk];

    for (uint64_t start = 0; start < numSamples; start += tableChunk)
    {
        const uint64_t count = numSamples - start < tableChunk ? numSamples - start : tableChunk;

        for (uint64_t i = 0; i < count; ++i)
            placeInRow (phase[start + i], starts[start + i], index[i], fraction[i]);

        gatherPairs (index, table, pairs, count);

        for (uint64_t i = 0; i < count; ++i)
            samples[start + i] = interpolatePair (pairs + 2 * i, fraction[i]);
    }
}

inline const float* Oscillator::heldLags (float breakpoint, uint64_t numSamples) noexcept
{
    // Written only when the breakpoint or a longer call needs it: a held width keeps its lags from
    // call to call, and its lag is worked out again only when it moves.
    const uint32_t bits = fastmath::bitsOf (breakpoint);
    if (numSamples > heldLagLength || bits != heldBreakpointBits)
    {
        const float lag = lagOfBreakpoint (breakpoint);
        float* const out = lags.data;
        for (uint64_t i = 0; i < numSamples; ++i)
            out[i] = lag;

        heldLagLength = numSamples;
        heldBreakpointBits = bits;
    }

    return lags.data;
}

void Oscillator::renderBandLimitedSquare (const float* phase, float offset, float* samples, uint64_t numSamples,
                                          const float* starts, const ControlValue* pulseWidth) noexcept
{
    if (pulseWidth == nullptr || PhaseCurver::holdsBreakpoint (*pulseWidth, numSamples))
    {
        const float breakpoint = pulseWidth != nullptr ? pulseWidth->at (0) : squareBreakpoint;
        readSquare (phase, offset, heldLags (breakpoint, numSamples), nullptr, starts, sawTable, samples, numSamples);
    }
    else
    {
        readSquare (phase, offset, nullptr, pulseWidth->samples, starts, sawTable, samples, numSamples);
    }
}

} // namespace QuorinDSP
