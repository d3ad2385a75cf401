#include "dsp/Oscillator.h"
#include "dsp/BandLimitedTable.h"
#include "dsp/BlockHelpers.h"

#include "support/AllocationCounter.h"
#include "support/Dft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using QuorinDSP::BandLimitedTable;
using QuorinDSP::Oscillator;
using Waveform = Oscillator::Waveform;
using ShapeMode = Oscillator::ShapeMode;

namespace
{
constexpr double pi = 3.141592653589793;

// Formulas of a phase in single precision, and the vector library's sine and cosine.
constexpr float valueTolerance = 1.0e-5f;

struct Config
{
    Waveform waveform;
    ShapeMode shapeMode;
    bool bandLimited;
};

/** Renders the waveform of given phases, the oscillator's own phasor bypassed. */
std::vector<float> renderPhases (Oscillator& oscillator, std::vector<float> phases,
                                 const std::vector<float>& frequencies, float shape = 0.5f)
{
    QuorinDSP::OscillatorParameters params;
    params.frequency = { 0.0f, frequencies.data(), true };
    params.shape = { shape };
    params.phaseIsInput = true;
    oscillator.process (phases.data(), phases.size(), 0, params);
    return phases;
}

std::vector<float> renderPhases (Waveform waveform, bool bandLimited, std::vector<float> phases, float frequencyHz)
{
    Oscillator oscillator (waveform, ShapeMode::none, bandLimited);
    const std::vector<float> frequencies (phases.size(), frequencyHz);
    return renderPhases (oscillator, std::move (phases), frequencies);
}

/** One period of n samples from phase 0, at sampleRate / n Hz, through the oscillator's own phasor. */
std::vector<float> renderPeriod (Waveform waveform, bool bandLimited, double sampleRate, uint64_t n)
{
    Oscillator oscillator (waveform, ShapeMode::none, bandLimited);
    oscillator.prepare (1, sampleRate);
    const std::vector<float> frequencies (n, static_cast<float> (sampleRate / static_cast<double> (n)));

    QuorinDSP::OscillatorParameters params;
    params.frequency = { 0.0f, frequencies.data(), true };
    std::vector<float> out (n);
    oscillator.process (out.data(), out.size(), 0, params);
    return out;
}

testing::AssertionResult allFinite (const std::vector<float>& samples)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (! std::isfinite (samples[i]))
            return testing::AssertionFailure() << "sample " << i << " is " << samples[i];

    return testing::AssertionSuccess();
}
} // namespace

TEST (OscillatorTest, PlainWaveformsAtPhasePoints)
{
    struct Case
    {
        Waveform waveform;
        float phase;
        float expected;
    };
    constexpr std::array cases {
        Case { Waveform::cosine, 0.0f, 1.0f },     Case { Waveform::cosine, 0.5f, -1.0f },
        Case { Waveform::sine, 0.25f, 1.0f },      Case { Waveform::sine, 0.75f, -1.0f },
        Case { Waveform::triangle, 0.0f, 1.0f },   Case { Waveform::triangle, 0.25f, 0.0f },
        Case { Waveform::triangle, 0.5f, -1.0f },  Case { Waveform::triangle, 0.875f, 0.5f },
        Case { Waveform::saw, 0.0f, -1.0f },       Case { Waveform::saw, 0.75f, 0.5f },
        Case { Waveform::fallingSaw, 0.0f, 1.0f }, Case { Waveform::fallingSaw, 0.75f, -0.5f },
        Case { Waveform::square, 0.1f, -1.0f },    Case { Waveform::square, 0.3f, 1.0f },
        Case { Waveform::square, 0.8f, -1.0f },    Case { Waveform::square, 0.25f, 0.5f }, // 0.5 after the offset
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "waveform " << static_cast<int> (c.waveform) << " at " << c.phase);
        EXPECT_NEAR (renderPhases (c.waveform, false, { c.phase }, 440.0f)[0], c.expected, valueTolerance);
    }
}

TEST (OscillatorTest, NegativePhaseExtendsThePlainFormulas)
{
    struct Case
    {
        Waveform waveform;
        float expected;
    };
    constexpr std::array cases { Case { Waveform::triangle, 2.0f }, Case { Waveform::saw, -1.5f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.waveform));
        Oscillator oscillator (c.waveform, ShapeMode::none, false);
        float laneOffset = -0.25f; // frac keeps the sign: the phase is −0.25
        float* laneOffsets[] = { &laneOffset };

        QuorinDSP::OscillatorParameters params;
        params.frequency = { 0.0f };
        params.channelPhaseOffsets = laneOffsets;

        float out = 0.0f;
        oscillator.process (&out, 1, 0, params);
        EXPECT_NEAR (out, c.expected, valueTolerance);
    }
}

TEST (OscillatorTest, NoiseSequenceContinuesAcrossCallsAndLanes)
{
    Oscillator oscillator (Waveform::noise, ShapeMode::none, false);
    QuorinDSP::OscillatorParameters params;
    params.frequency = { 440.0f };

    std::array<float, 6> out {};
    oscillator.process (out.data(), 2, 0, params);
    oscillator.process (out.data() + 2, 1, 1, params);
    oscillator.reset(); // the noise state is never reset
    oscillator.process (out.data() + 3, 3, 0, params);

    // The first four values of a new oscillator, then the generator continued by hand.
    constexpr std::array<float, 4> start { -0.9996229f, 0.7175594f, -0.5931422f, -0.5715750f };

    for (size_t i = 0; i < start.size(); ++i)
        EXPECT_NEAR (out[i], start[i], 1.0e-7f) << "sample " << i;

    uint32_t state = 404933;

    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto low31 = static_cast<int64_t> (state & 0x7FFFFFFFu);
        EXPECT_EQ (out[i], static_cast<float> (low31 - (int64_t { 1 } << 30)) / 1073741824.0f) << "sample " << i;
        state = state * 435898247u + 382842987u;
    }
}

