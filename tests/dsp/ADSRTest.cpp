#include "dsp/ADSR.h"

#include "support/AllocationCounter.h"
#include "support/SampleChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using QuorinDSP::ADSR;
using QuorinDSP::ADSRParameters;

namespace
{
ADSRParameters constantParameters (float attackMs, float decayMs, float sustain, float releaseMs)
{
    ADSRParameters params;
    params.attack.value = attackMs;
    params.decay.value = decayMs;
    params.sustain.value = sustain;
    params.release.value = releaseMs;
    return params;
}

/** Gate, peak and retrigger buffers of a whole test, rendered through an envelope in calls. */
struct Performance
{
    explicit Performance (size_t length, float peakLevel = 1.0f)
        : gate (length, 0.0f)
        , peak (length, peakLevel)
        , retrigger (length, 0.0f)
    {
    }

    void setGate (size_t from, size_t to, float value)
    {
        std::fill (gate.begin() + static_cast<long> (from), gate.begin() + static_cast<long> (to), value);
    }

    void setPeak (size_t from, float value) { std::fill (peak.begin() + static_cast<long> (from), peak.end(), value); }

    std::vector<float> render (ADSR& envelope, const ADSRParameters& params,
                               uint64_t callLength = maxBlockSamples) const
    {
        std::vector<float> out (gate.size(), -1.0f);

        for (size_t start = 0; start < gate.size(); start += callLength)
        {
            const auto n = std::min<uint64_t> (callLength, gate.size() - start);
            envelope.process (out.data() + start, n, gate.data() + start, peak.data() + start, retrigger.data() + start,
                              params);
        }

        return out;
    }

    std::vector<float> gate, peak, retrigger;
};

/** The envelope's rules applied one sample at a time, as plainly as they read: the reference for
    the runs of samples that the envelope steps in one go. Rates are per-sample increments.
*/
struct StepByStep
{
    static float stepped (float x, float inc, float lo, float hi)
    {
        const float next = x + inc;
        const float upper = next < hi ? next : hi;
        return upper > lo ? upper : lo;
    }

    float step (float g, float p, bool retriggered, float attackRate, float decayRate, float releaseRate, float sustain)
    {
        if (g == 0.0f && wasOn)
        {
            releaseStart = level;
            stage = ADSR::releaseStage;
        }
        else if ((g == 1.0f && ! wasOn) || retriggered)
        {
            stage = ADSR::attackStage;
        }
        wasOn = g != 0.0f;

        if (stage == ADSR::attackStage && level >= p)
            stage = ADSR::decayStage;

        const float out = level;
        if (stage == ADSR::releaseStage)
        {
            if (level == 0.0f)
                return 0.0f;
            level = stepped (level, -releaseStart * releaseRate, 0.0f, 1.0f);
        }
        else if (stage == ADSR::attackStage)
        {
            level = stepped (level, p * attackRate, 0.0f, p);
        }
        else
        {
            const float target = sustain * p;
            const float inc = (target - level) * decayRate;
            if (level > target)
                level = stepped (level, inc, target, 1.0f);
            else if (level < target)
                level = stepped (level, inc, 0.0f, target);
            else
                level = stepped (level, 0.0f, 0.0f, 1.0f);
        }
        return out;
    }

    float level = 0.0f;
    int32_t stage = ADSR::releaseStage;
    bool wasOn = false;
    float releaseStart = 1.0f;
};

/** An envelope with a linear output, prepared at the given rate. */
std::unique_ptr<ADSR> linearEnvelope (double sampleRate)
{
    auto envelope = std::make_unique<ADSR>();
    envelope->prepare (1, sampleRate);
    envelope->squareOutput = false;
    return envelope;
}
} // namespace

