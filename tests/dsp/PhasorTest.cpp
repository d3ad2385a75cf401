/*
 * Checks a phase accumulator that keeps one phase per lane and writes a ramp rising by frequency /
 * sample rate per sample, wrapped into 0 … 1. The frequency is given either as a constant or as a
 * per-sample buffer through ControlValue. Further inputs are a phase offset, phase modulation,
 * per-lane offsets, a shape amount and a hard-sync source. Most tests call prepare with the lane
 * count and sample rate before processing. Ramps are compared either as steps on the circle within
 * a tolerance or bit for bit. The file also shows that advance and processLanes must leave the
 * same bits and phases as plain process calls.
 */
#include "dsp/Phasor.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// At this rate a 441 Hz lane steps exactly 0.01 per sample, which the expected values below rely
// on.
constexpr double sampleRate = 44100.0;

// The ramp is written in single precision from an accumulation that reaches about 2 × 10^5 Hz-samples.
constexpr float phaseTolerance = 2.0e-5f;

/** The distance of a phase difference from the expected step, on the circle of one cycle. */
float circularError (float difference, float expected)
{
    const float error = difference - expected;
    // Subtracting the nearest whole number makes a wrap count as a normal step. For example, going
    // from 0.99 to 0.0 gives a difference of −0.99; against a step of 0.01 the error is −1.0,
    // which rounds away to 0.
    return std::abs (error - std::round (error));
}

struct Block
{
    bool modulated;
    uint64_t length;
    float frequencyHz; // modulated blocks glide from here up by 200 Hz, except when equalFrequencies
    bool equalFrequencies;
};

PhasorParameters constantFrequency (float hz)
{
    PhasorParameters params;
    params.frequency = { hz };
    return params;
}
} // namespace

TEST (PhasorTest, LaneContinuesAcrossConstantAndModulatedBlocks)
{
    // The blocks alternate between constant and modulated frequencies. They include a one-sample
    // block and a 12000 Hz block that moves about 0.27 per sample, so the ramp wraps often.
    constexpr std::array blocks { Block { false, 60, 441.0f, false }, Block { true, 37, 441.0f, true },
                                  Block { false, 50, 441.0f, false }, Block { true, 64, 300.0f, false },
                                  Block { true, 1, 5000.0f, false },  Block { false, 128, 12000.0f, false },
                                  Block { true, 64, 441.0f, true } };
    Phasor phasor;
    phasor.prepare (1, sampleRate);

    std::vector<float> phases;
    std::vector<float> frequencies; // the frequency at each sample

    for (const auto& block : blocks)
    {
        std::vector<float> out (block.length);
        std::vector<float> f (block.length, block.frequencyHz);

        // A gliding block rises from frequencyHz to just under frequencyHz + 200, since the last
        // index gives 200 × (n − 1) / n.
        if (block.modulated && ! block.equalFrequencies)
            for (size_t i = 0; i < f.size(); ++i)
                f[i] += 200.0f * static_cast<float> (i) / static_cast<float> (f.size());

        // The constant form is built first. For modulated blocks it is replaced by the buffer,
        // whose constant value of 0 is then not meant to matter.
        auto params = constantFrequency (block.frequencyHz);

        if (block.modulated)
            params.frequency = { 0.0f, f.data(), true };

        phasor.process (out.data(), out.size(), 0, params);
        phases.insert (phases.end(), out.begin(), out.end());
        frequencies.insert (frequencies.end(), f.begin(), f.end());
    }

    // 60 samples at 441 Hz at 44100 Hz leave the lane at 0.6 for the modulated block that follows.
    EXPECT_NEAR (phases[60], 0.6f, phaseTolerance);

    // A fresh lane writes its starting phase of 0 before it advances.
    EXPECT_EQ (phases[0], 0.0f);

    for (size_t k = 1; k < phases.size(); ++k)
    {
        SCOPED_TRACE (k);
        // The step into sample k comes from the frequency at sample k − 1. For example, 441 /
        // 44100 = 0.01.
        const auto step = static_cast<float> (frequencies[k - 1] / sampleRate);
        ASSERT_LT (circularError (phases[k] - phases[k - 1], step), phaseTolerance);
        // Each written phase must stay in the range 0 up to, but not including, 1.
        ASSERT_GE (phases[k], 0.0f);
        ASSERT_LT (phases[k], 1.0f);
    }
}