TEST (OscillatorTest, HeldFrequencyFindsTheRowsOfThePerSamplePath)
{
    // A buffer of one value takes one row for the block; the same values in a buffer that changes at
    // its last sample go through the per-sample path.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr std::array frequencies { 0.0f, 1.0e-3f, 30.0f, 440.0f, 5512.5f, 22050.0f, 96000.0f, -5.0f, nan, inf };
    constexpr size_t length = 64;

    for (const float hz : frequencies)
    {
        SCOPED_TRACE (testing::Message() << hz << " Hz");
        std::vector<float> held (length, hz);
        std::vector<float> changing (length, hz);
        changing.back() = 1000.0f;
        std::vector<float> heldStarts (length);
        std::vector<float> changingStarts (length);

        Oscillator::findRowStarts ({ 0.0f, held.data(), true }, heldStarts.data(), length);
        Oscillator::findRowStarts ({ 0.0f, changing.data(), true }, changingStarts.data(), length);

        for (size_t i = 0; i + 1 < length; ++i)
            ASSERT_EQ (heldStarts[i], changingStarts[i]) << "sample " << i;
        EXPECT_EQ (heldStarts.back(), changingStarts.front());
    }
}

/** The sample rates a host offers, with the number of samples each noise value lasts at that rate
    and the level the values are scaled to (the square root of the rate over 44.1 kHz below it).
*/
struct NoiseRate
{
    double sampleRate;
    uint64_t hold;
    float level = 1.0f;
};
const std::array<NoiseRate, 8> noiseRates { NoiseRate { 22050.0, 1, static_cast<float> (std::sqrt (0.5)) },
                                            { 32000.0, 1, static_cast<float> (std::sqrt (32000.0 / 44100.0)) },
                                            { 44100.0, 1 },
                                            { 48000.0, 1 },
                                            { 88200.0, 2 },
                                            { 96000.0, 2 },
                                            { 176400.0, 4 },
                                            { 192000.0, 4 } };

float noiseValue (uint32_t state)
{
    const auto low31 = static_cast<int64_t> (state & 0x7FFFFFFFu);
    return static_cast<float> (low31 - (int64_t { 1 } << 30)) / 1073741824.0f;
}

TEST (OscillatorTest, NoiseFollowsTheGeneratorForAnyCallLength)
{
    // Calls shorter and longer than the 32 interleaved streams, and lengths between multiples; at the
    // high rates, calls that end inside a held value.
    constexpr std::array<size_t, 11> callLengths { 1, 7, 31, 32, 33, 64, 3, 100, 255, 256, 513 };
    QuorinDSP::OscillatorParameters params;
    params.phaseIsInput = true;

    for (const auto& rate : noiseRates)
    {
        SCOPED_TRACE (testing::Message() << rate.sampleRate << " Hz");
        Oscillator oscillator (Waveform::noise, ShapeMode::none, false);
        oscillator.prepare (1, rate.sampleRate);
        uint32_t state = 404933;
        uint64_t position = 0;

        for (const auto length : callLengths)
        {
            SCOPED_TRACE (testing::Message() << "a call of " << length);
            std::vector<float> out (length);
            oscillator.process (out.data(), length, 0, params);

            for (size_t i = 0; i < length; ++i, ++position)
            {
                ASSERT_EQ (out[i], noiseValue (state) * rate.level) << "sample " << i;
                if ((position + 1) % rate.hold == 0)
                    state = state * 435898247u + 382842987u;
            }
        }
    }
}

TEST (OscillatorTest, AdvanceMovesTheNoiseSequenceOnAsProcessWould)
{
    // The generator jumps ahead in a few steps; what follows must be the values a drawn run gives.
    constexpr std::array<uint64_t, 9> lengths { 0, 1, 2, 3, 5, 7, 255, 256, 4097 };
    constexpr size_t tail = 8;

    QuorinDSP::OscillatorParameters params;
    params.phaseIsInput = true;

    for (const auto& rate : noiseRates)
    {
        for (const auto length : lengths)
        {
            SCOPED_TRACE (testing::Message() << length << " samples advanced at " << rate.sampleRate << " Hz");
            Oscillator drawn (Waveform::noise, ShapeMode::none, false);
            Oscillator advanced (Waveform::noise, ShapeMode::none, false);
            drawn.prepare (1, rate.sampleRate);
            advanced.prepare (1, rate.sampleRate);
            std::vector<float> phase (length, 0.25f);
            std::vector<float> scratch (length);
            std::array<float, tail> expected {};
            std::array<float, tail> actual {};

            // One sample first, so that the advance starts inside a held value.
            drawn.process (expected.data(), 1, 0, params);
            advanced.process (actual.data(), 1, 0, params);
            drawn.process (scratch.data(), length, 0, params);
            drawn.process (expected.data(), tail, 0, params);
            advanced.advance (phase.data(), scratch.data(), length, 0, params);
            advanced.process (actual.data(), tail, 0, params);
            EXPECT_EQ (actual, expected);
        }

        // One generator advanced by every length in turn, each twice: a jump found for one length
        // must not serve another.
        SCOPED_TRACE (testing::Message() << "lengths in turn at " << rate.sampleRate << " Hz");
        Oscillator drawn (Waveform::noise, ShapeMode::none, false);
        Oscillator advanced (Waveform::noise, ShapeMode::none, false);
        drawn.prepare (1, rate.sampleRate);
        advanced.prepare (1, rate.sampleRate);

        for (const auto length : lengths)
        {
            std::vector<float> phase (length, 0.25f);
            std::vector<float> scratch (length);
            std::array<float, tail> expected {};
            std::array<float, tail> actual {};

            for (int repeat = 0; repeat < 2; ++repeat)
            {
                drawn.process (scratch.data(), length, 0, params);
                advanced.advance (phase.data(), scratch.data(), length, 0, params);
            }

            drawn.process (expected.data(), tail, 0, params);
            advanced.process (actual.data(), tail, 0, params);
            EXPECT_EQ (actual, expected) << length << " samples";
        }
    }
}

