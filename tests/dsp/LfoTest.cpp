#include "dsp/Lfo.h"

#include "support/AllocationCounter.h"
#include "support/SampleChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr double pi = 3.141592653589793;

// The phase is a float ramp carried from call to call; a shape read from it is good to a few 1e-6.
constexpr double shapeTolerance = 2.0e-5;

// The free phase is carried from call to call in single precision, and every carry rounds it:
// 6000 one-sample calls at 13 Hz drift by about 1.6e-4 (a sample's step is 1.7e-3 there).
constexpr double splitTolerance = 3.0e-4;

// The hold timer adds milliseconds in single precision: a hold of 22050 samples may run a sample
// or two long.
constexpr double holdTimingTolerance = 2.0;

/** Per-sample inputs over the whole render; an empty vector is an absent input. */
struct LfoInputs
{
    std::vector<float> rate;
    std::vector<float> phaseOffset;
    std::vector<float> phaseShift;
    std::vector<float> amount;
    std::vector<float> trigger;
    std::vector<float> syncRatio;
};

const float* from (const std::vector<float>& values, size_t start)
{
    return values.empty() ? nullptr : values.data() + start;
}

/** Renders length samples in calls of at most callLength, moving songPosition on by each call's
    length at the LFO's tempo, as the voice does.
*/
std::vector<float> render (Lfo& lfo, size_t length, const LfoInputs& inputs = {}, uint64_t callLength = maxBlockSamples)
{
    std::vector<float> out (length);
    const double startPosition = lfo.songPosition;
    const double beatsPerSample = static_cast<double> (lfo.tempo) / 60.0 / lfo.sampleRate;

    for (size_t start = 0; start < length; start += callLength)
    {
        LfoParameters params;
        params.rate = from (inputs.rate, start);
        params.phaseOffset = from (inputs.phaseOffset, start);
        params.phaseShift = from (inputs.phaseShift, start);
        params.amount = from (inputs.amount, start);
        params.syncRatio = from (inputs.syncRatio, start);

        lfo.songPosition = startPosition + static_cast<double> (start) * beatsPerSample;
        const auto n = std::min<uint64_t> (callLength, length - start);
        lfo.process (out.data() + start, n, 0, params, from (inputs.trigger, start));
    }

    return out;
}

LfoInputs atRate (float hz, size_t length)
{
    LfoInputs inputs;
    inputs.rate.assign (length, hz);
    return inputs;
}

/** The random values a freshly seeded LFO draws, in order. */
std::vector<float> expectedDraws (uint32_t seed, size_t count)
{
    QuorinDSP::Random15 reference (seed);
    std::vector<float> draws;
    for (size_t i = 0; i < count; ++i)
        draws.push_back (reference.nextUnit() * 2.0f - 1.0f);
    return draws;
}

/** Indices at which the output differs from the sample before. */
std::vector<size_t> changesOf (const std::vector<float>& out)
{
    std::vector<size_t> changes;
    for (size_t i = 1; i < out.size(); ++i)
        if (out[i] != out[i - 1])
            changes.push_back (i);
    return changes;
}

struct FreePoint
{
    Lfo::Shape shape;
    float rateHz;
    double sampleRate;
    size_t index;
    double expected;
};

std::ostream& operator<< (std::ostream& os, const FreePoint& p)
{
    return os << "shape " << p.shape << " at " << p.rateHz << " Hz, " << p.sampleRate << " Hz, sample " << p.index;
}

struct BeatPoint
{
    Lfo::Shape shape;
    double beat;
    int32_t beatsPerBar;
    float offsetPercent;
    double expected;
};

std::ostream& operator<< (std::ostream& os, const BeatPoint& p)
{
    return os << "shape " << p.shape << " at beat " << p.beat << " in " << p.beatsPerBar << "/4, offset "
              << p.offsetPercent << " %";
}
} // namespace