TEST (PhasorTest, ResetPhaseOfOneLaneKeepsTheOthers)
{
    Phasor phasor;
    phasor.prepare (3, sampleRate);
    std::array<float, 30> out {};

    for (uint64_t lane = 0; lane < 3; ++lane)
        phasor.process (out.data(), out.size(), lane, constantFrequency (441.0f));

    phasor.resetPhase (1);

    // After 30 samples at 0.01 every lane sits at 0.3. resetPhase(1) returns only lane 1 to 0.
    const std::array<float, 3> expected { 0.3f, 0.0f, 0.3f };

    for (uint64_t lane = 0; lane < 3; ++lane)
    {
        SCOPED_TRACE (lane);
        phasor.process (out.data(), 1, lane, constantFrequency (441.0f));
        EXPECT_NEAR (out[0], expected[lane], phaseTolerance);
    }

    // reset clears every lane, so lane 2, which had moved on to 0.31, writes 0 again.
    phasor.reset();
    phasor.process (out.data(), 1, 2, constantFrequency (441.0f));
    EXPECT_EQ (out[0], 0.0f);
}

TEST (PhasorTest, OffsetsAddUpAndWrapKeepingTheSign)
{
    struct Case
    {
        float phaseOffset;
        float modulation;
        float laneOffset; // NaN: the lane's entry is null
        float expected;
    };
    constexpr float none = std::numeric_limits<float>::quiet_NaN();
    // The offsets are summed and then wrapped by dropping the whole part, so the sign is kept. For
    // example, 0.25 + 0.5 + 0.5 = 1.25 gives 0.25, −0.25 stays −0.25, −1.5 gives −0.5, and 2.75
    // gives 0.75.
    constexpr std::array cases { Case { 0.25f, 0.5f, 0.5f, 0.25f }, Case { 0.0f, 0.0f, -0.25f, -0.25f },
                                 Case { 0.0f, -1.5f, none, -0.5f }, Case { 0.1f, 0.0f, none, 0.1f },
                                 Case { 0.0f, 0.0f, 2.75f, 0.75f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.phaseOffset << " + " << c.modulation << " + " << c.laneOffset);
        Phasor phasor;
        phasor.prepare (2, sampleRate);
        phasor.phaseOffset = c.phaseOffset;

        const float modulation = c.modulation;
        float laneOffset = c.laneOffset;
        float otherLaneOffset = 0.125f;
        // Only lane 1 is processed, so lane 0's offset of 0.125 must never reach the output.
        std::array<float*, 2> laneOffsets { &otherLaneOffset, std::isnan (c.laneOffset) ? nullptr : &laneOffset };

        // With a frequency of 0 the accumulated phase stays at 0, so the output is the wrapped sum
        // of the offsets alone.
        auto params = constantFrequency (0.0f);
        params.phaseModulation = &modulation;
        params.channelPhaseOffsets = laneOffsets.data();

        // The output is preset to a value no case expects, so a missing write shows up as a
        // failure.
        float out = -9.0f;
        phasor.process (&out, 1, 1, params);
        EXPECT_NEAR (out, c.expected, phaseTolerance);
    }
}

TEST (PhasorTest, ShapeAmountBendsTheWrappedPhase)
{
    Phasor phasor;
    phasor.phaseOffset = 1.5f; // wrapped to 0.5 before the bend
    const std::array<float, 2> amounts { 0.5f, 0.0f };
    auto params = constantFrequency (0.0f);
    params.shapeAmount = amounts.data();

    std::array<float, 2> out {};
    phasor.process (out.data(), out.size(), 0, params);

    // a = 0.98 × 0.5: 0.5 × (1 − a) / (1 + a − a) = 0.255; an amount of 0 leaves the phase.
    EXPECT_NEAR (out[0], 0.255f, phaseTolerance);
    EXPECT_NEAR (out[1], 0.5f, phaseTolerance);
}

TEST (PhasorTest, HardSyncRestartsThePhaseAtEachTrigger)
{
    struct Case
    {
        std::vector<uint64_t> pulses; // sample indices where the source is 1 (else 0)
        float phaseAtBlockStart;
    };
    // The cases are: pulses after a warm-up that leaves the lane at 0.3, a pulse on the very first
    // sample that restarts at once, and no pulses, which should give a plain ramp.
    const std::array cases { Case { { 10, 30 }, 0.3f }, Case { { 0, 17 }, 0.0f }, Case { {}, 0.3f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pulses.size());
        Phasor phasor;
        phasor.prepare (1, sampleRate);
        // Sync is switched on before the warm-up, but the constant-frequency warm-up ignores it.
        phasor.setSyncEnabled (true);

        std::array<float, 30> warmUp {};
        phasor.process (warmUp.data(), warmUp.size(), 0, constantFrequency (441.0f)); // constant: no sync

        std::vector<float> source (40, 0.0f);

        for (const auto pulse : c.pulses)
            source[pulse] = 1.0f;

        const std::vector<float> f (source.size(), 441.0f);
        auto params = constantFrequency (0.0f);
        params.frequency = { 0.0f, f.data(), true };
        params.syncSource = source.data();

        std::vector<float> out (source.size());
        phasor.process (out.data(), out.size(), 0, params);

        float expected = c.phaseAtBlockStart;

        for (size_t k = 0; k < out.size(); ++k)
        {
            // The restart takes effect on the trigger sample itself, which writes 0, and the ramp
            // climbs 0.01 per sample from there.
            if (source[k] > 0.0f)
                expected = 0.0f;

            // Dropping the whole part mirrors the lane's own wrap in case the expected ramp passes
            // 1.
            ASSERT_NEAR (out[k], expected - std::trunc (expected), phaseTolerance) << "sample " << k;
            expected += 0.01f;
        }
    }
}