TEST (OscillatorTest, NoiseKeepsItsLevelInTheAudibleBandAtEveryRate)
{
    // White noise spreads the same power over the whole band up to half the rate, so drawn afresh at
    // every sample it would lose 3 dB of what is heard for each doubling of the rate, and gain 3 dB
    // at half of 44.1 kHz. Measured as the power below 10 and 20 kHz (where those lie below Nyquist),
    // against 44.1 kHz; 48 kHz sits 0.37 dB below it by design.
    constexpr size_t frame = 1024;
    constexpr size_t frames = 48;
    struct Band
    {
        double hz;
        double largestDifferenceDb;
    };
    constexpr std::array<Band, 2> bands { Band { 10000.0, 0.6 }, Band { 20000.0, 1.2 } };

    const auto bandPowers = [&] (double sampleRate)
    {
        Oscillator oscillator (Waveform::noise, ShapeMode::none, false);
        oscillator.prepare (1, sampleRate);
        QuorinDSP::OscillatorParameters params;
        params.phaseIsInput = true;
        std::array<double, bands.size()> power {};
        std::vector<float> out (frame);

        for (size_t f = 0; f < frames; ++f)
        {
            oscillator.process (out.data(), frame, 0, params);
            const auto magnitudes = vantrel::test::dftMagnitudes (out.data(), frame);

            for (size_t k = 1; k < magnitudes.size(); ++k)
                for (size_t b = 0; b < bands.size(); ++b)
                    if (static_cast<double> (k) * sampleRate / frame < bands[b].hz)
                        power[b] += 2.0 * magnitudes[k] * magnitudes[k] / (frame * frame * frames);
        }

        return power;
    };

    const auto reference = bandPowers (44100.0);

    for (const auto& rate : noiseRates)
    {
        SCOPED_TRACE (testing::Message() << rate.sampleRate << " Hz");
        const auto power = bandPowers (rate.sampleRate);

        for (size_t b = 0; b < bands.size(); ++b)
        {
            if (bands[b].hz >= 0.5 * rate.sampleRate)
                continue;

            EXPECT_NEAR (10.0 * std::log10 (power[b] / reference[b]), 0.0, bands[b].largestDifferenceDb)
                << "below " << bands[b].hz << " Hz";
        }
    }
}

TEST (OscillatorTest, BandLimitedReadsTheRowOfEachSamplesFrequency)
{
    struct Case
    {
        Waveform waveform;
        float frequencyHz;
        int32_t row;
        uint64_t entry; // the phase is entry / rowLength
    };
    constexpr std::array cases {
        Case { Waveform::saw, 20000.0f, 0, 100 },     Case { Waveform::saw, 11025.0f, 2, 100 },
        Case { Waveform::saw, 30.0f, 734, 5 },        Case { Waveform::saw, 441.0f, 50, 700 },
        Case { Waveform::triangle, 30.0f, 734, 256 }, Case { Waveform::triangle, 7350.0f, 2, 1000 },
        Case { Waveform::saw, 30.0f, 734, 4095 }, // reads the copy of the last row's first entry
    };

    // All cases in one block: the row is chosen per sample.
    std::vector<float> phases;
    std::vector<float> frequencies;

    for (const auto& c : cases)
    {
        phases.push_back (static_cast<float> (c.entry) / static_cast<float> (BandLimitedTable::rowLength));
        frequencies.push_back (c.frequencyHz);
    }

    Oscillator saw (Waveform::saw, ShapeMode::none, true);
    Oscillator triangle (Waveform::triangle, ShapeMode::none, true);
    const auto sawOut = renderPhases (saw, phases, frequencies);
    const auto triangleOut = renderPhases (triangle, phases, frequencies);

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (testing::Message() << c.frequencyHz << " Hz");
        const bool isSaw = c.waveform == Waveform::saw;
        const float* table =
            isSaw ? QuorinDSP::kBandLimitedSawTable.data() : QuorinDSP::kBandLimitedTriangleTable.data();

        // The read is one table step ahead of the phase; whole steps need no interpolation.
        EXPECT_EQ ((isSaw ? sawOut : triangleOut)[i],
                   table[static_cast<uint64_t> (BandLimitedTable::rowOffset (c.row)) + c.entry + 1]);
    }

    EXPECT_EQ (sawOut[0], 0.0f); // 20000 Hz has no room for a harmonic below 22050 Hz

    // Half a step before the end of the cycle the read ahead interpolates towards the row's own
    // second entry, in the last row as in any other.
    constexpr auto rowLength = static_cast<float> (BandLimitedTable::rowLength);
    for (const float frequencyHz : { 30.0f, 441.0f })
    {
        SCOPED_TRACE (testing::Message() << frequencyHz << " Hz, end of the cycle");
        const float* row = QuorinDSP::kBandLimitedSawTable.data() +
                           BandLimitedTable::rowOffset (BandLimitedTable::rowForFrequency (frequencyHz));
        EXPECT_FLOAT_EQ (renderPhases (saw, { (rowLength - 0.5f) / rowLength }, { frequencyHz })[0], 0.5f * row[1]);
    }
}