TEST (LfoTest, FreeModeHitsTheShapesAnalyticPoints)
{
    constexpr std::array<FreePoint, 20> points { {
        { Lfo::sine, 1.0f, 44100.0, 0, -1.0 },        { Lfo::sine, 1.0f, 44100.0, 11025, 0.0 },
        { Lfo::sine, 1.0f, 44100.0, 22050, 1.0 },     { Lfo::sine, 1.0f, 44100.0, 33075, 0.0 },
        { Lfo::sine, 1.0f, 48000.0, 24000, 1.0 },     { Lfo::sine, 1.0f, 88200.0, 44100, 1.0 },
        { Lfo::sine, 1.0f, 96000.0, 72000, 0.0 },     { Lfo::sine, 4.0f, 96000.0, 12000, 1.0 },
        { Lfo::triangle, 1.0f, 44100.0, 0, -1.0 },    { Lfo::triangle, 1.0f, 44100.0, 11025, 0.0 },
        { Lfo::triangle, 1.0f, 44100.0, 22050, 1.0 }, { Lfo::triangle, 1.0f, 44100.0, 33075, 0.0 },
        { Lfo::risingSaw, 2.0f, 44100.0, 0, -1.0 },   { Lfo::risingSaw, 2.0f, 44100.0, 11025, 0.0 },
        { Lfo::fallingSaw, 2.0f, 44100.0, 0, 1.0 },   { Lfo::fallingSaw, 2.0f, 88200.0, 11025, 0.5 },
        { Lfo::square, 1.0f, 44100.0, 0, 1.0 },       { Lfo::square, 1.0f, 44100.0, 11025, 1.0 },
        { Lfo::square, 1.0f, 44100.0, 33075, -1.0 },  { Lfo::square, 1.0f, 48000.0, 47999, -1.0 },
    } };

    for (const auto& p : points)
    {
        SCOPED_TRACE (p);
        Lfo lfo;
        lfo.shape = p.shape;
        lfo.prepare (1, p.sampleRate);
        const auto out = render (lfo, p.index + 1, atRate (p.rateHz, p.index + 1));
        EXPECT_NEAR (out[p.index], p.expected, shapeTolerance);
    }
}

TEST (LfoTest, FreeRateIsClampedBetweenTheMinimumAnd80Hz)
{
    struct RateCase
    {
        float requestedHz;
        double effectiveHz;
    };
    constexpr std::array<RateCase, 7> cases { {
        { 200.0f, 80.0 },
        { 80.0f, 80.0 },
        { 0.5f, 0.5 },
        { 0.01f, 0.01 },
        { 0.001f, 0.01 },
        { 0.0f, 0.01 }, // a 100 s cycle
        { -3.0f, 0.01 },
    } };

    constexpr size_t index = 1000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requestedHz);
        Lfo lfo;
        lfo.shape = Lfo::risingSaw;
        lfo.prepare (1, 44100.0);
        const auto out = render (lfo, index + 1, atRate (c.requestedHz, index + 1));

        const double cycles = static_cast<double> (index) * c.effectiveHz / 44100.0;
        EXPECT_NEAR (out[index], 2.0 * (cycles - std::floor (cycles)) - 1.0, shapeTolerance);
    }
}

// 120 BPM, one cycle per 4 beats (a period of syncRatio × beatsPerCycle); the owner passes the
// position plus the beats per bar, which the LFO takes off again.
TEST (LfoTest, BeatModeFollowsTheSongPositionAlsoBeforeTheSongStart)
{
    const double eighth = std::sin (2.0 * pi * 3.5 / 4.0);

    const std::array<BeatPoint, 20> points { {
        { Lfo::sine, 0.0, 4, 0.0f, 0.0 },
        { Lfo::sine, 1.0, 4, 0.0f, 1.0 },
        { Lfo::sine, 2.0, 4, 0.0f, 0.0 },
        { Lfo::sine, 3.0, 3, 0.0f, -1.0 },
        { Lfo::sine, 0.0, 4, 25.0f, 1.0 },
        { Lfo::triangle, 0.0, 4, 0.0f, 0.0 },
        { Lfo::triangle, 1.0, 4, 0.0f, 1.0 },
        { Lfo::triangle, 3.0, 4, 0.0f, -1.0 },
        { Lfo::risingSaw, 0.0, 4, 0.0f, -1.0 },
        { Lfo::risingSaw, 2.0, 4, 0.0f, 0.0 },
        { Lfo::fallingSaw, 1.0, 4, 0.0f, 0.5 },
        { Lfo::square, 1.0, 4, 0.0f, 1.0 },
        { Lfo::square, 3.0, 4, 0.0f, -1.0 },
        // Pre-roll and count-in: the cycle continues backwards from the song's start.
        { Lfo::sine, -1.0, 4, 0.0f, -1.0 },
        { Lfo::sine, -4.5, 4, 0.0f, eighth },
        { Lfo::triangle, -1.0, 4, 0.0f, -1.0 },
        { Lfo::risingSaw, -1.0, 4, 0.0f, 0.5 },
        { Lfo::fallingSaw, -1.0, 3, 0.0f, -0.5 },
        { Lfo::square, -1.0, 4, 0.0f, -1.0 },
        { Lfo::square, -3.0, 4, 0.0f, 1.0 },
    } };

    for (const auto& p : points)
    {
        SCOPED_TRACE (p);
        Lfo lfo;
        lfo.mode = Lfo::beatSynced;
        lfo.playing = true;
        lfo.shape = p.shape;
        lfo.beatsPerBar = p.beatsPerBar;
        lfo.songPosition = p.beat + p.beatsPerBar;

        LfoInputs inputs;
        inputs.phaseOffset.assign (1, p.offsetPercent);
        EXPECT_NEAR (render (lfo, 1, inputs)[0], p.expected, shapeTolerance);
    }
}