TEST (PhasorTest, NonFiniteFrequencyDoesNotPoisonTheLane)
{
    Phasor phasor;
    std::array<float, 16> out {};
    // An infinite constant frequency, then a NaN frequency buffer, then a normal 441 Hz block: the
    // final ramp must be finite, so the bad frequencies cannot leave a non-finite phase behind.
    phasor.process (out.data(), out.size(), 0, constantFrequency (std::numeric_limits<float>::infinity()));

    const std::array<float, 16> nan { std::numeric_limits<float>::quiet_NaN() };
    auto params = constantFrequency (0.0f);
    params.frequency = { 0.0f, nan.data(), true };
    phasor.process (out.data(), out.size(), 0, params);

    phasor.process (out.data(), out.size(), 0, constantFrequency (441.0f));

    for (const float phase : out)
        ASSERT_TRUE (std::isfinite (phase));
}

// A falling positive source is a peak at every sample: the longest trigger list a block can make.
TEST (PhasorTest, HardSyncAllocatesNothing)
{
    Phasor phasor;
    phasor.prepare (1, sampleRate);
    phasor.setSyncEnabled (true);

    std::vector<float> source (maxBlockSamples);
    const std::vector<float> f (maxBlockSamples, 441.0f);

    for (size_t i = 0; i < source.size(); ++i)
        source[i] = 1.0f - static_cast<float> (i) / static_cast<float> (source.size());

    auto params = constantFrequency (0.0f);
    params.frequency = { 0.0f, f.data(), true };
    params.syncSource = source.data();
    std::vector<float> out (maxBlockSamples);

    vantrel::test::AllocationCounter counter;
    phasor.process (out.data(), out.size(), 0, params);
    EXPECT_EQ (counter.count(), 0u);

    // With a trigger on every sample, each output is the restart value of 0.
    for (size_t k = 0; k < out.size(); ++k)
        ASSERT_EQ (out[k], 0.0f) << "sample " << k; // restarted at every sample
}