TEST (ADSRTest, AttackReachesThePeakInTheAttackTime)
{
    // The level rises by peak × 1000 / (ms × rate) per sample; the output trails it by one sample.
    struct Case
    {
        double sampleRate;
        float attackMs, peak;
        size_t samplesToPeak;
    };
    const std::array<Case, 5> cases { {
        { 48000.0, 10.0f, 1.0f, 480 },
        { 44100.0, 100.0f, 0.5f, 4410 },
        { 96000.0, 1.0f, 0.8f, 96 },
        { 44100.0, 0.0f, 1.0f, 1 },   // no attack: the peak in one sample
        { 88200.0, 0.001f, 0.7f, 1 }, // shorter than a sample
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, attack " << c.attackMs << " ms");
        auto envelope = linearEnvelope (c.sampleRate);
        Performance performance (c.samplesToPeak + 10, c.peak);
        performance.setGate (0, c.samplesToPeak + 10, 1.0f);
        const auto out = performance.render (*envelope, constantParameters (c.attackMs, 1000.0f, 1.0f, 10.0f));

        EXPECT_EQ (out[0], 0.0f);

        // Straight line: equal steps up to the peak (summed in single precision, so with a little drift).
        const double step = static_cast<double> (c.peak) / static_cast<double> (c.samplesToPeak);
        for (size_t i = 1; i < c.samplesToPeak; ++i)
            ASSERT_NEAR (out[i], step * static_cast<double> (i), 1.0e-4 * c.peak) << "sample " << i;

        // The output shows the peak one sample after the level reaches it; summing the float step
        // may take one step more than the nominal count.
        size_t firstAtPeak = 0;
        while (firstAtPeak + 1 < out.size() && out[firstAtPeak] != c.peak)
            ++firstAtPeak;

        EXPECT_GE (firstAtPeak, c.samplesToPeak);
        EXPECT_LE (firstAtPeak, c.samplesToPeak + 1);
        EXPECT_EQ (out[c.samplesToPeak + 1], c.peak);
    }
}

TEST (ADSRTest, DecayApproachesSustainExponentiallyWithoutOvershoot)
{
    constexpr double sampleRate = 44100.0;
    constexpr float decayMs = 10.0f;
    const double d = 1000.0 / (decayMs * sampleRate);

    for (float sustain : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (testing::Message() << "sustain " << sustain);
        auto envelope = linearEnvelope (sampleRate);
        Performance performance (20000);
        performance.setGate (0, 20000, 1.0f);
        const auto out = performance.render (*envelope, constantParameters (0.0f, decayMs, sustain, 10.0f));

        // Level after the attack: 1, s + (1 − s)(1 − d), s + (1 − s)(1 − d)², ...
        ASSERT_EQ (out[1], 1.0f);

        for (size_t k = 0; k < 2000; ++k)
        {
            const double expected = sustain + (1.0 - sustain) * std::pow (1.0 - d, static_cast<double> (k));
            ASSERT_NEAR (out[1 + k], expected, 1.0e-5) << "decay sample " << k;
        }

        for (size_t i = 1; i < out.size(); ++i)
            ASSERT_GE (out[i], sustain) << "sample " << i;

        // Once a step falls below half a float step of the level, the decay stalls this close.
        EXPECT_NEAR (out.back(), sustain, 2.0e-5f);
    }
}

TEST (ADSRTest, ReleaseFallsLinearlyToZeroInTheReleaseTime)
{
    // From the level at gate-off to 0 in the release time, then zeros. The level sums a float step
    // thousands of times, so its rounding drifts a little: the first zero comes one sample late in
    // the short cases, and within 0.2 % of the time in a long one.
    struct Case
    {
        double sampleRate;
        float sustain, releaseMs;
        size_t nominalSamples, earliest, latest;
        double lineTolerance;
    };
    const std::array<Case, 5> cases { {
        { 44100.0, 0.8f, 100.0f, 4410, 4410, 4411, 1.0e-4 },
        { 48000.0, 0.5f, 20.0f, 960, 960, 961, 1.0e-5 },
        { 44100.0, 0.3f, 0.0f, 1, 1, 1, 0.0 },
        { 96000.0, 1.0f, 1000.0f, 96000, 95808, 96192, 2.0e-3 },
        { 44100.0, 0.85f, 500.0f, 22050, 22006, 22094, 5.0e-4 },
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, release " << c.releaseMs << " ms from " << c.sustain);
        auto envelope = linearEnvelope (c.sampleRate);
        constexpr size_t gateOff = 100;
        Performance performance (gateOff + c.latest + 50);
        performance.setGate (0, gateOff, 1.0f);
        const auto out = performance.render (*envelope, constantParameters (0.0f, 0.0f, c.sustain, c.releaseMs));

        ASSERT_EQ (out[gateOff], c.sustain);
        const double step = static_cast<double> (c.sustain) / static_cast<double> (c.nominalSamples);
        size_t firstZero = gateOff;

        while (firstZero < out.size() && out[firstZero] != 0.0f)
        {
            const double expected = static_cast<double> (c.sustain) - step * static_cast<double> (firstZero - gateOff);
            ASSERT_NEAR (out[firstZero], std::max (expected, 0.0), c.lineTolerance) << "sample " << firstZero;
            ++firstZero;
        }

        EXPECT_GE (firstZero - gateOff, c.earliest);
        EXPECT_LE (firstZero - gateOff, c.latest);

        for (size_t i = firstZero; i < out.size(); ++i)
            ASSERT_EQ (out[i], 0.0f) << "sample " << i;
    }
}

TEST (ADSRTest, OnlyAGateOfOneAfterSilenceStarts)
{
    auto envelope = linearEnvelope (44100.0);
    Performance performance (2000);
    performance.setGate (0, 100, 0.5f); // never starts
    performance.setGate (100, 110, 0.0f);
    performance.setGate (110, 2000, 1.0f); // 0 → 1 → 1: one start
    const auto out = performance.render (*envelope, constantParameters (1.0f, 1.0f, 0.5f, 10.0f));

    for (size_t i = 0; i <= 110; ++i)
        ASSERT_EQ (out[i], 0.0f) << "sample " << i;

    EXPECT_GT (out[111], 0.0f);
    EXPECT_NEAR (out[1999], 0.5f, 1.0e-5f); // the decay stalls within a few float steps of its target // settled at
                                            // sustain, not restarted on the way
}

TEST (ADSRTest, RetriggerRestartsTheAttackOnlyWhenEnabled)
{
    // Attack 100 samples, sustain 0.2: by sample 1000 the level sits at 0.2. A retrigger there
    // restarts the rise from 0.2 (in steps of 1/100) only when the input is enabled.
    for (bool enabled : { false, true })
    {
        SCOPED_TRACE (enabled ? "retrigger input on" : "retrigger input off");
        auto envelope = linearEnvelope (1000.0 * 100.0);
        envelope->retriggerInput = enabled;
        Performance performance (1200);
        performance.setGate (0, 1200, 1.0f);
        performance.retrigger[1000] = 1.0f;
        const auto out = performance.render (*envelope, constantParameters (1.0f, 0.5f, 0.2f, 1.0f));

        ASSERT_NEAR (out[1000], 0.2f, 1.0e-6f);

        if (enabled)
        {
            EXPECT_NEAR (out[1001], 0.21f, 1.0e-6f);
            EXPECT_NEAR (out[1080], 1.0f, 1.0e-5f);
        }
        else
        {
            EXPECT_NEAR (out[1001], 0.2f, 1.0e-6f);
            EXPECT_NEAR (out[1080], 0.2f, 1.0e-6f);
        }
    }
}

TEST (ADSRTest, SoftNoteDuringALoudReleaseSettlesAtItsOwnSustain)
{
    // A loud note (peak 1) sustains at 0.8 and releases slowly; a soft note (peak 0.3) starts while
    // the level is still far above 0.3. It has nothing to rise to, so it decays to 0.3 × 0.8
    // instead of holding the loud level for the whole note.
    constexpr double sampleRate = 48000.0;
    constexpr float sustain = 0.8f;
    constexpr float softPeak = 0.3f;
    auto envelope = linearEnvelope (sampleRate);
    Performance performance (40000);
    performance.setGate (0, 10000, 1.0f);
    performance.setGate (10100, 40000, 1.0f);
    performance.setPeak (10100, softPeak);
    const auto out = performance.render (*envelope, constantParameters (5.0f, 20.0f, sustain, 2000.0f));

    ASSERT_GT (out[10100], 0.7f);

    for (size_t i = 10101; i < out.size(); ++i)
        ASSERT_LE (out[i], out[i - 1]) << "sample " << i;

    EXPECT_NEAR (out.back(), sustain * softPeak, 1.0e-5f);
}

TEST (ADSRTest, SquaredOutput)
{
    ADSR envelope;
    envelope.prepare (1, 44100.0);
    Performance performance (3000, 0.5f);
    performance.setGate (0, 3000, 1.0f);
    const auto out = performance.render (envelope, constantParameters (0.0f, 1.0f, 1.0f, 1.0f));

    EXPECT_EQ (out[1], 0.25f);
    EXPECT_EQ (out[2999], 0.25f);
}

TEST (ADSRTest, ConstantAttackIsLatchedWhileTheAttackRuns)
{
    // A call that starts inside the attack keeps the attack time taken when the note started.
    auto envelope = linearEnvelope (10000.0);
    Performance performance (400);
    performance.setGate (0, 400, 1.0f);
    const auto slow = constantParameters (20.0f, 1000.0f, 1.0f, 10.0f); // 200 samples
    const auto fast = constantParameters (1.0f, 1000.0f, 1.0f, 10.0f);

    std::vector<float> out (400);
    envelope->process (out.data(), 100, performance.gate.data(), performance.peak.data(), nullptr, slow);
    envelope->process (out.data() + 100, 100, performance.gate.data() + 100, performance.peak.data() + 100, nullptr,
                       fast);
    EXPECT_NEAR (out[150], 0.75f, 1.0e-5f);

    // Once released, the next call takes the new attack time.
    std::vector<float> off (10, 0.0f);
    envelope->process (out.data(), 10, off.data(), performance.peak.data(), nullptr, fast);
    envelope->process (out.data(), 10, off.data(), performance.peak.data(), nullptr, fast);
    envelope->process (out.data(), 20, performance.gate.data(), performance.peak.data(), nullptr, fast);
    EXPECT_NEAR (out[10], 1.0f, 1.0e-5f);
}

TEST (ADSRTest, ModulatedTimesAndSustainArePerSample)
{
    constexpr double sampleRate = 1000.0;
    auto envelope = linearEnvelope (sampleRate);
    envelope->perSampleAttack = true;
    Performance performance (200);
    performance.setGate (0, 150, 1.0f);

    // Attack 10 ms (a tenth per sample) for 5 samples, then 50 ms; sustain steps 0.6 → 0.4.
    std::vector<float> attack (200, 10.0f);
    std::fill (attack.begin() + 5, attack.end(), 50.0f);
    std::vector<float> sustain (200, 0.6f);
    std::fill (sustain.begin() + 100, sustain.end(), 0.4f);
    std::vector<float> decay (200, 1.0f); // one sample: straight to the target
    std::vector<float> release (200, 100.0f);

    ADSRParameters params;
    params.attack = { 0.0f, attack.data(), true };
    params.decay = { 0.0f, decay.data(), true };
    params.sustain = { 0.0f, sustain.data(), true };
    params.release = { 0.0f, release.data(), true };
    const auto out = performance.render (*envelope, params);

    EXPECT_NEAR (out[5], 0.5f, 1.0e-6f);
    EXPECT_NEAR (out[6], 0.52f, 1.0e-6f);
    EXPECT_NEAR (out[99], 0.6f, 1.0e-6f);
    EXPECT_NEAR (out[101], 0.4f, 1.0e-6f);
    EXPECT_NEAR (out[151], 0.4f - 0.4f / 100.0f, 1.0e-6f);
}

TEST (ADSRTest, OutputDoesNotDependOnCallLengths)
{
    Performance performance (6000, 0.9f);
    performance.setGate (10, 2500, 1.0f);
    performance.setGate (3000, 3100, 1.0f);
    performance.setPeak (3000, 0.4f);
    performance.setGate (3500, 6000, 1.0f);
    performance.setPeak (3500, 1.0f);
    const auto params = constantParameters (8.0f, 30.0f, 0.6f, 40.0f);

    ADSR whole;
    const auto expected = performance.render (whole, params);

    for (uint64_t callLength : { 1, 7, 64, 512 })
    {
        SCOPED_TRACE (testing::Message() << "calls of " << callLength);
        ADSR split;
        const auto out = performance.render (split, params, callLength);

        EXPECT_TRUE (vantrel::test::sameSamples (out, expected));
    }
}

TEST (ADSRTest, SettledSustainAndIdleMatchTheStepByStepLevel)
{
    // A 1 ms decay settles within the first call, where the level is stepped sample by sample;
    // shorter calls later find the level settled (or idle) and render them whole. Both must agree.
    constexpr size_t length = 4096 + 3000;
    Performance performance (length, 0.7f);
    performance.setGate (5, 4000, 1.0f);
    performance.setGate (4400, 4500, 1.0f);

    std::vector<float> sustain (length, 0.3f);
    for (const bool modulated : { false, true })
    {
        auto params = constantParameters (2.0f, 1.0f, 0.3f, 5.0f);
        params.sustain.samples = sustain.data();
        params.sustain.isModulated = modulated;

        ADSR whole;
        const auto expected = performance.render (whole, params);

        for (uint64_t callLength : { 1, 7, 64, 512 })
        {
            SCOPED_TRACE (testing::Message() << "calls of " << callLength << (modulated ? ", sustain buffer" : ""));
            ADSR split;
            const auto out = performance.render (split, params, callLength);

            EXPECT_TRUE (vantrel::test::sameSamples (out, expected));
        }
    }
}

TEST (ADSRTest, StepsLikeTheRulesAppliedSampleBySample)
{
    // The envelope steps runs of samples at once between gate changes, retriggers and segment
    // ends; every sample must still be the one the rules give step by step. Times are per-sample
    // buffers that change halfway; the gate opens, closes, blips at 0.5 and opens again under a
    // lower peak; retrigger pulses land inside the attack, the decay and the release.
    struct Case
    {
        const char* name;
        double sampleRate;
        float attackMs, decayMs, sustain, releaseMs;
        bool retrigger, sustainBuffer;
    };
    constexpr std::array<Case, 9> cases { {
        { "moderate", 48000.0, 5.0f, 20.0f, 0.6f, 30.0f, false, false },
        { "retriggered", 48000.0, 5.0f, 20.0f, 0.6f, 30.0f, true, false },
        { "sustain buffer", 44100.0, 2.0f, 8.0f, 0.3f, 10.0f, true, true },
        { "instant segments", 48000.0, 0.0f, 0.0f, 0.5f, 0.0f, true, false },
        { "sustain at the peak", 48000.0, 1.0f, 5.0f, 1.0f, 3.0f, false, false },
        { "no sustain", 96000.0, 1.0f, 3.0f, 0.0f, 2.0f, false, true },
        { "slow", 48000.0, 500.0f, 800.0f, 0.7f, 1000.0f, true, false },
        { "short release", 44100.0, 1.3f, 4.7f, 0.55f, 2.3f, false, false },
        { "sub-sample times", 48000.0, 0.01f, 0.01f, 0.4f, 0.01f, true, true },
    } };
    constexpr size_t length = 6000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Performance performance (length, 0.9f);
        performance.setGate (10, 2500, 1.0f);
        performance.setGate (2650, 2660, 0.5f);
        performance.setGate (2700, 5500, 1.0f);
        performance.setPeak (2700, 0.4f);
        if (c.retrigger)
            for (const size_t at : { 100, 1500, 2550, 2800 })
                performance.retrigger[at] = 1.0f;

        // Attack and release times change halfway through. There the decay becomes shorter than a
        // sample, so that its steps overshoot and the clamps bind, and a sustain buffer rises, so
        // that the decay approaches it from below.
        const auto twoValues = [] (float first, float second, size_t at)
        {
            std::vector<float> values (length, first);
            std::fill (values.begin() + static_cast<long> (at), values.end(), second);
            return values;
        };
        const auto attack = twoValues (c.attackMs, c.attackMs * 0.5f, length / 2);
        const auto decay = twoValues (c.decayMs, 0.01f, length / 2);
        const auto release = twoValues (c.releaseMs, c.releaseMs * 0.5f, length / 2);
        const auto sustain = twoValues (c.sustain, (c.sustain + 1.0f) * 0.5f, length / 2);

        // The parameters of a call that starts at sample `start`.
        const auto paramsFrom = [&] (size_t start)
        {
            ADSRParameters params;
            params.attack = { 0.0f, attack.data() + start, true };
            params.decay = { 0.0f, decay.data() + start, true };
            params.release = { 0.0f, release.data() + start, true };
            params.sustain =
                c.sustainBuffer ? ControlValue { 0.0f, sustain.data() + start, true } : ControlValue { c.sustain };
            return params;
        };

        const auto rates = linearEnvelope (c.sampleRate);
        std::vector<float> attackRates (length), decayRates (length), releaseRates (length);
        rates->computeRates (attack.data(), attackRates.data(), length);
        rates->computeRates (decay.data(), decayRates.data(), length);
        rates->computeRates (release.data(), releaseRates.data(), length);

        StepByStep reference;
        std::vector<float> expected (length);
        for (size_t i = 0; i < length; ++i)
            expected[i] = reference.step (performance.gate[i], performance.peak[i],
                                          c.retrigger && performance.retrigger[i] != 0.0f, attackRates[i],
                                          decayRates[i], releaseRates[i], paramsFrom (0).sustain.at (i));

        for (const uint64_t callLength : { 64, 512 })
        {
            SCOPED_TRACE (testing::Message() << "calls of " << callLength);
            ADSR split;
            split.prepare (1, c.sampleRate);
            split.squareOutput = false;
            split.perSampleAttack = true;
            split.retriggerInput = c.retrigger;

            std::vector<float> out (length);
            for (size_t start = 0; start < length; start += callLength)
                split.process (out.data() + start, std::min<uint64_t> (callLength, length - start),
                               performance.gate.data() + start, performance.peak.data() + start,
                               performance.retrigger.data() + start, paramsFrom (start));

            EXPECT_TRUE (vantrel::test::sameSamples (out, expected));
        }
    }
}

TEST (ADSRTest, ACappedLevelFallsToItsPeakAndAReleaseKeepsTheTimeItHasLeft)
{
    // Capped while sustaining, the level stands at the cap and decays on from there to sustain;
    // capped while releasing, the release ends on the same sample as without the cap; a cap above
    // the level changes nothing.
    constexpr double rate = 44100.0;
    constexpr size_t gateOff = 100, cappedAt = 1000;
    const auto params = constantParameters (0.0f, 5.0f, 0.8f, 100.0f);
    const auto run = [&params] (size_t at, float cap, bool released)
    {
        auto envelope = linearEnvelope (rate);
        // From the cap on, the peak is the cap, as it is for the settings that asked for it.
        Performance first (at), second (6000, std::min (cap, 1.0f));
        first.setGate (0, released ? gateOff : at, 1.0f);
        second.setGate (0, released ? 0 : 2000, 1.0f);
        auto out = first.render (*envelope, params);
        envelope->capLevel (cap);
        const auto rest = second.render (*envelope, params);
        out.insert (out.end(), rest.begin(), rest.end());
        return out;
    };
    const auto firstZero = [] (const std::vector<float>& out)
    { return static_cast<size_t> (std::find (out.begin() + gateOff, out.end(), 0.0f) - out.begin()); };

    const auto released = run (cappedAt, 2.0f, true);
    const auto capped = run (cappedAt, 0.3f, true);
    EXPECT_TRUE (vantrel::test::sameSamples (run (cappedAt, 0.9f, true), released));
    EXPECT_FLOAT_EQ (capped[cappedAt], 0.3f);
    EXPECT_NEAR (static_cast<double> (firstZero (capped)), static_cast<double> (firstZero (released)), 2.0);

    const auto sustaining = run (cappedAt, 0.5f, false);
    EXPECT_FLOAT_EQ (sustaining[cappedAt], 0.5f);
    EXPECT_LT (*std::max_element (sustaining.begin() + cappedAt, sustaining.end()), 0.5f + 1.0e-6f);
    EXPECT_NEAR (sustaining[cappedAt + 1500], 0.8f * 0.5f, 1.0e-3); // sustain × the peak, the cap
}

TEST (ADSRTest, ResetMatchesAFreshEnvelope)
{
    Performance performance (3000);
    performance.setGate (0, 1000, 1.0f);
    performance.setGate (2000, 3000, 1.0f);
    const auto params = constantParameters (3.0f, 10.0f, 0.5f, 200.0f);

    ADSR used;
    Performance held (1500);
    held.setGate (0, 1500, 1.0f);
    held.render (used, constantParameters (30.0f, 10.0f, 0.7f, 200.0f));
    used.reset();

    ADSR fresh;
    const auto expected = performance.render (fresh, params);
    const auto out = performance.render (used, params);

    EXPECT_TRUE (vantrel::test::sameSamples (out, expected));
}

TEST (ADSRTest, AFollowerRendersAlikeWithTheEnvelopeItFollows)
{
    Performance performance (3000);
    performance.setGate (0, 1200, 1.0f);
    performance.setGate (2000, 3000, 1.0f);
    const auto params = constantParameters (3.0f, 10.0f, 0.5f, 200.0f);
    Performance first (700);
    first.setGate (0, 700, 1.0f);

    ADSR leader;
    leader.prepare (1, 44100.0);
    first.render (leader, params);
    ADSR follower;
    follower.prepare (1, 44100.0);
    EXPECT_FALSE (follower.rendersAlike (leader));
    follower.followState (leader);
    ASSERT_TRUE (follower.rendersAlike (leader));

    EXPECT_TRUE (
        vantrel::test::sameSamples (performance.render (follower, params), performance.render (leader, params)));
    EXPECT_TRUE (follower.rendersAlike (leader));

    // Any switch or any part of the state apart, down to one bit of a level, renders differently.
    const std::array<void (*) (ADSR&), 9> apart {
        [] (ADSR& e) { e.squareOutput = ! e.squareOutput; },
        [] (ADSR& e) { e.retriggerInput = ! e.retriggerInput; },
        [] (ADSR& e) { e.perSampleAttack = ! e.perSampleAttack; },
        [] (ADSR& e) { e.sampleRate = 48000.0; },
        [] (ADSR& e) { e.stage = ADSR::attackStage; },
        [] (ADSR& e) { e.gateWasOn = ! e.gateWasOn; },
        [] (ADSR& e) { e.level = std::nextafter (e.level, 1.0f); },
        [] (ADSR& e) { e.latchedAttack = std::nextafter (e.latchedAttack, 1.0f); },
        [] (ADSR& e) { e.releaseStartLevel = std::nextafter (e.releaseStartLevel, 0.0f); },
    };
    for (size_t c = 0; c < apart.size(); ++c)
    {
        SCOPED_TRACE (c);
        ADSR other;
        other.prepare (1, 44100.0);
        other.followState (leader);
        apart[c](other);
        EXPECT_FALSE (other.rendersAlike (leader));
        EXPECT_FALSE (leader.rendersAlike (other));
    }
}

TEST (ADSRTest, RatesKeptFromTheCallBeforeFollowTheWayTheTimeArrivesAndTheSampleRate)
{
    // An envelope keeps its rate buffers while the times hold. After a call with one setting, the
    // next call with another must render as an envelope in the same state that kept nothing.
    constexpr uint64_t n = 256;
    const std::vector<float> gate (n, 1.0f), peak (n, 1.0f);
    const std::vector<float> decayTimes (n, 2.56f); // its rate in float and in double differs, and shows
    ADSRParameters fixedDecay = constantParameters (0.5f, 2.56f, 0.25f, 100.0f);
    ADSRParameters heldDecay = fixedDecay;
    heldDecay.decay = { 0.0f, decayTimes.data(), true, true };

    struct Case
    {
        const char* name;
        const ADSRParameters& before;
        const ADSRParameters& after;
        double rateAfter;
    };
    const std::array<Case, 3> cases { {
        { "a fixed time, then the same time modulated", fixedDecay, heldDecay, 44100.0 },
        { "a modulated time, then the same time fixed", heldDecay, fixedDecay, 44100.0 },
        { "the same time at another sample rate", fixedDecay, fixedDecay, 48000.0 },
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ADSR kept;
        kept.prepare (1, 44100.0);
        std::vector<float> out (n), expected (n);
        kept.process (out.data(), n, gate.data(), peak.data(), nullptr, c.before); // into the decay
        ASSERT_EQ (kept.stage, ADSR::decayStage);
        if (c.rateAfter != 44100.0)
            kept.prepare (1, c.rateAfter);

        ADSR fresh;
        fresh.prepare (1, c.rateAfter);
        fresh.followState (kept);
        kept.process (out.data(), n, gate.data(), peak.data(), nullptr, c.after);
        fresh.process (expected.data(), n, gate.data(), peak.data(), nullptr, c.after);
        EXPECT_EQ (out, expected);
    }
}

TEST (ADSRTest, ExtremeSettingsStayWithinZeroAndThePeak)
{
    // Every combination of the instrument's range ends (times 0 ... 16000 ms, sustain 0 ... 1),
    // constant and modulated, with gate changes at awkward places.
    constexpr std::array<float, 2> times { 0.0f, 16000.0f };
    constexpr std::array<float, 2> levels { 0.0f, 1.0f };

    for (bool modulated : { false, true })
        for (float attack : times)
            for (float decay : times)
                for (float sustain : levels)
                    for (float release : times)
                    {
                        SCOPED_TRACE (testing::Message() << (modulated ? "modulated " : "constant ") << attack << "/"
                                                         << decay << "/" << sustain << "/" << release);
                        Performance performance (3000, 1.0f);
                        performance.setGate (1, 1000, 1.0f);
                        performance.setGate (1001, 1002, 1.0f);
                        performance.setGate (2000, 3000, 1.0f);
                        performance.setPeak (2000, 0.25f);

                        std::vector<float> a (3000, attack), d (3000, decay), s (3000, sustain), r (3000, release);
                        ADSRParameters params = constantParameters (attack, decay, sustain, release);

                        if (modulated)
                        {
                            params.attack = { 0.0f, a.data(), true };
                            params.decay = { 0.0f, d.data(), true };
                            params.sustain = { 0.0f, s.data(), true };
                            params.release = { 0.0f, r.data(), true };
                        }

                        for (double sampleRate : { 44100.0, 96000.0 })
                        {
                            ADSR envelope;
                            envelope.prepare (1, sampleRate);
                            envelope.perSampleAttack = modulated;
                            const auto out = performance.render (envelope, params, 512);

                            for (float x : out)
                                ASSERT_TRUE (x >= 0.0f && x <= 1.0f) << x;
                        }
                    }
}

TEST (ADSRTest, ProcessAllocatesNothing)
{
    ADSR envelope;
    envelope.perSampleAttack = true;
    Performance performance (maxBlockSamples);
    performance.setGate (0, 2000, 1.0f);
    std::vector<float> times (maxBlockSamples, 5.0f);
    ADSRParameters params;
    params.attack = { 0.0f, times.data(), true };
    params.decay = { 0.0f, times.data(), true };
    params.sustain.value = 0.5f;
    params.release = { 0.0f, times.data(), true };
    std::vector<float> out (maxBlockSamples);

    vantrel::test::AllocationCounter counter;
    envelope.process (out.data(), out.size(), performance.gate.data(), performance.peak.data(),
                      performance.retrigger.data(), params);
    EXPECT_EQ (counter.count(), 0u);
}