TEST (LfoTest, BeatModeStaysWithinRangeAndPeriodicOverNegativePositions)
{
    constexpr size_t length = 256;

    for (int32_t shape = Lfo::sine; shape <= Lfo::square; ++shape)
        for (const float ratio : { 1.0f / 64.0f, 0.375f, 1.0f })
            for (double beat = -17.0; beat < 0.0; beat += 0.8125)
            {
                SCOPED_TRACE (testing::Message() << "shape " << shape << ", ratio " << ratio << ", beat " << beat);
                const double period = 4.0 * ratio;

                const auto renderAt = [&] (double position)
                {
                    Lfo lfo;
                    lfo.mode = Lfo::beatSynced;
                    lfo.playing = true;
                    lfo.shape = shape;
                    lfo.syncRatio = ratio;
                    lfo.songPosition = position + 4.0;
                    return render (lfo, length);
                };

                const auto before = renderAt (beat);
                const auto cycleLater = renderAt (beat + 8.0 * period);

                for (size_t i = 0; i < length; ++i)
                {
                    ASSERT_LE (std::abs (before[i]), 1.0f) << "sample " << i;
                    // Either side of a square's edge may round differently; elsewhere one cycle on is the same.
                    if (shape != Lfo::square)
                    {
                        ASSERT_NEAR (before[i], cycleLater[i], shapeTolerance) << "sample " << i;
                    }
                }
            }
}

// The beat position stays in double until the remainder within a cycle is taken: in single
// precision a position of 4 million beats is only good to half a beat.
TEST (LfoTest, BeatModeKeepsSubBeatPrecisionInALongSession)
{
    Lfo lfo;
    lfo.mode = Lfo::beatSynced;
    lfo.playing = true;
    lfo.shape = Lfo::risingSaw;
    lfo.songPosition = 4'000'000.0 + 1.3 + 4.0;

    const auto out = render (lfo, 4411);
    EXPECT_NEAR (out[0], 2.0 * 1.3 / 4.0 - 1.0, shapeTolerance);
    EXPECT_NEAR (out[4410], 2.0 * 1.5 / 4.0 - 1.0, shapeTolerance); // 0.1 s at 120 BPM is 0.2 beats
}

TEST (LfoTest, BeatModeWithTheTransportStoppedRunsFreeAtTheTempoPeriod)
{
    struct StoppedCase
    {
        float tempo;
        float syncRatio;
        double periodSeconds;
    };
    constexpr std::array<StoppedCase, 3> cases { {
        { 120.0f, 1.0f, 2.0 },
        { 60.0f, 0.5f, 2.0 },
        { 90.0f, 0.25f, 2.0 / 3.0 },
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.tempo << " BPM, ratio " << c.syncRatio);
        Lfo lfo;
        lfo.mode = Lfo::beatSynced;
        lfo.playing = false;
        lfo.tempo = c.tempo;
        lfo.syncRatio = c.syncRatio;
        lfo.songPosition = 123.0; // ignored while stopped
        lfo.shape = Lfo::risingSaw;

        const auto quarter = static_cast<size_t> (c.periodSeconds * 44100.0 / 4.0);
        const auto out = render (lfo, quarter + 1);
        EXPECT_NEAR (out[0], -1.0, shapeTolerance);
        EXPECT_NEAR (out[quarter], -0.5, 1.0e-4); // the quarter index is rounded to a whole sample
    }
}