TEST (OscillatorTest, TableReadsGiveTheSameBitsAtAnyCallLength)
{
    // The table reads work in groups of samples and read a short last group through padded copies:
    // each sample must come out as it does in any other call, wherever it falls in its call.
    struct Case
    {
        Waveform waveform;
        bool widthMoves;
    };
    constexpr std::array cases { Case { Waveform::saw, false }, Case { Waveform::triangle, false },
                                 Case { Waveform::square, false }, Case { Waveform::square, true } };
    constexpr std::array callLengths { 1u, 7u, 8u, 9u, 3u, 16u, 13u };
    constexpr size_t length = 57;

    std::vector<float> phases (length);
    std::vector<float> frequencies (length);
    std::vector<float> widths (length);
    for (size_t i = 0; i < length; ++i)
    {
        phases[i] = -0.3f + 1.6f * static_cast<float> ((i * 37) % length) / static_cast<float> (length);
        frequencies[i] = 30.0f * static_cast<float> (1 + (i * 13) % 23);
        widths[i] = 0.05f + 0.9f * static_cast<float> ((i * 7) % length) / static_cast<float> (length);
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << static_cast<int> (c.waveform) << (c.widthMoves ? ", moving width" : ""));
        const auto shapeMode = c.waveform == Waveform::square ? ShapeMode::pulseWidth : ShapeMode::none;
        Oscillator oscillator (c.waveform, shapeMode, true);

        const auto render = [&] (size_t start, size_t n, float* samples)
        {
            QuorinDSP::OscillatorParameters params;
            params.frequency = { 0.0f, frequencies.data() + start, true };
            params.shape = c.widthMoves ? ControlValue { 0.0f, widths.data() + start, true } : ControlValue { 0.3f };
            params.phaseIsInput = true;
            std::copy (phases.begin() + static_cast<std::ptrdiff_t> (start),
                       phases.begin() + static_cast<std::ptrdiff_t> (start + n), samples);
            oscillator.process (samples, n, 0, params);
        };

        std::vector<float> whole (length);
        render (0, length, whole.data());

        std::vector<float> split (length);
        for (size_t start = 0, k = 0; start < length; ++k)
        {
            const size_t n = std::min<size_t> (callLengths[k % callLengths.size()], length - start);
            render (start, n, split.data() + start);
            start += n;
        }

        EXPECT_EQ (split, whole);
    }
}

TEST (OscillatorTest, APulseKeepsNoLagOfAnEarlierCall)
{
    // The pulse keeps a held width's lags from call to call: each call must draw what a new
    // oscillator draws, after a moving width, a different held width or a longer call.
    struct Call
    {
        size_t length;
        float heldWidth; // NaN: the width moves
    };
    constexpr float moving = std::numeric_limits<float>::quiet_NaN();
    constexpr std::array calls { Call { 8, 0.3f },  Call { 8, moving }, Call { 8, 0.3f },    Call { 8, 0.7f },
                                 Call { 16, 0.7f }, Call { 5, 0.7f },   Call { 16, moving }, Call { 13, 0.5f } };
    constexpr size_t length = 16;

    std::vector<float> phases (length);
    std::vector<float> widths (length);
    const std::vector<float> frequencies (length, 440.0f);
    for (size_t i = 0; i < length; ++i)
    {
        phases[i] = static_cast<float> (i) / static_cast<float> (length);
        widths[i] = 0.1f + 0.05f * static_cast<float> (i);
    }

    const auto render = [&] (Oscillator& oscillator, const Call& call)
    {
        QuorinDSP::OscillatorParameters params;
        params.frequency = { 0.0f, frequencies.data(), true };
        params.shape =
            std::isnan (call.heldWidth) ? ControlValue { 0.0f, widths.data(), true } : ControlValue { call.heldWidth };
        params.phaseIsInput = true;
        std::vector<float> out (phases.begin(), phases.begin() + static_cast<std::ptrdiff_t> (call.length));
        oscillator.process (out.data(), out.size(), 0, params);
        return out;
    };

    Oscillator kept (Waveform::square, ShapeMode::pulseWidth, true);
    for (size_t k = 0; k < calls.size(); ++k)
    {
        SCOPED_TRACE (k);
        Oscillator fresh (Waveform::square, ShapeMode::pulseWidth, true);
        EXPECT_EQ (render (kept, calls[k]), render (fresh, calls[k]));
    }

    // A held width of one half lags the second saw by exactly half a cycle: the square, whose
    // second half cycle is its first negated, bit for bit.
    Oscillator square (Waveform::square, ShapeMode::pulseWidth, true);
    const auto halfWidth = render (square, Call { length, 0.5f });
    ASSERT_GT (std::abs (halfWidth[0]), 0.5f);
    for (size_t i = 0; i < length / 2; ++i)
        EXPECT_EQ (halfWidth[i + length / 2], -halfWidth[i]) << "sample " << i;
}

