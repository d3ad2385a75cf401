#include "dsp/BiquadFilter.h"
#include "dsp/ControlLowPass.h"
#include "dsp/Random15.h"

#include "support/AllocationCounter.h"
#include "support/SampleChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <utility>
#include <vector>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr float butterworthResonanceDb = -3.0103f; // Q = 1/√2
constexpr std::array<double, 4> sampleRates { 44100.0, 48000.0, 88200.0, 96000.0 };

// Single-precision coefficients: a few float roundings in the design.
constexpr double coefficientTolerance = 2.0e-6;
constexpr double responseToleranceDb = 0.1;

double toDb (double magnitude) { return 20.0 * std::log10 (magnitude); }

/** H(e^jω) of one section at the frequency f. */
std::complex<double> response (const BiquadCoefficients& c, double hz)
{
    const auto z1 = std::polar (1.0, -2.0 * pi * hz / c.sampleRate);
    const auto z2 = z1 * z1;
    return (static_cast<double> (c.b0) + static_cast<double> (c.b1) * z1 + static_cast<double> (c.b2) * z2) /
           (1.0 + static_cast<double> (c.a1) * z1 + static_cast<double> (c.a2) * z2);
}

/** The spectrum of a measured impulse response at the frequency f. */
double measuredGainDb (const std::vector<float>& impulseResponse, double sampleRate, double hz)
{
    std::complex<double> sum;

    for (size_t n = 0; n < impulseResponse.size(); ++n)
        sum += static_cast<double> (impulseResponse[n]) *
               std::polar (1.0, -2.0 * pi * hz * static_cast<double> (n) / sampleRate);

    return toDb (std::abs (sum));
}

BiquadFilterParameters constantControls (float cutoffHz, float resonanceDb, float gainDb = 0.0f)
{
    BiquadFilterParameters params;
    params.cutoff.value = cutoffHz;
    params.resonance.value = resonanceDb;
    params.gain.value = gainDb;
    return params;
}

/** Runs the whole buffer through lane `channel`, in calls of at most `callLength` samples. */
void processInCalls (BiquadFilter& filter, std::vector<float>& samples, uint64_t callLength,
                     const BiquadFilterParameters& params, uint64_t channel = 0)
{
    for (size_t start = 0; start < samples.size(); start += callLength)
    {
        const auto length = std::min<uint64_t> (callLength, samples.size() - start);
        filter.process (samples.data() + start, length, channel, params);
    }
}

std::vector<float> impulse (size_t length)
{
    std::vector<float> samples (length, 0.0f);
    samples[0] = 1.0f;
    return samples;
}

std::vector<float> impulseResponse (BiquadFilter& filter, uint64_t channel, const BiquadFilterParameters& params)
{
    auto samples = impulse (2048);
    filter.process (samples.data(), samples.size(), channel, params);
    return samples;
}

/** A fixed, full-scale pseudo-random signal. */
std::vector<float> noise (size_t length)
{
    std::vector<float> samples (length);
    uint32_t state = 12345;

    for (auto& s : samples)
    {
        state = state * 1664525u + 1013904223u;
        s = static_cast<float> (state >> 8) / 8388608.0f - 1.0f;
    }

    return samples;
}

/** One section stepped sample by sample, the recursion the filter's shortcuts must reproduce. */
struct Plain
{
    double z1 = 0.0;
    double z2 = 0.0;
    float step (float in, const BiquadCoefficients& c)
    {
        const double x = in;
        const double y = c.b0 * x + z1;
        z1 = c.b1 * x - c.a1 * y + z2;
        z2 = c.b2 * x - c.a2 * y;
        return static_cast<float> (y);
    }
    void endBlock() // the filter's snap of a vanished (or runaway) delay line to zero
    {
        const auto snapped = [] (double z) { return std::abs (z) >= 1.0e-20 && std::abs (z) <= 1.0e30 ? z : 0.0; };
        z1 = snapped (z1);
        z2 = snapped (z2);
    }
};
} // namespace

TEST (BiquadCoefficientsTest, LowPassMatchesClosedForms)
{
    // K = tan(π·fc/fs) = 1 at a quarter of the sample rate and 1/√3 at a sixth; N = 1/(1 + K/Q + K²).
    struct Case
    {
        float sampleRate, cutoffHz, resonanceDb;
        double b0, b1, b2, a1, a2;
    };
    const double root2 = std::sqrt (2.0);
    const double butterworthN = 1.0 / (2.0 + root2);
    const double sixthK = 1.0 / std::sqrt (3.0);
    const double sixthN = 1.0 / (1.0 + sixthK * root2 + 1.0 / 3.0);
    const std::array<Case, 4> cases { {
        { 44100.0f, 11025.0f, butterworthResonanceDb, butterworthN, 2.0 * butterworthN, butterworthN, 0.0,
          (2.0 - root2) * butterworthN },
        { 48000.0f, 12000.0f, 0.0f, 1.0 / 3.0, 2.0 / 3.0, 1.0 / 3.0, 0.0, 1.0 / 3.0 },
        { 48000.0f, 8000.0f, butterworthResonanceDb, sixthN / 3.0, 2.0 * sixthN / 3.0, sixthN / 3.0,
          2.0 * (1.0 / 3.0 - 1.0) * sixthN, (1.0 - sixthK * root2 + 1.0 / 3.0) * sixthN },
        { 96000.0f, 24000.0f, 20.0f, 1.0 / 2.1, 2.0 / 2.1, 1.0 / 2.1, 0.0, 1.9 / 2.1 }, // Q = 10
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, cutoff " << c.cutoffHz << ", " << c.resonanceDb
                                         << " dB");
        BiquadCoefficients coefficients;
        coefficients.sampleRate = c.sampleRate;
        coefficients.calculate (c.cutoffHz, c.resonanceDb, 0.0f, BiquadCoefficients::lowPass);

        // The Butterworth resonance is −3.0103 dB, Q = 1/√2 only to five digits.
        const double tolerance = c.resonanceDb == butterworthResonanceDb ? 2.0e-5 : coefficientTolerance;
        EXPECT_NEAR (coefficients.b0, c.b0, tolerance);
        EXPECT_NEAR (coefficients.b1, c.b1, tolerance);
        EXPECT_NEAR (coefficients.b2, c.b2, tolerance);
        EXPECT_NEAR (coefficients.a1, c.a1, tolerance);
        EXPECT_NEAR (coefficients.a2, c.a2, tolerance);
    }
}

