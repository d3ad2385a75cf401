/*
 * Checks a per-channel peak meter that reports the largest absolute sample among the latest 1024
 * samples of each channel. The level is reported in decibels with a floor of −120, or, when
 * meterScale is set, as decibels plus 100 floored at 0. The helpers build test signals and feed
 * them in chunks of a chosen size. Each test sets up a fresh meter, sets meterScale before any
 * samples arrive, and reads levels afterwards. The tests cover the level before any input, the
 * window boundary under every way of splitting calls, long calls, independent channels, and no
 * allocation inside process.
 */
#include "dsp/PeakMeter.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr float toleranceDb = 1.0e-4f;
constexpr float halfScaleDb = -6.0206f; // 20 log10 0.5

/** Feeds the buffer to one channel in calls of at most callLength samples. */
void feed (PeakMeter& meter, std::vector<float> samples, uint64_t callLength, uint64_t channel = 0)
{
    // The last call takes only what is left. For example, 1124 samples in calls of 512 become
    // three calls of 512, 512 and 100.
    for (size_t start = 0; start < samples.size(); start += callLength)
        meter.process (samples.data() + start, std::min<uint64_t> (callLength, samples.size() - start), channel, {});
}

std::vector<float> sine (size_t length, float amplitude)
{
    std::vector<float> samples (length);

    // The period is 64 samples, so sample 16 (and every 64th sample after it) lands on sin(π/2)
    // and the buffer peaks at exactly the amplitude.
    for (size_t i = 0; i < length; ++i)
        samples[i] =
            amplitude * static_cast<float> (std::sin (2.0 * 3.141592653589793 * static_cast<double> (i) / 64.0));

    return samples;
}
} // namespace

TEST (PeakMeterTest, LevelsInDecibelsAndOnTheMeterScale)
{
    struct Case
    {
        float amplitude;
        bool meterScale;
        float expected;
    };
    // Silence reads as the −120 dB floor. On the meter scale, 100 is added and the result is
    // clamped at 0, so full scale reads 100 and half scale reads about 93.98.
    constexpr std::array<Case, 6> cases { {
        { 1.0f, false, 0.0f },
        { 1.0f, true, 100.0f },
        { 0.5f, false, halfScaleDb },
        { 0.5f, true, 100.0f + halfScaleDb },
        { 0.0f, false, -120.0f },
        { 0.0f, true, 0.0f }, // −120 dB + 100, floored
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "amplitude " << c.amplitude << (c.meterScale ? ", meter scale" : ""));
        PeakMeter meter;
        meter.meterScale = c.meterScale;
        // With 2048 samples in calls of 256, the last 1024 samples still hold whole sine cycles
        // and therefore the peak.
        feed (meter, sine (2048, c.amplitude), 256);
        EXPECT_NEAR (meter.levels[0], c.expected, toleranceDb);
    }
}

TEST (PeakMeterTest, HoldsMinus120BeforeTheFirstCall)
{
    PeakMeter meter;
    EXPECT_EQ (meter.levels[0], -120.0f);
    EXPECT_EQ (meter.levels[1], -120.0f);
}

TEST (PeakMeterTest, ASampleStaysUntil1024NewerSamplesHaveArrived)
{
    // The window covers the latest 1024 samples of the channel, however the calls split them.
    for (uint64_t callLength : { 1, 7, 64, 512, 1000, 4096 })
    {
        SCOPED_TRACE (testing::Message() << "calls of " << callLength);
        PeakMeter meter;
        meter.meterScale = true;
        std::vector<float> samples (3000, 0.0f);
        // The sample is negative so that the test measures its magnitude rather than its signed
        // value.
        samples[100] = -0.5f;

        // Fed up to and including the 1023rd newer sample, the half-scale sample is still in the window.
        std::vector<float> upToLastInWindow (samples.begin(), samples.begin() + 100 + 1024);
        // Indices 100 … 1123 are exactly 1024 samples, so sample 100 is the oldest one still in
        // the window.
        feed (meter, upToLastInWindow, callLength);
        EXPECT_NEAR (meter.levels[0], 100.0f + halfScaleDb, toleranceDb);

        PeakMeter fedOneMore;
        fedOneMore.meterScale = true;
        std::vector<float> oneMore (samples.begin(), samples.begin() + 100 + 1025);
        feed (fedOneMore, oneMore, callLength);
        // One more sample pushes index 100 out, leaving only zeros: −120 dB plus 100 is clamped to
        // exactly 0.
        EXPECT_EQ (fedOneMore.levels[0], 0.0f);
    }
}

TEST (PeakMeterTest, ALongCallLeavesTheLevelOfItsLast1024Samples)
{
    // 3000 samples are measured in chunks of 1024, 1024 and 952: only the last 1024 count.
    std::vector<float> samples (3000, 0.0f);
    // 3000 − 1024 = 1976, so index 1976 opens the last window. It sits in the second 1024-sample
    // chunk, so the meter must carry that chunk's last 72 samples (1976 … 2047) into the final
    // 952-sample chunk.
    samples[1975] = 0.9f; // just before the last 1024
    samples[1976] = 0.25f;

    PeakMeter meter;
    // A single call of 3000 samples goes to channel 1 only.
    meter.process (samples.data(), samples.size(), 1, {});

    EXPECT_NEAR (meter.levels[1], 20.0f * std::log10 (0.25f), toleranceDb);
    EXPECT_EQ (meter.levels[0], -120.0f); // the other channel is untouched
}

TEST (PeakMeterTest, ChannelsKeepTheirOwnWindows)
{
    PeakMeter meter;
    feed (meter, sine (1024, 1.0f), 128, 0);
    feed (meter, sine (1024, 0.5f), 128, 1);
    // Channel 1's window now holds the last 512 samples of the half-amplitude sine plus 512 zeros.
    // Peaks such as index 528 (16 + 64 × 8) are still inside it, so the level stays at half scale.
    feed (meter, std::vector<float> (512, 0.0f), 128, 1);

    EXPECT_NEAR (meter.levels[0], 0.0f, toleranceDb);
    EXPECT_NEAR (meter.levels[1], halfScaleDb, toleranceDb);
}

TEST (PeakMeterTest, ProcessAllocatesNothing)
{
    PeakMeter meter;
    auto samples = sine (maxBlockSamples, 0.7f);

    // The counter is set up after the sample buffer exists, so the count is meant to cover only
    // the two process calls.
    vantrel::test::AllocationCounter counter;
    meter.process (samples.data(), samples.size(), 0, {});
    // A partial block on a second channel must not allocate either.
    meter.process (samples.data(), 100, 1, {});
    EXPECT_EQ (counter.count(), 0u);
}