TEST (OscillatorTest, BandLimitedShapesFollowTheirPlainCounterparts)
{
    constexpr float lowHz = 30.0f; // the last row: 734 harmonics
    constexpr int numPhases = 64;

    std::vector<float> phases;

    for (int i = 0; i < numPhases; ++i)
        phases.push_back (static_cast<float> (i) / numPhases);

    std::vector<float> quarterAhead;

    for (const float x : phases)
        quarterAhead.push_back (x + 0.25f - std::trunc (x + 0.25f));

    const auto plainTriangle = renderPhases (Waveform::triangle, false, phases, lowHz);
    const auto tableTriangle = renderPhases (Waveform::triangle, true, quarterAhead, lowHz);
    const auto plainSaw = renderPhases (Waveform::saw, false, phases, lowHz);
    const auto tableSaw = renderPhases (Waveform::saw, true, phases, lowHz);
    const auto plainSquare = renderPhases (Waveform::square, false, phases, lowHz);
    const auto tableSquare = renderPhases (Waveform::square, true, phases, lowHz);

    // The 1/k² series of the triangle converges fast; the table read runs one of rowLength steps
    // ahead, which moves the triangle (slope 4 per cycle) by up to 4 / rowLength.
    constexpr float triangleTolerance = 5.0e-3f;

    for (int i = 0; i < numPhases; ++i)
    {
        SCOPED_TRACE (phases[static_cast<size_t> (i)]);
        EXPECT_NEAR (tableTriangle[static_cast<size_t> (i)], plainTriangle[static_cast<size_t> (i)], triangleTolerance);

        // Away from the edges, the square takes the plain square's sign.
        if (i % 16 != 0)
        {
            EXPECT_GT (tableSquare[static_cast<size_t> (i)] * plainSquare[static_cast<size_t> (i)], 0.0f);
        }
    }

    // Within the cycle the table saw falls where the plain saw rises.
    for (int i = 2; i < numPhases - 1; ++i)
    {
        SCOPED_TRACE (phases[static_cast<size_t> (i)]);
        EXPECT_GT (plainSaw[static_cast<size_t> (i)], plainSaw[static_cast<size_t> (i - 1)]);
        EXPECT_LT (tableSaw[static_cast<size_t> (i)], tableSaw[static_cast<size_t> (i - 1)]);
    }
}

TEST (OscillatorTest, BandLimitedSawHasNoPartialAbove22050Hz)
{
    struct Case
    {
        double sampleRate;
        uint64_t periodSamples;
    };
    // 1000 Hz at 96 kHz (22 harmonics) and 450 Hz at 44.1 kHz (48 of 49 harmonics: the Nyquist bin
    // stays empty).
    constexpr std::array cases { Case { 96000.0, 96 }, Case { 44100.0, 98 } };

    // Linear interpolation in the rows of 4096 entries leaves images far below this.
    constexpr double emptyBinLevel = 1.0e-4;  // relative to the fundamental, −80 dB
    constexpr double partialTolerance = 0.02; // a partial's deviation from the 1/k of the ideal saw

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        const double frequencyHz = c.sampleRate / static_cast<double> (c.periodSamples);
        const auto lastHarmonic =
            static_cast<size_t> (BandLimitedTable::rowForFrequency (static_cast<float> (frequencyHz)));

        for (const bool bandLimited : { true, false })
        {
            SCOPED_TRACE (bandLimited ? "band-limited" : "plain");
            const auto period = renderPeriod (Waveform::saw, bandLimited, c.sampleRate, c.periodSamples);
            const auto spectrum = vantrel::test::dftMagnitudes (period.data(), period.size());

            // Harmonics past the row's last one: above 22050 Hz, or folded down from there.
            double loudestEmptyBin = 0.0;

            for (size_t k = lastHarmonic + 1; k < spectrum.size(); ++k)
                loudestEmptyBin = std::max (loudestEmptyBin, spectrum[k] / spectrum[1]);

            // Partials below 22050 Hz keep the saw's 1/k: energy folded back from above would change them.
            double largestDeviation = 0.0;

            for (size_t k = 2; k <= lastHarmonic; ++k)
                largestDeviation =
                    std::max (largestDeviation, std::abs (spectrum[k] * static_cast<double> (k) / spectrum[1] - 1.0));

            if (bandLimited)
            {
                EXPECT_LT (loudestEmptyBin, emptyBinLevel);
                EXPECT_LT (largestDeviation, partialTolerance);
            }
            else
            {
                EXPECT_GT (loudestEmptyBin, 10.0 * emptyBinLevel);
                EXPECT_GT (largestDeviation, 2.0 * partialTolerance);
            }
        }
    }
}

/** A prime number of samples: one exact period of any number of cycles, whose phases fall between
    the tables' entries at every fraction of a step.
*/
constexpr size_t exactPeriodLength = 4093;