TEST (BiquadCoefficientsTest, ALowPassPassesDcAtUnityAtEveryRate)
{
    // The voice smooths its cutoff, in notes, through a 100 Hz low-pass: a gain at DC a percent off
    // moves a held cutoff by most of a semitone. Far below the rate the single-precision design put it
    // up to 2 % off (a held note 65 came out as 65.83 at 192 kHz).
    constexpr std::array<float, 8> rates { 22050.0f, 44100.0f,  48000.0f,  88200.0f,
                                           96000.0f, 176400.0f, 192000.0f, 384000.0f };
    for (const float rate : rates)
        for (const float cutoffHz : { 29.0f, 100.0f, 1000.0f })
            for (const float resonanceDb : { -3.0f, 8.0f, 24.0f })
            {
                SCOPED_TRACE (testing::Message() << cutoffHz << " Hz, " << resonanceDb << " dB at " << rate << " Hz");
                BiquadCoefficients coefficients;
                coefficients.sampleRate = rate;
                coefficients.calculate (cutoffHz, resonanceDb, 0.0f, BiquadCoefficients::lowPass);
                EXPECT_NEAR (std::abs (response (coefficients, 0.0)), 1.0, 1.0e-5);
            }
}

TEST (BiquadCoefficientsTest, EveryTypeHasItsGainAtDcCutoffAndNyquist)
{
    // With Q = 10^(res/20) and V = 10^(|g|/20): the bilinear design is exact at DC, at the cutoff
    // and at Nyquist, so these gains are analytic.
    struct Case
    {
        int32_t type;
        float resonanceDb, gainDb;
        double dcDb, cutoffDb, nyquistDb;
    };
    constexpr double silent = -200.0;
    // The shelves' prototype (V s² + √(2V) s + 1) / (s² + √2 s + 1) has |H(j)|² = (1 + V²) / 2 at the cutoff.
    const double v12 = std::pow (10.0, 12.0 / 20.0);
    const double shelfCornerDb = 10.0 * std::log10 ((1.0 + v12 * v12) / 2.0);
    const std::array<Case, 14> cases { {
        { BiquadCoefficients::lowPass, 6.0f, 0.0f, 0.0, 6.0, silent },
        { BiquadCoefficients::lowPass, -12.0f, 0.0f, 0.0, -12.0, silent },
        { BiquadCoefficients::highPass, 6.0f, 0.0f, silent, 6.0, 0.0 },
        { BiquadCoefficients::bandPass, 12.0f, 0.0f, silent, 0.0, silent },
        { BiquadCoefficients::notch, 0.0f, 0.0f, 0.0, silent, 0.0 },
        { BiquadCoefficients::peak, 3.0f, 9.0f, 0.0, 9.0, 0.0 },
        { BiquadCoefficients::peak, 3.0f, -9.0f, 0.0, -9.0, 0.0 },
        { BiquadCoefficients::peak, 3.0f, 0.0f, 0.0, 0.0, 0.0 },
        { BiquadCoefficients::lowShelf, 12.0f, 0.0f, 12.0, shelfCornerDb, 0.0 },
        { BiquadCoefficients::lowShelf, -12.0f, 0.0f, -12.0, -shelfCornerDb, 0.0 },
        { BiquadCoefficients::lowShelf, 0.0f, 0.0f, 0.0, 0.0, 0.0 },
        { BiquadCoefficients::highShelf, 12.0f, 0.0f, 0.0, shelfCornerDb, 12.0 },
        { BiquadCoefficients::highShelf, -12.0f, 0.0f, 0.0, -shelfCornerDb, -12.0 },
        { BiquadCoefficients::allPass, 6.0f, 0.0f, 0.0, 0.0, 0.0 },
    } };
    constexpr double toleranceDb = 0.01;
    constexpr double cutoffHz = 1000.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << ", resonance " << c.resonanceDb << ", gain "
                                         << c.gainDb);
        BiquadCoefficients coefficients;
        coefficients.calculate (static_cast<float> (cutoffHz), c.resonanceDb, c.gainDb, c.type);

        const std::array<std::pair<double, double>, 3> points {
            { { 0.0, c.dcDb }, { cutoffHz, c.cutoffDb }, { coefficients.sampleRate / 2.0, c.nyquistDb } }
        };

        for (const auto& [hz, expectedDb] : points)
        {
            SCOPED_TRACE (testing::Message() << hz << " Hz");
            const double db = toDb (std::abs (response (coefficients, hz)));

            if (expectedDb == silent)
                EXPECT_LT (db, -80.0);
            else
                EXPECT_NEAR (db, expectedDb, toleranceDb);
        }
    }
}

TEST (BiquadCoefficientsTest, ARecordDesignedBeforeGivesTheBitsOfAFreshOne)
{
    // A design keeps what it can from the last one; whatever came before, the same inputs give the
    // same coefficients.
    struct Case
    {
        int32_t type;
        float cutoffHz, resonanceDb, gainDb;
    };
    const std::array<Case, 10> cases { {
        { BiquadCoefficients::lowPass, 1000.0f, 6.0f, 0.0f },
        { BiquadCoefficients::lowPass, 2000.0f, 6.0f, 0.0f },
        { BiquadCoefficients::lowPass, 2000.0f, -12.0f, 0.0f },
        { BiquadCoefficients::peak, 2000.0f, 3.0f, 9.0f },
        { BiquadCoefficients::peak, 2000.0f, 3.0f, -9.0f },
        { BiquadCoefficients::lowShelf, 500.0f, 12.0f, 0.0f },
        { BiquadCoefficients::highShelf, 500.0f, -12.0f, 0.0f },
        { BiquadCoefficients::bandPass, 500.0f, 12.0f, 0.0f },
        { BiquadCoefficients::highPass, 500.0f, 0.0f, 0.0f },
        { BiquadCoefficients::highPass, 500.0f, 1.0f, 0.0f },
    } };

    BiquadCoefficients reused;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << ", " << c.cutoffHz << " Hz, resonance "
                                         << c.resonanceDb << ", gain " << c.gainDb);
        reused.calculate (c.cutoffHz, c.resonanceDb, c.gainDb, c.type);
        BiquadCoefficients fresh;
        fresh.calculate (c.cutoffHz, c.resonanceDb, c.gainDb, c.type);

        EXPECT_EQ (reused.b0, fresh.b0);
        EXPECT_EQ (reused.b1, fresh.b1);
        EXPECT_EQ (reused.b2, fresh.b2);
        EXPECT_EQ (reused.a1, fresh.a1);
        EXPECT_EQ (reused.a2, fresh.a2);
        EXPECT_EQ (reused.damping, fresh.damping);
    }
}