TEST (LfoTest, TriggerRestartsThePhaseOnlyInTriggerMode)
{
    constexpr size_t length = 4000;
    auto inputs = atRate (1.0f, length);
    inputs.trigger.assign (length, 0.0f);
    inputs.trigger[1000] = 1.0f;
    inputs.trigger[3000] = -1.0f; // any non-zero value restarts the phase

    const double increment = 2.0 / 44100.0; // rising saw at 1 Hz
    const auto sawAt = [increment] (size_t samplesSinceStart) { return -1.0 + increment * samplesSinceStart; };

    Lfo triggered;
    triggered.mode = Lfo::triggered;
    triggered.shape = Lfo::risingSaw;
    const auto out = render (triggered, length, inputs, 512);
    EXPECT_NEAR (out[999], sawAt (999), shapeTolerance);
    EXPECT_NEAR (out[1000], -1.0, shapeTolerance);
    EXPECT_NEAR (out[1001], sawAt (1), shapeTolerance);
    EXPECT_NEAR (out[2999], sawAt (1999), shapeTolerance);
    EXPECT_NEAR (out[3000], -1.0, shapeTolerance);
    EXPECT_NEAR (out[3999], sawAt (999), shapeTolerance);

    Lfo freeRunning;
    freeRunning.shape = Lfo::risingSaw;
    EXPECT_NEAR (render (freeRunning, length, inputs)[3999], sawAt (3999), shapeTolerance);
}

// A free cycle writes its shape in the pass that writes its phases; a trigger input, even a silent
// one, takes the separate passes. The two must give the same bits, and carry the same phase on.
TEST (LfoTest, FreeShapesMatchTheTriggeredPassesBitForBit)
{
    constexpr size_t length = 6000;
    auto inputs = atRate (13.0f, length);
    inputs.trigger.assign (length, 0.0f);

    for (const auto shape : { Lfo::sine, Lfo::triangle, Lfo::risingSaw, Lfo::fallingSaw, Lfo::square })
    {
        for (const uint64_t callLength : { 1u, 8u, 37u, 512u })
        {
            SCOPED_TRACE (testing::Message() << "shape " << shape << ", calls of " << callLength);
            Lfo freeRunning;
            freeRunning.shape = shape;
            freeRunning.prepare (1, 48000.0);
            auto withoutTrigger = inputs;
            withoutTrigger.trigger.clear();
            const auto free = render (freeRunning, length, withoutTrigger, callLength);

            Lfo triggered;
            triggered.mode = Lfo::triggered;
            triggered.shape = shape;
            triggered.prepare (1, 48000.0);
            const auto separate = render (triggered, length, inputs, callLength);

            ASSERT_EQ (0, std::memcmp (free.data(), separate.data(), length * sizeof (float)));
        }
    }
}

TEST (LfoTest, SampleAndHoldDrawsAtTheFirstSampleThenEveryHalfCycle)
{
    constexpr uint32_t seed = 1234;
    constexpr size_t length = 44110;
    const auto draws = expectedDraws (seed, 3);

    Lfo lfo;
    lfo.shape = Lfo::sampleAndHold;
    lfo.random.seed (seed);
    const auto out = render (lfo, length, atRate (1.0f, length));

    EXPECT_EQ (out[0], draws[0]);
    const auto changes = changesOf (out);
    ASSERT_EQ (changes.size(), 2u);
    EXPECT_NEAR (static_cast<double> (changes[0]), 22050.0, holdTimingTolerance);
    EXPECT_NEAR (static_cast<double> (changes[1] - changes[0]), 22050.0, holdTimingTolerance);
    EXPECT_EQ (out[changes[0]], draws[1]);
    EXPECT_EQ (out[changes[1]], draws[2]);
}

// The hold timer starts far behind (so that the first sample draws) and falls behind whenever the
// rate jumps up; either way it draws once and starts the next hold, never a burst of draws.
TEST (LfoTest, SampleAndHoldNeverDrawsFasterThanTwicePerCycle)
{
    constexpr size_t second = 44100;

    Lfo lfo;
    lfo.shape = Lfo::sampleAndHold;
    lfo.random.seed (99);

    const auto atFullRate = render (lfo, second, atRate (80.0f, second));
    EXPECT_NEAR (static_cast<double> (changesOf (atFullRate).size()), 159.0, 1.0); // 160 holds of 6.25 ms

    render (lfo, second, atRate (0.01f, second), 64);
    const auto afterJump = render (lfo, second / 10, atRate (80.0f, second / 10));
    EXPECT_LE (changesOf (afterJump).size(), 16u);
}