/** The magnitude spectrum of one exact period of `cycles` cycles of a band-limited waveform in
    exactPeriodLength samples at sampleRate, from the phases themselves.
*/
std::vector<double> exactPeriodSpectrum (Waveform waveform, ShapeMode shapeMode, float width, size_t cycles,
                                         double sampleRate)
{
    constexpr size_t length = exactPeriodLength;
    std::vector<float> phases (length);
    for (size_t i = 0; i < length; ++i)
        phases[i] = static_cast<float> (static_cast<double> ((i * cycles) % length) / length);
    const auto frequencyHz = static_cast<float> (sampleRate * static_cast<double> (cycles) / length);

    Oscillator oscillator (waveform, shapeMode, true);
    oscillator.prepare (1, sampleRate);
    const auto out = renderPhases (oscillator, phases, std::vector<float> (length, frequencyHz), width);
    return vantrel::test::dftMagnitudes (out.data(), out.size());
}

/** exactPeriodSpectrum of the band-limited pulse at 44.1 kHz. */
std::vector<double> pulseSpectrum (float width, size_t cycles)
{
    return exactPeriodSpectrum (Waveform::square, ShapeMode::pulseWidth, width, cycles, 44100.0);
}

/** The loudest bin that is no harmonic of `cycles`: what folded back from above Nyquist. */
double loudestAlias (const std::vector<double>& spectrum, size_t cycles)
{
    double loudest = 0.0;
    for (size_t bin = 1; bin < spectrum.size(); ++bin)
        if (bin % cycles != 0)
            loudest = std::max (loudest, spectrum[bin]);
    return loudest;
}

TEST (OscillatorTest, APulseOfAnyWidthKeepsItsHarmonicsBelow22050Hz)
{
    // One exact period holding m cycles (m odd), so that every harmonic below Nyquist falls on a
    // bin of its own and anything folded back from above lands between them. The square and every
    // width keep that 80 dB below the square's fundamental, and each width aliases no more than the
    // square at the same note (what is left is the tables' interpolation, which follows the
    // harmonics), with the harmonics of the pulse the width names: low for the share of the cycle
    // where the plain pulse of that width is low.
    constexpr std::array<size_t, 5> cyclesPerLength { 3, 7, 25, 97, 195 }; // notes 24, 38, 60, 84 and 96
    constexpr std::array<float, 8> widths { 0.01f, 0.1f, 0.25f, 0.4f, 0.6f, 0.75f, 0.9f, 0.99f };
    // Relative to the square's fundamental; the two table reads round differently at each width.
    constexpr double aliasLimit = 1.0e-4;       // 80 dB
    constexpr double aliasMargin = 1.25;        // 2 dB
    constexpr double harmonicToleranceDb = 0.5; // against the ideal pulse's sin(πkd) / k
    constexpr double audibleHarmonic = 1.0e-2;  // harmonics within 40 dB of the fundamental
    constexpr size_t harmonicsChecked = 40;     // where the tables' interpolation takes < 0.05 dB
    constexpr size_t length = exactPeriodLength;

    for (const size_t cycles : cyclesPerLength)
    {
        SCOPED_TRACE (testing::Message() << cycles << " cycles");
        const auto square = pulseSpectrum (0.5f, cycles);
        const double squareAlias = loudestAlias (square, cycles) / square[cycles];
        EXPECT_LE (squareAlias, aliasLimit);

        for (const float width : widths)
        {
            SCOPED_TRACE (testing::Message() << "width " << width);

            // The share of the cycle where the plain pulse is low, from one long period.
            constexpr size_t plainLength = 100000;
            std::vector<float> plainPhases (plainLength);
            for (size_t i = 0; i < plainLength; ++i)
                plainPhases[i] = static_cast<float> (static_cast<double> (i) / plainLength);
            Oscillator plain (Waveform::square, ShapeMode::pulseWidth, false);
            const auto plainPulse = renderPhases (plain, plainPhases, std::vector<float> (plainLength, 1.0f), width);
            const auto lowSamples =
                std::count_if (plainPulse.begin(), plainPulse.end(), [] (float x) { return x < 0.0f; });
            const double lowShare = static_cast<double> (lowSamples) / plainLength;

            const auto spectrum = pulseSpectrum (width, cycles);
            const double fundamental = spectrum[cycles];
            const double alias = loudestAlias (spectrum, cycles) / square[cycles];
            EXPECT_LE (alias, aliasLimit);
            EXPECT_LE (alias, squareAlias * aliasMargin);

            const double idealFundamental = std::sin (pi * lowShare);
            // The harmonics the tables keep (the row drops an odd top one).
            const auto kept = static_cast<size_t> (BandLimitedTable::rowForFrequency (
                static_cast<float> (44100.0 * static_cast<double> (cycles) / length)));
            for (size_t k = 2; k <= std::min (harmonicsChecked, kept); ++k)
            {
                const double ideal = std::abs (std::sin (pi * static_cast<double> (k) * lowShare)) /
                                     static_cast<double> (k) / idealFundamental;
                if (ideal < audibleHarmonic)
                    continue;
                SCOPED_TRACE (testing::Message() << "harmonic " << k);
                EXPECT_NEAR (20.0 * std::log10 (spectrum[k * cycles] / fundamental / ideal), 0.0, harmonicToleranceDb);
            }
        }
    }
}