TEST (BiquadCoefficientsTest, UnknownTypeKeepsTheCoefficients)
{
    BiquadCoefficients coefficients;
    coefficients.calculate (1000.0f, 0.0f, 0.0f, BiquadCoefficients::lowPass);
    const BiquadCoefficients before = coefficients;

    coefficients.calculate (5000.0f, 6.0f, 6.0f, 8);
    coefficients.calculate (5000.0f, 6.0f, 6.0f, -1);

    EXPECT_EQ (coefficients.b0, before.b0);
    EXPECT_EQ (coefficients.b1, before.b1);
    EXPECT_EQ (coefficients.b2, before.b2);
    EXPECT_EQ (coefficients.a1, before.a1);
    EXPECT_EQ (coefficients.a2, before.a2);
}

class BiquadFilterRateTest : public testing::TestWithParam<double>
{
};

TEST_P (BiquadFilterRateTest, LowPassImpulseResponseIsMinus3dBAtTheCutoff)
{
    const double sampleRate = GetParam();
    constexpr double cutoffHz = 1000.0;
    BiquadFilter filter (BiquadCoefficients::lowPass, 1);
    filter.prepare (1, sampleRate);

    auto samples = impulse (16384);
    processInCalls (filter, samples, maxBlockSamples,
                    constantControls (static_cast<float> (cutoffHz), butterworthResonanceDb));

    EXPECT_NEAR (measuredGainDb (samples, sampleRate, 0.0), 0.0, responseToleranceDb);
    EXPECT_NEAR (measuredGainDb (samples, sampleRate, cutoffHz), -3.0103, responseToleranceDb);
    // Second order: −12 dB per octave well above the cutoff, and more near Nyquist.
    EXPECT_LT (measuredGainDb (samples, sampleRate, 4.0 * cutoffHz), -23.0);
}

TEST_P (BiquadFilterRateTest, TwoStagesSquareTheResponse)
{
    const double sampleRate = GetParam();
    constexpr double cutoffHz = 2500.0;
    BiquadFilter filter (BiquadCoefficients::lowPass, 2);
    filter.prepare (2, sampleRate);

    auto samples = impulse (16384);
    processInCalls (filter, samples, 512, constantControls (static_cast<float> (cutoffHz), butterworthResonanceDb), 1);

    EXPECT_NEAR (measuredGainDb (samples, sampleRate, cutoffHz), 2.0 * -3.0103, 2.0 * responseToleranceDb);
}

INSTANTIATE_TEST_SUITE_P (SampleRates, BiquadFilterRateTest, testing::ValuesIn (sampleRates));

TEST (BiquadFilterTest, SilenceGivesExactZeros)
{
    BiquadFilter filter (BiquadCoefficients::lowPass, 2);
    filter.prepare (2, 48000.0);
    const auto params = constantControls (500.0f, 20.0f);

    std::vector<float> samples (maxBlockSamples, 0.0f);
    filter.process (samples.data(), samples.size(), 0, params);

    for (float s : samples)
        ASSERT_EQ (s, 0.0f);

    // After a loud signal, the resonant tail decays to exact zeros rather than denormal numbers.
    auto loud = noise (maxBlockSamples);
    filter.process (loud.data(), loud.size(), 0, params);

    for (int call = 0; call < 200; ++call)
    {
        std::fill (samples.begin(), samples.end(), 0.0f);
        filter.process (samples.data(), samples.size(), 0, params);
    }

    for (float s : samples)
        ASSERT_EQ (s, 0.0f);
}

TEST (BiquadFilterTest, ModulatedCutoffIsFollowedEverySubBlock)
{
    // A cutoff sweep read at the first sample of each 64-sample sub-block: the same as constant
    // cutoffs per sub-block, with the delay lines carried over between them.
    constexpr size_t length = 1000;
    std::vector<float> cutoff (length);

    for (size_t i = 0; i < length; ++i)
        cutoff[i] = 200.0f + 15.0f * static_cast<float> (i);

    BiquadFilterParameters swept = constantControls (0.0f, 6.0f);
    swept.cutoff.samples = cutoff.data();
    swept.cutoff.isModulated = true;

    BiquadFilter filter (BiquadCoefficients::lowPass, 2);
    BiquadFilter reference (BiquadCoefficients::lowPass, 2);
    auto input = noise (length);
    auto expected = input;

    filter.process (input.data(), length, 0, swept);

    for (size_t start = 0; start < length; start += 64)
    {
        const auto n = std::min<size_t> (64, length - start);
        reference.process (expected.data() + start, n, 0, constantControls (cutoff[start], 6.0f));
    }

    EXPECT_TRUE (vantrel::test::sameSamples (input, expected));
}

/** The trapezoidal state-variable filter (Zavalishin, Simper) with the bilinear design's response
    for the low-pass, high-pass, band-pass and notch types: two integrator states per section,
    whatever the coefficients.
*/
struct StateVariableSection
{
    double ic1 = 0.0;
    double ic2 = 0.0;
    double step (double x, double g, double k, int32_t type)
    {
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + g * a1 * v3;
        const double v2 = ic2 + g * a1 * ic1 + g * g * a1 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        switch (type)
        {
            case BiquadCoefficients::lowPass:
                return v2;
            case BiquadCoefficients::highPass:
                return x - k * v1 - v2;
            case BiquadCoefficients::bandPass:
                return k * v1;
            default:
                return x - k * v1;
        }
    }
};

