/*
 * Tests ChannelControlRamps, which turns per-channel values for pitch bend, pressure and slide
 * into per-sample ramps. rampLength gives each kind's ramp length in samples from sampleRate.
 * setChannelValues posts sixteen channel values for one kind, and render returns the samples of
 * one channel and kind. The tests check lengths at two rates and with rates that are not positive,
 * that channels and kinds ramp independently, that channel numbers are clamped, and that posting
 * and rendering do not allocate.
 */
#include "engine/ChannelControlRamps.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>

using Kind = ChannelControlRamps::Kind;

TEST (ChannelControlRampsTest, RampLengthsFollowTheSampleRate)
{
    struct Case
    {
        double sampleRate;
        Kind kind;
        uint64_t expected;
    };
    // Each kind's length scales with the rate: pitch bend 12.5 ms (44100 × 0.0125 = 551.25, kept
    // as 551), pressure 80 ms and slide 24.5 ms (1080.45 kept as 1080). A zero or negative rate
    // gives 0.
    constexpr std::array cases {
        Case { 44100.0, Kind::pitchBend, 551 }, Case { 44100.0, Kind::pressure, 3528 },
        Case { 44100.0, Kind::slide, 1080 },    Case { 48000.0, Kind::pitchBend, 600 },
        Case { 48000.0, Kind::pressure, 3840 }, Case { 48000.0, Kind::slide, 1176 },
        Case { 0.0, Kind::slide, 0 },           Case { -48000.0, Kind::pressure, 0 },
    };

    ChannelControlRamps ramps;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        ramps.sampleRate = c.sampleRate;
        EXPECT_EQ (ramps.rampLength (c.kind), c.expected);
    }
}

TEST (ChannelControlRampsTest, EachChannelAndKindRampsOnItsOwn)
{
    ChannelControlRamps ramps;
    ramps.sampleRate = 1000.0; // pitch bend ramps over 12 samples
    std::array<float, 16> bends {};
    bends[3] = 2.0f;
    ramps.setChannelValues (Kind::pitchBend, bends.data());

    // A 12-sample ramp from 0 to 2: the start at index 0, halfway at index 6 (1.0) and the target
    // reached at index 12.
    const float* bend = ramps.render (Kind::pitchBend, 3, 13);
    EXPECT_EQ (bend[0], 0.0f);
    EXPECT_NEAR (bend[6], 1.0f, 1.0e-6f);
    EXPECT_EQ (bend[12], 2.0f);

    // Only channel 3's pitch bend changed. Other channels and other kinds stay at 0.
    EXPECT_EQ (ramps.render (Kind::pitchBend, 4, 13)[12], 0.0f);
    EXPECT_EQ (ramps.render (Kind::pressure, 3, 13)[12], 0.0f);

    // Channels outside 0..15 read the nearest real channel.
    std::array<float, 16> slides {};
    slides[15] = 0.5f;
    slides[0] = 0.25f;
    ramps.setChannelValues (Kind::slide, slides.data());
    // Channel 99 reads channel 15 and −1 reads channel 0. Sample 39 lies past slide's 24-sample
    // ramp at 1000 Hz, so it holds the posted value.
    EXPECT_EQ (ramps.render (Kind::slide, 99, 40)[39], 0.5f);
    EXPECT_EQ (ramps.render (Kind::slide, -1, 40)[39], 0.25f);
}

TEST (ChannelControlRampsTest, PostingAndRenderingAllocateNothing)
{
    ChannelControlRamps ramps;
    std::array<float, 16> values {};
    values.fill (0.5f);

    // Counts allocations during the post and 16 renders of 4096 samples each.
    vantrel::test::AllocationCounter counter;
    ramps.setChannelValues (Kind::pressure, values.data());
    for (int channel = 0; channel < 16; ++channel)
        ramps.render (Kind::pressure, channel, 4096);
    EXPECT_EQ (counter.count(), 0u);
}