TEST (LfoTest, FreeSampleAndHoldDrawsWhereTheTimerDoesSampleBySample)
{
    // Free mode counts its hold timer in runs; trigger mode with no trigger steps it sample by
    // sample. Short calls show a draw that comes a sample early or late as a call's changed value.
    constexpr size_t length = 48000;
    for (const float rateHz : { 80.0f, 7.3f })
    {
        for (const uint64_t callLength : { 1u, 7u, 256u })
        {
            SCOPED_TRACE (testing::Message() << rateHz << " Hz, calls of " << callLength);
            auto inputs = atRate (rateHz, length);
            Lfo counted;
            counted.shape = Lfo::sampleAndHold;
            counted.random.seed (17);
            counted.prepare (1, 48000.0);
            const auto out = render (counted, length, inputs, callLength);

            inputs.trigger.assign (length, 0.0f);
            Lfo stepped;
            stepped.mode = Lfo::triggered;
            stepped.shape = Lfo::sampleAndHold;
            stepped.random.seed (17);
            stepped.prepare (1, 48000.0);
            const auto expected = render (stepped, length, inputs, callLength);

            ASSERT_TRUE (vantrel::test::sameSamples (out, expected));
        }
    }
}

TEST (LfoTest, TriggerDrawsANewHeldValueWhenPositive)
{
    constexpr uint32_t seed = 7;
    constexpr size_t length = 30000;
    const auto draws = expectedDraws (seed, 3);

    auto inputs = atRate (1.0f, length);
    inputs.trigger.assign (length, 0.0f);
    inputs.trigger[5000] = 1.0f;
    inputs.trigger[8000] = -1.0f; // restarts the phase but draws nothing

    Lfo lfo;
    lfo.mode = Lfo::triggered;
    lfo.shape = Lfo::sampleAndHold;
    lfo.random.seed (seed);
    const auto out = render (lfo, length, inputs, 1);

    const auto changes = changesOf (out);
    ASSERT_EQ (changes.size(), 2u);
    EXPECT_EQ (changes[0], 5000u);
    EXPECT_EQ (out[5000], draws[1]);
    EXPECT_NEAR (static_cast<double> (changes[1]), 5000.0 + 22050.0, holdTimingTolerance);
    EXPECT_EQ (out[changes[1]], draws[2]);
}

// A negative phase shift s delays the waveform by |s| cycles, and the held value with it: each
// draw goes to the next value first and reaches the output |s| cycles later.
TEST (LfoTest, NegativePhaseShiftDelaysWaveformAndHeldValue)
{
    constexpr size_t length = 34000;
    auto inputs = atRate (1.0f, length);
    inputs.phaseShift.assign (length, -0.25f);

    Lfo saw;
    saw.shape = Lfo::risingSaw;
    EXPECT_NEAR (render (saw, 1, inputs)[0], 0.5, shapeTolerance); // phase 0 − 0.25 wraps to 0.75

    constexpr uint32_t seed = 5;
    const auto draws = expectedDraws (seed, 2);
    Lfo held;
    held.shape = Lfo::sampleAndHold;
    held.random.seed (seed);
    const auto out = render (held, length, inputs, 1);

    const auto changes = changesOf (out);
    ASSERT_EQ (changes.size(), 2u);
    EXPECT_EQ (out[0], 0.0f);
    EXPECT_NEAR (static_cast<double> (changes[0]), 11025.0, holdTimingTolerance);
    EXPECT_EQ (out[changes[0]], draws[0]);
    EXPECT_NEAR (static_cast<double> (changes[1] - changes[0]), 22050.0, holdTimingTolerance);
    EXPECT_EQ (out[changes[1]], draws[1]);
}