TEST (BiquadFilterTest, ASeededRandomSweepFollowsTheStateVariableFilterItStandsFor)
{
    // Host automation at its quickest: every 20 ms the cutoff (20 Hz ... 20 kHz) and the resonance
    // (−24 ... 24 dB) set off in a straight line towards new random targets, under noise at full
    // scale through two sections. Between designs the sections must carry the state-variable
    // filter's states, so the output is that filter's redesigned at the same sub-block starts,
    // with no burst of its own.
    constexpr double sampleRate = 48000.0;
    constexpr size_t rampLength = 960;
    constexpr size_t length = 96000;
    constexpr uint64_t subBlock = 16;
    // Single-precision coefficients against the reference's double ones.
    constexpr float tolerance = 3.0e-3f;

    for (const int32_t type : { BiquadCoefficients::lowPass, BiquadCoefficients::highPass, BiquadCoefficients::bandPass,
                                BiquadCoefficients::notch })
    {
        SCOPED_TRACE (type);
        QuorinDSP::Random15 random (static_cast<uint32_t> (7 + type));
        std::vector<float> cutoff (length);
        std::vector<float> resonance (length);
        float fromNorm = 0.5f, toNorm = random.nextUnit();
        float fromDb = 0.0f, toDb = -24.0f + 48.0f * random.nextUnit();

        for (size_t i = 0; i < length; ++i)
        {
            if (i % rampLength == 0)
            {
                fromNorm = toNorm;
                fromDb = toDb;
                toNorm = random.nextUnit();
                toDb = -24.0f + 48.0f * random.nextUnit();
            }
            const float t = static_cast<float> (i % rampLength) / static_cast<float> (rampLength);
            cutoff[i] = 20.0f * std::pow (1000.0f, fromNorm + (toNorm - fromNorm) * t);
            resonance[i] = fromDb + (toDb - fromDb) * t;
        }

        BiquadFilter filter (type, 2);
        filter.prepare (1, sampleRate);
        filter.blockSize = subBlock;
        auto output = noise (length);
        const auto input = output;
        for (size_t start = 0; start < length; start += 512)
        {
            BiquadFilterParameters swept = constantControls (0.0f, 0.0f);
            swept.cutoff = { 0.0f, cutoff.data() + start, true };
            swept.resonance = { 0.0f, resonance.data() + start, true };
            filter.process (output.data() + start, std::min<size_t> (512, length - start), 0, swept);
        }

        std::array<StateVariableSection, 2> reference;
        double g = 0.0, k = 1.0, largestDifference = 0.0, referencePeak = 0.0;
        for (size_t i = 0; i < length; ++i)
        {
            if (i % subBlock == 0)
            {
                g = std::tan (pi * static_cast<double> (cutoff[i]) / sampleRate);
                k = std::pow (10.0, -static_cast<double> (resonance[i]) / 20.0);
            }
            const double expected = reference[1].step (reference[0].step (input[i], g, k, type), g, k, type);
            largestDifference = std::max (largestDifference, std::abs (output[i] - expected));
            referencePeak = std::max (referencePeak, std::abs (expected));
        }

        EXPECT_LE (largestDifference, tolerance * referencePeak) << "reference peak " << referencePeak;
    }
}

TEST (BiquadFilterTest, AFreshlyStartedFilterSweptAtOnceFollowsTheStateVariableFilter)
{
    // A resonant cutoff leaping between 300 Hz and 19 kHz every sub-block from the first sample on:
    // the first change after `prepare` or `reset` must carry the state-variable filter's states
    // over as every later one does, not the last inputs and outputs, which ring far above it.
    constexpr double sampleRate = 44100.0;
    constexpr uint64_t subBlock = 16;
    constexpr size_t length = 2205; // 50 ms
    constexpr float tolerance = 3.0e-3f;
    constexpr float resonanceDb = 24.0f;
    const auto cutoffAt = [] (size_t i) { return (i / subBlock) % 2 == 0 ? 300.0f : 19000.0f; };
    std::vector<float> cutoff (length);
    for (size_t i = 0; i < length; ++i)
        cutoff[i] = cutoffAt (i);

    enum class Start
    {
        prepared,
        preparedAgain,
        reset
    };
    for (const auto start : { Start::prepared, Start::preparedAgain, Start::reset })
    {
        SCOPED_TRACE (static_cast<int> (start));
        BiquadFilter filter (BiquadCoefficients::lowPass, 1);
        filter.prepare (1, sampleRate);
        filter.blockSize = subBlock;
        if (start != Start::prepared)
        {
            // Played before at the sweep's first setting, so that its first design changes nothing.
            auto before = noise (512);
            filter.process (before.data(), before.size(), 0, constantControls (cutoff[0], resonanceDb));
            if (start == Start::reset)
                filter.reset();
            else
                filter.prepare (1, sampleRate);
        }

        auto output = noise (length);
        const auto input = output;
        BiquadFilterParameters swept = constantControls (0.0f, resonanceDb);
        swept.cutoff = { 0.0f, cutoff.data(), true };
        filter.process (output.data(), length, 0, swept);

        StateVariableSection reference;
        double g = 0.0, largestDifference = 0.0, referencePeak = 0.0;
        const double k = std::pow (10.0, -static_cast<double> (resonanceDb) / 20.0);
        for (size_t i = 0; i < length; ++i)
        {
            if (i % subBlock == 0)
                g = std::tan (pi * static_cast<double> (cutoff[i]) / sampleRate);
            const double expected = reference.step (input[i], g, k, BiquadCoefficients::lowPass);
            largestDifference = std::max (largestDifference, std::abs (output[i] - expected));
            referencePeak = std::max (referencePeak, std::abs (expected));
        }

        EXPECT_LE (largestDifference, tolerance * referencePeak) << "reference peak " << referencePeak;
    }
}