TEST (OscillatorTest, BandLimitedWaveformsKeepTheirHarmonicsBelowNyquistAtEveryRate)
{
    // Note 96 (2093 Hz), whose 6th harmonic lies above Nyquist at 22.05 kHz and its 8th at 32 kHz: in
    // one exact period of m cycles (m odd, the nearest to the note), anything folded back from above
    // Nyquist lands between the harmonics' bins. Every rate keeps that as far down as 44.1 kHz does
    // (within 6 dB), and the harmonics below Nyquist at the saw's 1/k.
    struct Kind
    {
        Waveform waveform;
        ShapeMode shapeMode;
        float width;
    };
    constexpr std::array kinds { Kind { Waveform::saw, ShapeMode::none, 0.5f },
                                 Kind { Waveform::triangle, ShapeMode::none, 0.5f },
                                 Kind { Waveform::square, ShapeMode::pulseWidth, 0.5f },
                                 Kind { Waveform::square, ShapeMode::pulseWidth, 0.2f } };
    constexpr std::array<double, 5> rates { 22050.0, 32000.0, 44100.0, 48000.0, 96000.0 };
    constexpr double noteHz = 2093.0;
    constexpr double aliasLimit = 1.0e-5; // 100 dB below the fundamental
    constexpr double aliasMargin = 2.0;   // 6 dB over 44.1 kHz's
    constexpr double partialTolerance = 0.02;

    const auto cyclesAt = [] (double sampleRate)
    { return 2 * static_cast<size_t> (noteHz * exactPeriodLength / sampleRate / 2.0) + 1; };

    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (testing::Message() << "waveform " << static_cast<int> (kind.waveform) << ", width "
                                         << kind.width);
        const auto reference =
            exactPeriodSpectrum (kind.waveform, kind.shapeMode, kind.width, cyclesAt (44100.0), 44100.0);
        const double referenceAlias = loudestAlias (reference, cyclesAt (44100.0)) / reference[cyclesAt (44100.0)];

        for (const double rate : rates)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz");
            const size_t cycles = cyclesAt (rate);
            const auto spectrum = exactPeriodSpectrum (kind.waveform, kind.shapeMode, kind.width, cycles, rate);
            const double alias = loudestAlias (spectrum, cycles) / spectrum[cycles];
            EXPECT_LE (alias, aliasLimit);
            EXPECT_LE (alias, std::max (referenceAlias * aliasMargin, 1.0e-7));

            if (kind.waveform != Waveform::saw)
                continue;

            const auto kept = static_cast<size_t> (BandLimitedTable::rowForFrequency (
                static_cast<float> (rate * static_cast<double> (cycles) / exactPeriodLength),
                BandLimitedTable::harmonicLimitAt (rate)));
            EXPECT_GE (kept, 4u);
            for (size_t k = 2; k <= kept; ++k)
                EXPECT_NEAR (spectrum[k * cycles] * static_cast<double> (k) / spectrum[cycles], 1.0, partialTolerance)
                    << "harmonic " << k;
        }
    }
}

TEST (OscillatorTest, AModulatedPulseWidthDrawsEachSampleAsThatWidthHeld)
{
    // A width swept across its range by an LFO: each sample is the one a held width would draw, so
    // the pulse follows the sweep without steps of its own.
    constexpr size_t length = 512;
    constexpr float frequencyHz = 440.0f;
    std::vector<float> phases (length);
    std::vector<float> widths (length);
    for (size_t i = 0; i < length; ++i)
    {
        phases[i] = static_cast<float> (i) * frequencyHz / 44100.0f;
        phases[i] -= std::floor (phases[i]);
        widths[i] = 0.01f + 0.98f * static_cast<float> (i) / static_cast<float> (length - 1);
    }

    Oscillator swept (Waveform::square, ShapeMode::pulseWidth, true);
    QuorinDSP::OscillatorParameters params;
    const std::vector<float> frequencies (length, frequencyHz);
    params.frequency = { 0.0f, frequencies.data(), true };
    params.shape = { 0.0f, widths.data(), true };
    params.phaseIsInput = true;
    auto out = phases;
    swept.process (out.data(), length, 0, params);

    for (size_t i = 0; i < length; i += 37)
    {
        SCOPED_TRACE (i);
        Oscillator held (Waveform::square, ShapeMode::pulseWidth, true);
        const auto one = renderPhases (held, { phases[i] }, { frequencyHz }, widths[i]);
        EXPECT_NEAR (out[i], one[0], valueTolerance);
    }
}