TEST (LfoTest, AmountScalesTheOutputSquaredOrLinearly)
{
    struct AmountCase
    {
        float percent;
        bool squared;
        float factor;
    };
    constexpr std::array<AmountCase, 6> cases { {
        { 50.0f, true, 0.25f },
        { 50.0f, false, 0.5f },
        { -100.0f, false, -1.0f },
        { -100.0f, true, 1.0f },
        { 0.0f, false, 0.0f },
        { 100.0f, true, 1.0f },
    } };

    constexpr size_t length = 1000;
    Lfo plain;
    plain.shape = Lfo::risingSaw;
    const auto unscaled = render (plain, length, atRate (3.0f, length));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.percent << " %" << (c.squared ? ", squared" : ""));
        Lfo lfo;
        lfo.shape = Lfo::risingSaw;
        lfo.squareAmount = c.squared;
        auto inputs = atRate (3.0f, length);
        inputs.amount.assign (length, c.percent);
        const auto out = render (lfo, length, inputs);

        for (size_t i = 0; i < length; ++i)
            ASSERT_NEAR (out[i], unscaled[i] * c.factor, 1.0e-6) << "sample " << i;
    }
}

TEST (LfoTest, SmoothingRoundsTheSquaresEdges)
{
    constexpr size_t length = 33075;
    Lfo lfo;
    lfo.shape = Lfo::square;
    lfo.smoothingEnabled = true;
    lfo.prepare (1, 44100.0);
    const auto out = render (lfo, length, atRate (1.0f, length));

    // A 100 Hz second-order low-pass turns the jump of 2 into a ramp over a few milliseconds.
    float largestStep = 0.0f;
    for (size_t i = 1; i < length; ++i)
        largestStep = std::max (largestStep, std::abs (out[i] - out[i - 1]));
    EXPECT_LT (largestStep, 0.02f);

    constexpr double settledTolerance = 1.0e-3;
    EXPECT_NEAR (out[22050 - 1], 1.0, settledTolerance);
    EXPECT_NEAR (out[22050 + 2205], -1.0, settledTolerance); // 50 ms after the edge
}

TEST (LfoTest, ResetAndPrepareRestartThePhaseAndKeepTheHeldValue)
{
    constexpr size_t length = 3000;
    const auto inputs = atRate (7.0f, length);

    Lfo fresh;
    fresh.shape = Lfo::triangle;
    const auto expected = render (fresh, length, inputs);

    Lfo used;
    used.shape = Lfo::triangle;
    render (used, 1234, inputs);
    used.reset();
    EXPECT_TRUE (vantrel::test::sameSamples (render (used, length, inputs), expected));

    render (used, 1234, inputs);
    used.prepare (1, 44100.0);
    EXPECT_TRUE (vantrel::test::sameSamples (render (used, length, inputs), expected));

    Lfo held;
    held.shape = Lfo::sampleAndHold;
    const auto before = render (held, 100, inputs);
    held.reset();
    EXPECT_EQ (render (held, 1, inputs)[0], before.back());
}

TEST (LfoTest, CallSplitsDoNotChangeTheOutput)
{
    constexpr size_t length = 6000;

    struct SplitCase
    {
        const char* what;
        Lfo::Mode mode;
        Lfo::Shape shape;
        bool smoothing;
        bool playing = true;
    };
    constexpr std::array<SplitCase, 7> cases { {
        { "free sine, smoothed", Lfo::freeRunning, Lfo::sine, true },
        { "free triangle", Lfo::freeRunning, Lfo::triangle, false },
        { "free sample-and-hold", Lfo::freeRunning, Lfo::sampleAndHold, false },
        { "triggered saw", Lfo::triggered, Lfo::risingSaw, false },
        { "beat square, smoothed", Lfo::beatSynced, Lfo::square, true },
        { "beat sample-and-hold", Lfo::beatSynced, Lfo::sampleAndHold, false },
        { "beat saw, transport stopped", Lfo::beatSynced, Lfo::risingSaw, false, false },
    } };

    auto steady = atRate (13.0f, length);
    steady.trigger.assign (length, 0.0f);
    steady.trigger[2500] = 1.0f;
    steady.phaseOffset.assign (length, 23.0f); // positions off the edges' exact sample grid

    // A rate and a beat ratio on their way to new values, as after a preset load: each sample's
    // value holds for that sample, wherever a call starts.
    auto moving = steady;
    for (size_t i = 0; i < length; ++i)
    {
        const float share = std::min (1.0f, static_cast<float> (i) / 3000.0f);
        moving.rate[i] = 2.0f + 11.0f * share;
        moving.syncRatio.push_back (0.25f + (1.0f / 16.0f - 0.25f) * share);
    }

    const auto makeLfo = [] (const SplitCase& c)
    {
        auto lfo = std::make_unique<Lfo>();
        lfo->mode = c.mode;
        lfo->shape = c.shape;
        lfo->smoothingEnabled = c.smoothing;
        lfo->playing = c.playing;
        lfo->syncRatio = 1.0f / 16.0f;
        lfo->songPosition = -2.2917;
        lfo->random.seed (3);
        lfo->prepare (1, 48000.0);
        return lfo;
    };

    for (const auto* inputs : { &steady, &moving })
        for (const auto& c : cases)
        {
            auto whole = makeLfo (c);
            const auto expected = render (*whole, length, *inputs);

            for (const uint64_t callLength : { 1u, 7u, 64u, 512u })
            {
                SCOPED_TRACE (testing::Message() << c.what << (inputs == &moving ? ", moving" : ", steady")
                                                 << ", calls of " << callLength);
                auto split = makeLfo (c);
                const auto out = render (*split, length, *inputs, callLength);
                for (size_t i = 0; i < length; ++i)
                    ASSERT_NEAR (out[i], expected[i], splitTolerance) << "sample " << i;
            }
        }
}