TEST (BiquadFilterTest, ConstantControlsDoNotDependOnCallLengths)
{
    for (int32_t type = BiquadCoefficients::lowPass; type <= BiquadCoefficients::allPass; ++type)
    {
        const auto params = constantControls (3000.0f, 4.0f, -6.0f);
        BiquadFilter whole (type, 2);
        auto expected = noise (4096);
        whole.process (expected.data(), expected.size(), 1, params);

        for (uint64_t callLength : { 1, 7, 64, 512 })
        {
            SCOPED_TRACE (testing::Message() << "type " << type << ", calls of " << callLength);
            BiquadFilter split (type, 2);
            auto samples = noise (4096);
            processInCalls (split, samples, callLength, params, 1);

            EXPECT_TRUE (vantrel::test::sameSamples (samples, expected));
        }
    }
}

TEST (BiquadFilterTest, ADelayedTypeFadePlaysTheEarlierTypeUntilItStarts)
{
    // A low-pass moved to a high-pass with a fade that waits 256 samples: until the fade starts it
    // plays the low-pass, and switched back to the low-pass while it waits, it never leaves it.
    constexpr uint64_t delay = 256;
    constexpr uint64_t fade = 128;
    constexpr uint64_t switched = 256;
    constexpr float tolerance = 1.0e-5f;
    const auto params = constantControls (2000.0f, 6.0f);
    BiquadFilter low (BiquadCoefficients::lowPass, 1);
    auto expected = noise (1024);
    processInCalls (low, expected, 64, params);

    for (const bool back : { false, true })
    {
        SCOPED_TRACE (back ? "switched back while waiting" : "left to fade");
        BiquadFilter faded (BiquadCoefficients::lowPass, 1);
        auto samples = noise (1024);
        faded.process (samples.data(), switched, 0, params);
        faded.type = BiquadCoefficients::highPass;
        faded.fadeTypeFrom (BiquadCoefficients::lowPass, fade, delay);
        faded.process (samples.data() + switched, delay / 2, 0, params);
        if (back)
        {
            faded.type = BiquadCoefficients::lowPass;
            faded.fadeTypeFrom (BiquadCoefficients::highPass, fade, delay);
        }
        faded.process (samples.data() + switched + delay / 2, samples.size() - switched - delay / 2, 0, params);

        float waiting = 0.0f;
        float after = 0.0f;
        for (size_t i = switched; i < samples.size(); ++i)
        {
            float& largest = i < switched + delay ? waiting : after;
            largest = std::max (largest, std::abs (samples[i] - expected[i]));
        }
        EXPECT_LT (waiting, tolerance);
        if (back)
            EXPECT_LT (after, tolerance);
        else
            EXPECT_GT (after, 0.1f);
    }
}

TEST (BiquadFilterTest, AHeldInputPassesCoefficientChangesWithoutARipple)
{
    // A low-pass settled on a held input puts it out unchanged at any cutoff, so a cutoff that
    // moves from sub-block to sub-block must leave it unchanged too. A delay line carried over as
    // it stands rings at every step instead, most where the poles sit close to the unit circle:
    // near Nyquist, and at a high resonance.
    struct Case
    {
        const char* name;
        int32_t stages;
        bool shortChain;
        float resonanceDb;
    };
    constexpr std::array<Case, 4> cases { {
        { "one section", 1, false, butterworthResonanceDb },
        { "two sections side by side", 2, false, 6.0f },
        { "two sections, short chain", 2, true, 6.0f },
        { "high resonance", 2, true, 18.0f },
    } };
    constexpr float held = 0.5f;
    // Single-precision coefficients put the gain at 0 Hz a little off 1, more so at low cutoffs.
    constexpr float tolerance = 1.0e-3f;
    constexpr double rate = 44100.0;
    const float topHz = static_cast<float> (rate * 0.5 * 0.97);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BiquadFilter filter (BiquadCoefficients::lowPass, c.stages);
        filter.prepare (1, rate);
        filter.shortChain = c.shortChain;
        std::vector<float> samples (8192, held);
        filter.process (samples.data(), samples.size(), 0, constantControls (200.0f, c.resonanceDb));
        ASSERT_NEAR (samples.back(), held, tolerance);

        // Up from 200 Hz to the top of the range in steps of a few semitones, then down again.
        std::vector<float> cutoff (4096);
        for (size_t i = 0; i < cutoff.size(); ++i)
        {
            const auto position = static_cast<float> (i < 2048 ? i : 4095 - i) / 2047.0f;
            cutoff[i] = std::min (topHz, 200.0f * std::pow (2.0f, 7.0f * position));
        }

        BiquadFilterParameters swept = constantControls (0.0f, c.resonanceDb);
        swept.cutoff.isModulated = true;
        std::fill (samples.begin(), samples.end(), held);
        for (size_t start = 0; start < cutoff.size(); start += 512)
        {
            swept.cutoff.samples = cutoff.data() + start;
            filter.process (samples.data() + start, 512, 0, swept);
        }

        float worst = 0.0f;
        for (size_t i = 0; i < cutoff.size(); ++i)
            worst = std::max (worst, std::abs (samples[i] - held));
        EXPECT_LT (worst, tolerance);
    }
}

TEST (BiquadFilterTest, LanesKeepTheirOwnDelayLines)
{
    const auto params = constantControls (800.0f, 3.0f);
    BiquadFilter shared (BiquadCoefficients::bandPass, 2);
    BiquadFilter alone (BiquadCoefficients::bandPass, 2);
    auto expected = noise (2048);
    alone.process (expected.data(), expected.size(), 0, params);

    auto lane0 = noise (2048);
    std::vector<float> lane1 (2048, 0.5f);

    for (size_t start = 0; start < 2048; start += 256)
    {
        shared.process (lane0.data() + start, 256, 0, params);
        shared.process (lane1.data() + start, 256, 1, params);
    }

    EXPECT_TRUE (vantrel::test::sameSamples (lane0, expected));
}