// A block that only moves the phase on must leave the bits a written ramp leaves, or every block
// after it starts from another phase.
TEST (PhasorTest, AdvanceLeavesThePhaseProcessLeaves)
{
    struct Case
    {
        const char* name;
        bool modulated;
        bool holds;
        float glideHz; // added across a modulated block
        uint64_t length;
    };

    // The cases cover steady buffers with and without the holds flag, a glide up, a long glide
    // down, and a constant frequency.
    constexpr std::array cases { Case { "steady", true, false, 0.0f, 8 },
                                 Case { "steady, known to hold", true, true, 0.0f, 37 },
                                 Case { "gliding", true, false, 350.0f, 8 },
                                 Case { "gliding, long", true, false, -90.0f, 256 },
                                 Case { "constant", false, false, 0.0f, 8 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Phasor written, advanced;
        written.prepare (1, 48000.0);
        advanced.prepare (1, 48000.0);

        std::vector<float> f (c.length);
        std::vector<float> out (c.length), other (c.length);

        // Even blocks only advance the second phasor, and odd blocks write and compare. Each
        // compared block therefore starts from the phase that advance left behind.
        for (int block = 0; block < 6; ++block)
        {
            // Each block starts at its own low frequency (5.37, 7.27, … Hz), so phase errors
            // carried over would not cancel out.
            const float base = 5.37f + 1.9f * static_cast<float> (block);
            for (size_t i = 0; i < f.size(); ++i)
                f[i] = base + c.glideHz * static_cast<float> (i) / static_cast<float> (f.size());

            auto params = constantFrequency (base);
            if (c.modulated)
                params.frequency = { 0.0f, f.data(), true, c.holds };

            written.process (out.data(), out.size(), 0, params);
            if (block % 2 == 0)
            {
                // The other buffer is passed in but its contents after advance are never checked.
                advanced.advance (other.data(), other.size(), 0, params);
                continue;
            }

            advanced.process (other.data(), other.size(), 0, params);
            ASSERT_EQ (std::memcmp (out.data(), other.data(), out.size() * sizeof (float)), 0) << "block " << block;
        }
    }
}

// Lanes that only wrap are ramped, offset and wrapped in one pass over all of them, or over the one
// lane of a call. A phasor that adds a phase modulation of zeros takes the separate passes (the ramp
// or running sum, then finishPhase); all three must write the same bits and move every lane's phase
// on alike, for every kind of frequency.
TEST (PhasorTest, LanesWrappedInOnePassMatchTheSeparatePasses)
{
    constexpr uint64_t lanes = 5;
    constexpr uint64_t firstChannel = 1;
    constexpr uint64_t channelStride = 2;
    // The lanes use channels 1, 3, 5, 7 and 9, so 1 + 5 × 2 = 11 channels are prepared, including
    // ones no lane touches.
    constexpr uint64_t channels = firstChannel + lanes * channelStride;
    // The block lengths include a one-sample block and 256, the full length of the offset buffers.
    constexpr std::array<uint64_t, 4> lengths { 8, 37, 1, 256 };

    for (const bool withOffsets : { true, false })
    {
        SCOPED_TRACE (withOffsets ? "with lane offsets" : "without lane offsets");
        Phasor joined, alone, separate;
        for (Phasor* phasor : { &joined, &alone, &separate })
            phasor->prepare (static_cast<int32_t> (channels), 48000.0);

        std::vector<std::vector<float>> offsets (channels, std::vector<float> (256));
        std::vector<float*> offsetPointers (channels, nullptr);
        for (uint64_t channel = 0; channel < channels; ++channel)
        {
            for (size_t i = 0; i < 256; ++i)
                offsets[channel][i] = 0.37f * static_cast<float> (channel) - 0.011f * static_cast<float> (i);
            // Channel 3 gets a null entry, testing a lane that has no offset while its neighbours
            // do.
            if (channel != firstChannel + channelStride) // one lane without an entry
                offsetPointers[channel] = offsets[channel].data();
        }

        for (size_t block = 0; block < 8; ++block)
        {
            const uint64_t n = lengths[block % lengths.size()];
            SCOPED_TRACE (testing::Message() << "block " << block << " of " << n);
            const float base = 180.0f + 97.3f * static_cast<float> (block);
            std::vector<float> moving (n), steady (n, base * 1.5f), broken (n, base);
            for (size_t i = 0; i < n; ++i)
                moving[i] = base - 40.0f * static_cast<float> (i) / static_cast<float> (n);
            // The broken buffer has one bad frequency at its middle: infinity on even blocks and
            // NaN on odd ones.
            broken[n / 2] =
                block % 2 == 0 ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();

            // The five lanes each get a different kind of frequency: a falling buffer, a steady
            // buffer with the holds flag, the same steady buffer without it, a constant, and the
            // broken buffer.
            const std::array<ControlValue, lanes> frequencies { ControlValue { 0.0f, moving.data(), true },
                                                                ControlValue { 0.0f, steady.data(), true, true },
                                                                ControlValue { 0.0f, steady.data(), true },
                                                                ControlValue { base * 0.75f },
                                                                ControlValue { 0.0f, broken.data(), true } };

            PhasorParameters params;
            params.channelPhaseOffsets = withOffsets ? offsetPointers.data() : nullptr;
            std::vector<float> together (lanes * n);
            // processLanes writes lane k's n samples at k × n, the same layout the per-lane loops
            // below fill.
            joined.processLanes (together.data(), n, frequencies.data(), lanes, firstChannel, channelStride, params);

            std::vector<float> single (lanes * n);
            for (uint64_t k = 0; k < lanes; ++k)
            {
                params.frequency = frequencies[k];
                alone.process (single.data() + k * n, n, firstChannel + k * channelStride, params);
            }

            const std::vector<float> zeros (n, 0.0f);
            params.phaseModulation = zeros.data();
            std::vector<float> apart (lanes * n);
            for (uint64_t k = 0; k < lanes; ++k)
            {
                params.frequency = frequencies[k];
                separate.process (apart.data() + k * n, n, firstChannel + k * channelStride, params);
            }

            // All three ways of producing the ramps must match bit for bit, not just within a
            // tolerance.
            ASSERT_EQ (std::memcmp (together.data(), apart.data(), together.size() * sizeof (float)), 0);
            ASSERT_EQ (std::memcmp (single.data(), apart.data(), single.size() * sizeof (float)), 0);
            // Every prepared channel is compared, including the unused even ones, so no path may
            // move a phase it does not own.
            for (uint64_t channel = 0; channel < channels; ++channel)
            {
                const float phases[3] { joined.getPhase (channel), alone.getPhase (channel),
                                        separate.getPhase (channel) };
                ASSERT_EQ (std::memcmp (&phases[0], &phases[2], sizeof (float)), 0) << "channel " << channel;
                ASSERT_EQ (std::memcmp (&phases[1], &phases[2], sizeof (float)), 0) << "channel " << channel;
            }
        }
    }
}