// Every mode and shape at the ends of the rate, amount, tempo, sync-ratio and offset ranges, and at
// song positions from before the start to a very long session: finite and within ±1 (plus the
// smoother's overshoot on a square's edge).
TEST (LfoTest, OutputStaysFiniteAndBoundedAtTheEndsOfEveryRange)
{
    constexpr size_t length = 512;
    constexpr float bound = 1.1f; // a Butterworth low-pass overshoots a step by about 4 %

    for (const int32_t mode : { Lfo::freeRunning, Lfo::beatSynced, Lfo::triggered })
        for (const bool playing : { false, true })
            for (int32_t shape = Lfo::sine; shape <= Lfo::sampleAndHold; ++shape)
                for (const float rate : { 0.0f, 80.0f, 1.0e6f })
                    for (const float amount : { -100.0f, 100.0f })
                        for (const float tempo : { 1.0f, 999.0f })
                            for (const float ratio : { 1.0f / 64.0f, 128.0f })
                                for (const double position : { -1000.0, 0.0, 1.0e7 })
                                    for (const float offset : { 0.0f, 100.0f })
                                    {
                                        Lfo lfo;
                                        lfo.mode = mode;
                                        lfo.playing = playing;
                                        lfo.shape = shape;
                                        lfo.smoothingEnabled = true;
                                        lfo.tempo = tempo;
                                        lfo.syncRatio = ratio;
                                        lfo.songPosition = position;
                                        lfo.prepare (1, 96000.0);

                                        auto inputs = atRate (rate, length);
                                        inputs.amount.assign (length, amount);
                                        inputs.phaseOffset.assign (length, offset);
                                        inputs.trigger.assign (length, 0.0f);
                                        inputs.trigger[length / 2] = 1.0f;
                                        const auto out = render (lfo, length, inputs, 128);

                                        for (size_t i = 0; i < length; ++i)
                                            ASSERT_TRUE (std::isfinite (out[i]) && std::abs (out[i]) <= bound)
                                                << "mode " << mode << (playing ? " playing" : " stopped") << ", shape "
                                                << shape << ", rate " << rate << ", tempo " << tempo << ", ratio "
                                                << ratio << ", position " << position << ": sample " << i << " is "
                                                << out[i];
                                    }
}

TEST (LfoTest, ProcessAllocatesNothing)
{
    const std::vector<float> rate (maxBlockSamples, 5.0f);
    const std::vector<float> percent (maxBlockSamples, 50.0f);
    std::vector<float> trigger (maxBlockSamples, 0.0f);
    trigger[100] = 1.0f;
    std::vector<float> out (maxBlockSamples);

    LfoParameters params;
    params.rate = rate.data();
    params.phaseOffset = percent.data();
    params.amount = percent.data();

    Lfo lfo;
    lfo.smoothingEnabled = true;
    lfo.playing = true;
    lfo.prepare (1, 48000.0);

    vantrel::test::AllocationCounter counter;
    for (const int32_t mode : { Lfo::freeRunning, Lfo::beatSynced, Lfo::triggered })
        for (int32_t shape = Lfo::sine; shape <= Lfo::sampleAndHold; ++shape)
        {
            lfo.mode = mode;
            lfo.shape = shape;
            lfo.process (out.data(), out.size(), 0, params, trigger.data());
        }
    EXPECT_EQ (counter.count(), 0u);
}