TEST (BiquadFilterTest, ASettledLaneContinuesAConstantInputAtItsSteadyOutput)
{
    // Settling stands for a long history of the constant input: every output sample is the input
    // times the sections' gain at 0 Hz, whatever the lane held before.
    constexpr float input = 91.25f;
    constexpr double steadyTolerance = 1.0e-5;
    for (const auto& [type, resonance] :
         { std::pair { BiquadCoefficients::lowPass, 2.3f }, std::pair { BiquadCoefficients::notch, 0.0f },
           std::pair { BiquadCoefficients::lowShelf, 6.0f }, std::pair { BiquadCoefficients::highPass, -3.0f } })
    {
        SCOPED_TRACE (type);
        const auto params = constantControls (100.0f, resonance);
        BiquadFilter filter (type, 2);
        filter.prepare (2, 48000.0);
        auto history = noise (700);
        filter.process (history.data(), history.size(), 1, params);

        filter.settle (1, input, params);
        std::vector<float> samples (4096, input);
        filter.process (samples.data(), samples.size(), 1, params);

        const double steady = input * std::pow (std::abs (response (filter.coefficients, 0.0)), 2.0);
        for (const float sample : samples)
            ASSERT_NEAR (sample, steady, steadyTolerance * std::max (1.0, std::abs (steady)));
    }
}

TEST (BiquadFilterTest, SteadyInputsAndTwoStagesFollowThePlainRecursionExactly)
{
    // The sections run two stages side by side, and for a constant input a settled delay line
    // repeats itself (at once or in a short cycle of its last bits). Output and delay lines must be
    // the plain recursion's, bit for bit, whatever the input and call lengths.
    // Held values (some settle at once, 60 and 127.5 in a cycle), then noise, then silence.
    std::vector<float> input;
    for (const float held : { 60.0f, 127.5f, 114.24f, 70.1f, 0.0f })
        input.insert (input.end(), 5000, held);
    const auto tail = noise (3000);
    input.insert (input.end(), tail.begin(), tail.end());
    input.insert (input.end(), 9000, 0.0f);

    const auto params = constantControls (100.0f, -3.0f);
    for (const int32_t stages : { 1, 2 })
    {
        for (const uint64_t callLength : { 1, 7, 64, 256, 4096 })
        {
            SCOPED_TRACE (testing::Message() << stages << " stages, calls of " << callLength);
            BiquadFilter filter (BiquadCoefficients::lowPass, stages);
            filter.prepare (1, 48000.0);
            filter.blockSize = maxBlockSamples;
            std::vector<Plain> plain (static_cast<size_t> (stages));
            auto samples = input;
            auto expected = input;

            for (size_t start = 0; start < input.size(); start += callLength)
            {
                const auto length = std::min<uint64_t> (callLength, input.size() - start);
                filter.process (samples.data() + start, length, 0, params);

                for (size_t i = start; i < start + length; ++i)
                    for (auto& section : plain)
                        expected[i] = section.step (expected[i], filter.coefficients);

                // The delay lines too: a cycle left at the wrong place would only show in the
                // output once the input moves on.
                for (size_t k = 0; k < plain.size(); ++k)
                {
                    plain[k].endBlock();
                    ASSERT_EQ (filter.sections[k]->z1, plain[k].z1) << "stage " << k << " after sample " << start;
                    ASSERT_EQ (filter.sections[k]->z2, plain[k].z2) << "stage " << k << " after sample " << start;
                }
            }

            EXPECT_TRUE (vantrel::test::sameSamples (samples, expected));
        }
    }
}

TEST (BiquadFilterTest, ADelayLineOnACycleFollowsThePlainRecursion)
{
    // A section with its poles at ±i and no input turns its delay line round in four steps,
    // putting out z1, z2, −z1, −z2: a cycle whose outputs differ. Calls of any length, starting
    // anywhere on it, must keep output and delay line the plain recursion's.
    BiquadCoefficients rotation;
    rotation.a1 = 0.0f;
    rotation.a2 = 1.0f;

    for (const uint64_t callLength : { 2, 3, 5, 7, 64 })
    {
        SCOPED_TRACE (testing::Message() << "calls of " << callLength);
        BiquadSection section;
        section.z1 = 0.25;
        section.z2 = 0.5;
        double z1 = section.z1;
        double z2 = section.z2;

        for (int call = 0; call < 12; ++call)
        {
            std::vector<float> samples (callLength, 0.0f);
            section.process (samples.data(), callLength, rotation);

            for (uint64_t i = 0; i < callLength; ++i)
            {
                const double y = rotation.b0 * 0.0 + z1;
                z1 = rotation.b1 * 0.0 - rotation.a1 * y + z2;
                z2 = rotation.b2 * 0.0 - rotation.a2 * y;
                ASSERT_EQ (samples[i], static_cast<float> (y)) << "call " << call << ", sample " << i;
            }
            ASSERT_EQ (section.z1, z1) << "call " << call;
            ASSERT_EQ (section.z2, z2) << "call " << call;
        }
    }
}