TEST (OscillatorTest, OutputStaysFiniteAtRangeEnds)
{
    constexpr std::array setups {
        Config { Waveform::cosine, ShapeMode::none, false },
        Config { Waveform::sine, ShapeMode::phaseBend, true },
        Config { Waveform::triangle, ShapeMode::none, false },
        Config { Waveform::triangle, ShapeMode::phaseBend, true },
        Config { Waveform::saw, ShapeMode::none, true },
        Config { Waveform::square, ShapeMode::pulseWidth, false },
        Config { Waveform::square, ShapeMode::pulseWidth, true },
        Config { Waveform::noise, ShapeMode::none, true },
        Config { Waveform::fallingSaw, ShapeMode::none, false },
    };
    constexpr std::array frequencies { 0.0f,     1.0e-3f,  20.0f,  11025.0f, 22050.0f,
                                       48000.0f, 96000.0f, 1.0e6f, 1.0e9f,   -20000.0f };
    constexpr std::array shapes { -1.0f, 0.0f, 0.5f, 1.0f, 2.0f };
    constexpr std::array sampleRates { 44100.0, 192000.0 };

    // A block sweeping through every frequency, then each frequency held for a block, at each shape.
    std::vector<float> sweep;

    for (const float f : frequencies)
        sweep.insert (sweep.end(), 50, f);

    for (const auto& setup : setups)
    {
        for (const double rate : sampleRates)
        {
            SCOPED_TRACE (testing::Message() << "waveform " << static_cast<int> (setup.waveform) << ", shape mode "
                                             << static_cast<int> (setup.shapeMode) << ", band-limited "
                                             << setup.bandLimited << ", " << rate << " Hz");
            Oscillator oscillator (setup.waveform, setup.shapeMode, setup.bandLimited);
            oscillator.prepare (1, rate);
            std::vector<float> out (sweep.size());
            std::vector<float> held (64);

            for (const float shape : shapes)
            {
                QuorinDSP::OscillatorParameters params;
                params.frequency = { 0.0f, sweep.data(), true };
                params.shape = { shape };
                oscillator.process (out.data(), out.size(), 0, params);
                ASSERT_TRUE (allFinite (out)) << "shape " << shape;

                for (const float f : frequencies)
                {
                    params.frequency = { f };
                    oscillator.process (held.data(), held.size(), 0, params);
                    ASSERT_TRUE (allFinite (held)) << "shape " << shape << ", " << f << " Hz";
                }
            }
        }
    }
}

TEST (OscillatorTest, BlockSplitResetAndLanesDoNotChangeTheOutput)
{
    // Block boundaries round the running phase differently; its drift stays below this many cycles.
    constexpr float phaseTolerance = 1.0e-4f;

    struct Case
    {
        Config setup;
        float steepestSlope; // of the output against the phase, per cycle
    };
    constexpr std::array cases { Case { { Waveform::sine, ShapeMode::none, false }, 6.3f },
                                 Case { { Waveform::square, ShapeMode::pulseWidth, true }, 300.0f },
                                 Case { { Waveform::triangle, ShapeMode::phaseBend, true }, 33.0f } };
    constexpr std::array blockSizes { 1u, 7u, 64u, 512u };
    constexpr size_t length = 1024;

    std::vector<float> frequencies (length);
    std::vector<float> shapes (length);

    for (size_t i = 0; i < length; ++i)
    {
        frequencies[i] = 500.0f + 3000.0f * static_cast<float> (i) / length;
        shapes[i] = 0.2f + 0.6f * static_cast<float> (i) / length;
    }

    auto render = [&] (Oscillator& oscillator, uint64_t lane, size_t blockSize)
    {
        std::vector<float> out (length);

        for (size_t start = 0; start < length; start += blockSize)
        {
            const auto n = std::min (blockSize, length - start);
            QuorinDSP::OscillatorParameters params;
            params.frequency = { 0.0f, frequencies.data() + start, true };
            params.shape = { 0.0f, shapes.data() + start, true };
            oscillator.process (out.data() + start, n, lane, params);
        }

        return out;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.setup.waveform));
        Oscillator oscillator (c.setup.waveform, c.setup.shapeMode, c.setup.bandLimited);
        oscillator.prepare (2, 48000.0);
        const auto whole = render (oscillator, 0, length);

        // Lane 1 starts fresh although lane 0 has run; after reset lane 0 does too.
        EXPECT_EQ (render (oscillator, 1, length), whole);
        oscillator.reset();
        EXPECT_EQ (render (oscillator, 0, length), whole);

        for (const auto blockSize : blockSizes)
        {
            SCOPED_TRACE (blockSize);
            Oscillator split (c.setup.waveform, c.setup.shapeMode, c.setup.bandLimited);
            split.prepare (1, 48000.0);
            const auto out = render (split, 0, blockSize);

            float largestError = 0.0f;

            for (size_t i = 0; i < length; ++i)
                largestError = std::max (largestError, std::abs (out[i] - whole[i]));

            EXPECT_LT (largestError, phaseTolerance * c.steepestSlope);
        }
    }
}

TEST (OscillatorTest, ProcessDoesNotAllocate)
{
    constexpr std::array setups {
        Config { Waveform::cosine, ShapeMode::phaseBend, true },
        Config { Waveform::triangle, ShapeMode::none, true },
        Config { Waveform::saw, ShapeMode::none, true },
        Config { Waveform::square, ShapeMode::pulseWidth, true },
        Config { Waveform::noise, ShapeMode::none, false },
        Config { Waveform::fallingSaw, ShapeMode::none, false },
    };
    std::vector<float> frequencies (maxBlockSamples, 440.0f);
    std::vector<float> shapes (maxBlockSamples, 0.3f);
    shapes[7] = 0.6f; // a varying pulse width
    std::vector<float> out (maxBlockSamples);

    for (const auto& setup : setups)
    {
        Oscillator oscillator (setup.waveform, setup.shapeMode, setup.bandLimited);
        oscillator.prepare (2, 44100.0);

        QuorinDSP::OscillatorParameters params;
        params.frequency = { 0.0f, frequencies.data(), true };
        params.shape = { 0.0f, shapes.data(), true };

        vantrel::test::AllocationCounter counter;
        oscillator.process (out.data(), out.size(), 1, params);
        params.frequency = { 440.0f };
        oscillator.process (out.data(), out.size(), 0, params);
        EXPECT_EQ (counter.count(), 0u) << "waveform " << static_cast<int> (setup.waveform);
    }
}
