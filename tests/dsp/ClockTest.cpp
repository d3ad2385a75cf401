/*
 * Checks the clock's free-running ticks against a counter stepped one sample at a time, over 40
 * blocks whose sizes and step lengths cycle through each case's lists. Both sides carry their
 * counter across blocks and draw from their own Random15 only on a step's first sample. Matching
 * ticks therefore need the clock's draws to follow a default-constructed Random15. After each
 * block, both the ticks and the counter must agree.
 */
#include "dsp/Clock.h"

#include "dsp/StepTiming.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
/** Free-running ticks counted sample by sample: the counter rises by one per sample and wraps to 0
    at the step length, and a sample where it reads 0 gets a tick.
*/
struct ReferenceClock
{
    void render (float* ticks, uint64_t n, float stepMs, double sampleRate)
    {
        // A step of one sample or less resets the counter on every sample, so each sample ticks.
        const auto stepSamples = static_cast<int32_t> (StepTiming::stepSamplesFromMs (stepMs, sampleRate));
        for (uint64_t i = 0; i < n; ++i)
        {
            if (counter == 0)
                ticks[i] = StepTiming::passesProbability (probability, random) ? 1.0f : 0.0f;

            // With >=, a step shortened below the current count wraps on the next sample. A count
            // of 30 with a new step of 20 becomes 31, wraps to 0, and the sample after that ticks.
            if (++counter >= stepSamples)
                counter = 0;
        }
    }

    int32_t counter = 0;
    double probability = 100.0;
    QuorinDSP::Random15 random;
};

struct FreeRunningCase
{
    const char* name;
    std::vector<uint64_t> blockSizes;
    std::vector<float> stepMs; // per block, cycled
    double probability;
};

class FreeRunningClockTest : public testing::TestWithParam<FreeRunningCase>
{
};
} // namespace

TEST_P (FreeRunningClockTest, TicksMatchASampleBySampleCount)
{
    constexpr double sampleRate = 48000.0;
    constexpr float untouched = -1.0f;
    const auto& c = GetParam();

    Clock clock;
    clock.prepare (1, sampleRate);
    clock.probability = c.probability;
    ReferenceClock reference;
    reference.probability = c.probability;

    for (size_t block = 0; block < 40; ++block)
    {
        SCOPED_TRACE (block);
        // Block sizes and step lengths cycle independently, so lists of different lengths pair up
        // in shifting combinations.
        const auto n = c.blockSizes[block % c.blockSizes.size()];
        const float stepMs = c.stepMs[block % c.stepMs.size()];
        std::vector<float> ticks (n, untouched), expected (n, untouched);

        clock.stepMs = stepMs;
        clock.renderFreeRunningTicks (ticks.data(), n);
        reference.render (expected.data(), n, stepMs, sampleRate);

        EXPECT_EQ (ticks, expected) << "ticks written, the other samples left alone";
        EXPECT_EQ (clock.sampleCounter, reference.counter);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Steps, FreeRunningClockTest,
    testing::Values (FreeRunningCase { "StepsSpanBlocks", { 256 }, { 125.0f }, 100.0 },
                     FreeRunningCase { "SeveralStepsPerBlock", { 256, 1, 17, 4096 }, { 1.0f }, 100.0 },
                     FreeRunningCase { "OneSampleSteps", { 64, 3 }, { 0.0f, 0.01f }, 100.0 },
                     FreeRunningCase { "ShortenedBelowTheCounter", { 100, 333 }, { 50.0f, 2.0f, 7.5f }, 100.0 },
                     FreeRunningCase { "ProbabilityDrawsOncePerStep", { 128, 77 }, { 1.5f, 0.3f }, 40.0 }),
    [] (const auto& test) { return std::string (test.param.name); });