TEST (BiquadFilterTest, ShortChainStaysWithinRoundingOfThePlainRecursion)
{
    // The regrouped recursion rounds differently in double precision; in the float output that
    // may move a sample by a unit in its last place, never more. Swept cutoffs (a redesign every
    // sub-block), one and two stages, poles close to z = 1 and close to Nyquist, high resonance,
    // and input that alternates noise, silence and a held value.
    constexpr float shortChainTolerance = 2.5e-7f; // two float steps at full scale
    struct Case
    {
        const char* name;
        int32_t type;
        float fromHz, toHz, resonanceDb;
        int32_t stages;
    };
    constexpr std::array<Case, 6> cases { {
        { "low pass at 29 Hz", BiquadCoefficients::lowPass, 29.0f, 29.0f, -3.0f, 1 },
        { "swept low pass, resonant, double", BiquadCoefficients::lowPass, 300.0f, 9000.0f, 12.0f, 2 },
        { "high pass", BiquadCoefficients::highPass, 200.0f, 400.0f, 6.0f, 1 },
        { "band pass, double", BiquadCoefficients::bandPass, 3000.0f, 1000.0f, 18.0f, 2 },
        { "notch", BiquadCoefficients::notch, 500.0f, 500.0f, 0.0f, 1 },
        { "low pass near Nyquist", BiquadCoefficients::lowPass, 22000.0f, 23000.0f, 6.0f, 1 },
    } };

    std::vector<float> input = noise (3000);
    input.insert (input.end(), 700, 0.0f);
    input.insert (input.end(), 700, 0.3f);
    const auto more = noise (1500);
    input.insert (input.end(), more.begin(), more.end());

    std::vector<float> cutoff (input.size());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (size_t i = 0; i < cutoff.size(); ++i)
            cutoff[i] = c.fromHz + (c.toHz - c.fromHz) * static_cast<float> (i) / static_cast<float> (cutoff.size());

        std::array<std::vector<float>, 2> outputs { input, input };
        for (const bool shortChain : { false, true })
        {
            BiquadFilter filter (c.type, c.stages);
            filter.prepare (1, 48000.0);
            filter.shortChain = shortChain;
            auto& samples = outputs[shortChain ? 1 : 0];

            for (size_t start = 0; start < samples.size(); start += 256)
            {
                const auto length = std::min<uint64_t> (256, samples.size() - start);
                BiquadFilterParameters params = constantControls (0.0f, c.resonanceDb);
                params.cutoff.samples = cutoff.data() + start;
                params.cutoff.isModulated = true;
                filter.process (samples.data() + start, length, 0, params);
            }
        }

        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR (outputs[1][i], outputs[0][i], shortChainTolerance * std::max (1.0f, std::abs (outputs[0][i])))
                << "sample " << i;
    }
}

// The four-sample look-ahead rounds differently in double precision only: a float output may move
// by a unit in its last place, and the delay line stays within rounding of the plain recursion's,
// however the calls split the groups of four. Poles close to z = 1 amplify a double rounding in
// the delay line by thousands, which is still far below a float step.
constexpr float lookAheadTolerance = 1.2e-7f; // one float step at full scale
constexpr double lookAheadStateTolerance = 5.0e-11;

/** A low-pass designed as the smoothers' is, independently of ControlLowPass. */
BiquadCoefficients lowPassDesign (float cutoffHz, float resonanceDb, double sampleRate)
{
    BiquadCoefficients c;
    c.sampleRate = static_cast<float> (sampleRate);
    c.calculate (cutoffHz, resonanceDb, 0.0f, BiquadCoefficients::lowPass);
    return c;
}

TEST (BiquadSectionTest, LookAheadStaysWithinRoundingOfThePlainRecursion)
{
    struct Case
    {
        const char* name;
        float cutoffHz, resonanceDb;
        double sampleRate;
    };
    constexpr std::array<Case, 8> cases { {
        { "20 Hz at 48 kHz", 20.0f, -3.0f, 48000.0 },
        { "100 Hz at 44.1 kHz", 100.0f, -3.0f, 44100.0 },
        { "100 Hz at 48 kHz", 100.0f, -3.0f, 48000.0 },
        { "100 Hz at 96 kHz", 100.0f, -3.0f, 96000.0 },
        { "100 Hz at 192 kHz", 100.0f, -3.0f, 192000.0 },
        { "100 Hz, resonant", 100.0f, 18.0f, 48000.0 },
        { "5 kHz, resonant", 5000.0f, 18.0f, 44100.0 },
        { "near Nyquist", 21000.0f, 6.0f, 44100.0 },
    } };

    // Noise, a held value (the constant-input shortcut, then look-ahead again), noise.
    std::vector<float> input = noise (3000);
    input.insert (input.end(), 500, 0.7f);
    const auto more = noise (2000);
    input.insert (input.end(), more.begin(), more.end());
    constexpr std::array<uint64_t, 6> callLengths { 256, 13, 64, 3, 1, 1021 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto coefficients = lowPassDesign (c.cutoffHz, c.resonanceDb, c.sampleRate);
        QuorinDSP::BiquadFourSampleRecursion weights;
        weights.calculate (coefficients);
        BiquadSection section;
        Plain plain;
        auto samples = input;
        size_t call = 0;

        for (size_t start = 0; start < input.size(); ++call)
        {
            const auto length = std::min<uint64_t> (callLengths[call % callLengths.size()], input.size() - start);
            section.processLookAhead (samples.data() + start, length, coefficients, weights);
            section.endBlock();

            for (size_t i = start; i < start + length; ++i)
            {
                const float expected = plain.step (input[i], coefficients);
                ASSERT_NEAR (samples[i], expected, lookAheadTolerance * std::max (1.0f, std::abs (expected)))
                    << "sample " << i;
            }

            // What the next call starts from.
            plain.endBlock();
            ASSERT_NEAR (section.z1, plain.z1, lookAheadStateTolerance * std::max (1.0, std::abs (plain.z1)))
                << "after sample " << start;
            ASSERT_NEAR (section.z2, plain.z2, lookAheadStateTolerance * std::max (1.0, std::abs (plain.z2)))
                << "after sample " << start;
            start += length;
        }
    }
}

TEST (ControlLowPassTest, KeepsANonFiniteInputFromTheOutputsBeforeIt)
{
    // Four samples are computed together; a NaN or infinity in the last of them must not reach
    // the three before it through their zero weights.
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        QuorinDSP::ControlLowPass filter (100.0f, -3.0f);
        filter.prepare (1, 48000.0);
        auto samples = noise (8);
        samples[7] = bad;
        filter.process (samples.data(), samples.size(), 0);

        for (size_t i = 0; i < 7; ++i)
            EXPECT_TRUE (std::isfinite (samples[i])) << "sample " << i;
    }
}

TEST (ControlLowPassTest, StaysWithinRoundingOfThePlainRecursionOnEveryLane)
{
    // The LFO's and the filter stage's smoothers: a 100 Hz low-pass, designed here apart from the
    // class, stepped sample by sample on each lane. Through moving input, a held one (the
    // constant-input shortcut), a decay into the snap to zero, a settled lane, and calls of every
    // length, at every rate.
    std::vector<float> input = noise (3000);
    input.insert (input.end(), 700, 0.3f);
    const auto more = noise (1500);
    input.insert (input.end(), more.begin(), more.end());
    input.insert (input.end(), 30000, 0.0f);
    constexpr std::array<uint64_t, 9> callLengths { 8, 1, 3, 256, 13, 2, 64, 1021, 4 };
    constexpr float cutoffHz = 100.0f;
    constexpr float resonanceDb = -3.0f;

    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        const auto coefficients = lowPassDesign (cutoffHz, resonanceDb, rate);
        QuorinDSP::ControlLowPass light (cutoffHz, resonanceDb);
        light.prepare (2, rate);
        std::array<Plain, 2> plain;

        // Lane 1 starts settled on its first input and is settled again half way.
        const auto settle = [&] (float x)
        {
            light.settle (1, x);
            BiquadSection settled;
            settled.settle (x, coefficients);
            plain[1].z1 = settled.z1;
            plain[1].z2 = settled.z2;
        };
        settle (input[0]);
        std::array<std::vector<float>, 2> actual { input, input };
        size_t call = 0;
        for (size_t start = 0; start < input.size(); ++call)
        {
            const auto length = std::min<uint64_t> (callLengths[call % callLengths.size()], input.size() - start);
            if (start <= input.size() / 2 && start + length > input.size() / 2)
                settle (input[start]);

            for (uint64_t lane = 0; lane < 2; ++lane)
            {
                light.process (actual[lane].data() + start, length, lane);
                for (size_t i = start; i < start + length; ++i)
                {
                    const float expected = plain[lane].step (input[i], coefficients);
                    ASSERT_NEAR (actual[lane][i], expected, lookAheadTolerance * std::max (1.0f, std::abs (expected)))
                        << "lane " << lane << ", sample " << i;
                }
                plain[lane].endBlock();
            }
            start += length;
        }

        for (size_t lane = 0; lane < 2; ++lane)
            EXPECT_EQ (actual[lane].back(), 0.0f) << "lane " << lane << " decays to an exact zero";
    }
}

TEST (BiquadFilterTest, NewSampleRateRedesignsWithUnchangedControls)
{
    const auto params = constantControls (1000.0f, 0.0f);
    BiquadFilter filter (BiquadCoefficients::highPass, 1);
    filter.prepare (1, 44100.0);
    auto warmUp = noise (512);
    filter.process (warmUp.data(), warmUp.size(), 0, params);

    filter.prepare (1, 96000.0);
    BiquadFilter fresh (BiquadCoefficients::highPass, 1);
    fresh.prepare (1, 96000.0);

    EXPECT_TRUE (vantrel::test::sameSamples (impulseResponse (filter, 0, params), impulseResponse (fresh, 0, params)));
}

TEST (BiquadFilterTest, ResetMatchesAFreshFilter)
{
    const auto params = constantControls (2000.0f, 12.0f);
    BiquadFilter used (BiquadCoefficients::lowPass, 2);
    auto signal = noise (1500);
    used.process (signal.data(), signal.size(), 1, params);
    used.reset();

    BiquadFilter fresh (BiquadCoefficients::lowPass, 2);

    EXPECT_TRUE (vantrel::test::sameSamples (impulseResponse (used, 1, params), impulseResponse (fresh, 1, params)));
}

TEST (BiquadFilterTest, ARunawayDelayLineRecovers)
{
    const auto params = constantControls (1000.0f, 0.0f);
    BiquadFilter filter (BiquadCoefficients::lowPass, 1);
    std::vector<float> samples (64, 0.0f);
    samples[10] = std::numeric_limits<float>::quiet_NaN();
    filter.process (samples.data(), samples.size(), 0, params);

    std::fill (samples.begin(), samples.end(), 0.25f);
    filter.process (samples.data(), samples.size(), 0, params);

    for (float s : samples)
        ASSERT_TRUE (std::isfinite (s));
}

TEST (BiquadFilterTest, ExtremeControlsStayFiniteAndBounded)
{
    // Every type at the ends of the instrument's ranges (cutoff 20 ... 20000 Hz, resonance and gain
    // ±24 dB), at the lowest and highest common sample rates. The loudest cases (24 dB of peak or
    // resonance through two sections) reach a few hundred times the input; an unstable section
    // would leave any bound.
    constexpr float bound = 2000.0f;

    for (double sampleRate : { 44100.0, 96000.0 })
        for (int32_t type = BiquadCoefficients::lowPass; type <= BiquadCoefficients::allPass; ++type)
            for (float cutoffHz : { 20.0f, 20000.0f })
                for (float resonanceDb : { -24.0f, 24.0f })
                    for (float gainDb : { -24.0f, 24.0f })
                    {
                        SCOPED_TRACE (testing::Message()
                                      << sampleRate << " Hz, type " << type << ", cutoff " << cutoffHz << ", resonance "
                                      << resonanceDb << ", gain " << gainDb);
                        BiquadFilter filter (type, 2);
                        filter.prepare (1, sampleRate);
                        auto samples = noise (8192);
                        processInCalls (filter, samples, maxBlockSamples,
                                        constantControls (cutoffHz, resonanceDb, gainDb));

                        for (float s : samples)
                            ASSERT_TRUE (std::isfinite (s) && std::fabs (s) < bound) << s;
                    }
}

TEST (BiquadFilterTest, ProcessAllocatesNothing)
{
    BiquadFilter filter (BiquadCoefficients::lowPass, 2);
    filter.prepare (2, 48000.0);
    std::vector<float> cutoff (maxBlockSamples, 3000.0f);
    BiquadFilterParameters params = constantControls (0.0f, 3.0f);
    params.cutoff.samples = cutoff.data();
    params.cutoff.isModulated = true;
    auto samples = noise (maxBlockSamples);

    vantrel::test::AllocationCounter counter;
    filter.process (samples.data(), samples.size(), 1, params);
    filter.reset();
    EXPECT_EQ (counter.count(), 0u);
}
