#include "engine/ValueRamp.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <ostream>
#include <thread>
#include <vector>

namespace
{
// Ramp values are built from target + remaining × step in single precision.
constexpr float rampTolerance = 1.0e-5f;

std::vector<float> renderBlocks (ValueRamp& ramp, const std::vector<uint64_t>& blockSizes)
{
    std::vector<float> out;
    for (auto n : blockSizes)
    {
        bool changed = false;
        const float* block = ramp.render (n, changed);
        out.insert (out.end(), block, block + n);
    }
    return out;
}

struct RampCase
{
    float from;
    float to;
    uint64_t length;
    std::vector<uint64_t> blockSizes;
};

void PrintTo (const RampCase& c, std::ostream* os)
{
    *os << c.from << " to " << c.to << " over " << c.length << " in blocks of";
    for (auto n : c.blockSizes)
        *os << ' ' << n;
}

class ValueRampBlocksTest : public testing::TestWithParam<RampCase>
{
};
} // namespace

TEST_P (ValueRampBlocksTest, LineAcrossBlockBoundariesThenHoldsTargetExactly)
{
    const auto& c = GetParam();
    ValueRamp ramp (c.from);
    ramp.setTarget (c.to, c.length, false);
    ramp.startPendingRamp (0);

    const auto out = renderBlocks (ramp, c.blockSizes);
    for (size_t k = 0; k < out.size(); ++k)
    {
        if (k >= c.length)
        {
            ASSERT_EQ (out[k], c.to) << "sample " << k << " after arrival";
            continue;
        }
        const float expected = c.from + (c.to - c.from) * static_cast<float> (k) / static_cast<float> (c.length);
        ASSERT_NEAR (out[k], expected, rampTolerance * std::max (1.0f, std::abs (expected))) << "sample " << k;
    }
}

INSTANTIATE_TEST_SUITE_P (
    BlockSplits, ValueRampBlocksTest,
    testing::Values (RampCase { 0.0f, 1.0f, 4, { 3, 3 } }, RampCase { 0.0f, 1.0f, 4, { 1, 1, 1, 1, 1, 1 } },
                     RampCase { 2.0f, -2.0f, 100, { 7, 64, 33, 50 } }, RampCase { 0.0f, 1.0f, 881, { 512, 512, 512 } },
                     RampCase { 20.0f, 135.0f, 959, { 4096, 1 } }, RampCase { 5.0f, 5.0f, 10, { 4, 8 } },
                     RampCase { 0.0f, 1.0f, 0, { 3, 3 } }));

TEST (ValueRampTest, FourSampleRampInBlocksOfThree)
{
    ValueRamp ramp (0.0f);
    ramp.setTarget (1.0f, 4, false);
    ramp.startPendingRamp (0);
    EXPECT_EQ (renderBlocks (ramp, { 3, 3 }), (std::vector<float> { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f }));
}

TEST (ValueRampTest, NewTargetMidRampStartsFromTheValueReached)
{
    ValueRamp ramp (0.0f);
    ramp.setTarget (1.0f, 8, false);
    ramp.startPendingRamp (0);
    renderBlocks (ramp, { 4 }); // 0 ... 0.375; the next value would be 0.5

    ramp.setTarget (0.0f, 4, false);
    ramp.startPendingRamp (0);
    EXPECT_EQ (renderBlocks (ramp, { 6 }), (std::vector<float> { 0.5f, 0.375f, 0.25f, 0.125f, 0.0f, 0.0f }));
}

TEST (ValueRampTest, PostedTargetRampsOverTheTakersLength)
{
    ValueRamp ramp (0.0f);
    ramp.postTarget (2.0f);
    EXPECT_EQ (ramp.getPendingTarget(), 2.0f);
    EXPECT_EQ (renderBlocks (ramp, { 2 }), (std::vector<float> { 0.0f, 0.0f })); // not taken up yet

    ramp.startPendingRamp (4);
    EXPECT_EQ (renderBlocks (ramp, { 5 }), (std::vector<float> { 0.0f, 0.5f, 1.0f, 1.5f, 2.0f }));
}

TEST (ValueRampTest, RepeatedPostAndEmptyTakeUpLeaveARunningRampAlone)
{
    ValueRamp ramp (0.0f);
    ramp.postTarget (3.0f);
    ramp.postTarget (3.0f);
    ramp.startPendingRamp (6);
    renderBlocks (ramp, { 3 });

    // Neither a post of the pending value nor a take-up without a post may restart the ramp
    // (a restart would stretch it over another 100 samples).
    ramp.postTarget (3.0f);
    ramp.startPendingRamp (100);
    ramp.startPendingRamp (100);
    EXPECT_EQ (renderBlocks (ramp, { 4 }), (std::vector<float> { 1.5f, 2.0f, 2.5f, 3.0f }));
}

TEST (ValueRampTest, SeveralPostsBetweenBlocksCollapseIntoOneRampToTheLast)
{
    ValueRamp ramp (0.0f);
    ramp.postTarget (5.0f);
    ramp.postTarget (-1.0f);
    ramp.postTarget (2.0f);
    ramp.startPendingRamp (2);
    EXPECT_EQ (renderBlocks (ramp, { 3 }), (std::vector<float> { 0.0f, 1.0f, 2.0f }));
}

TEST (ValueRampTest, DiscreteTargetsRoundHalfAwayFromZero)
{
    ValueRamp ramp (0.0f);
    ramp.setTarget (2.5f, 4, true);
    EXPECT_EQ (ramp.getPendingTarget(), 2.5f); // read back unrounded while ramping
    ramp.startPendingRamp (0);
    EXPECT_EQ (renderBlocks (ramp, { 5 }).back(), 3.0f); // from 0, 4 samples on

    ramp.setTarget (-2.5f, 0, true);
    EXPECT_EQ (ramp.getPendingTarget(), -3.0f); // a jump stores the rounded value
    ramp.startPendingRamp (0);
    EXPECT_EQ (renderBlocks (ramp, { 2 }), (std::vector<float> { -3.0f, -3.0f }));
}

TEST (ValueRampTest, ConstantRampIsRefilledOnlyWhenTheLengthChanges)
{
    ValueRamp ramp (0.25f);
    struct Step
    {
        uint64_t n;
        bool expectChanged;
    };
    const Step steps[] = { { 16, true }, { 16, false }, { 8, true }, { 8, false } };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.n);
        bool changed = false;
        const float* out = ramp.render (s.n, changed);
        EXPECT_EQ (changed, s.expectChanged);
        EXPECT_EQ (out[s.n - 1], 0.25f);
    }

    // A jump marks the constant buffer stale even at the same length.
    ramp.setTarget (0.5f, 0, false);
    ramp.startPendingRamp (0);
    bool changed = false;
    EXPECT_EQ (ramp.render (8, changed)[7], 0.5f);
    EXPECT_TRUE (changed);
}

TEST (ValueRampTest, EveryRequestMovesTheSharedCounter)
{
    std::atomic<uint32_t> requests { 0 };
    ValueRamp a (0.0f), b (0.0f);
    a.requestCounter = &requests;
    b.requestCounter = &requests;

    a.setTarget (1.0f, 0, false);
    b.setTarget (2.0f, 8, true);
    a.postTarget (3.0f);
    EXPECT_EQ (requests.load(), 3u);

    a.postTarget (3.0f);
    EXPECT_EQ (requests.load(), 3u) << "the value already pending is no request";

    a.startPendingRamp (0);
    bool changed = false;
    EXPECT_EQ (a.render (4, changed)[0], 3.0f);
    EXPECT_EQ (requests.load(), 3u) << "taking up and rendering count nothing";
}

TEST (ValueRampTest, HoldingStillPredictsARenderThatChangesNothing)
{
    struct Step
    {
        float target; // NAN: no request before the block
        uint64_t rampLength;
        uint64_t blockLength;
    };
    constexpr std::array<Step, 10> steps { {
        { NAN, 0, 64 },   // the first fill
        { NAN, 0, 64 },   // held
        { NAN, 0, 32 },   // a shorter block
        { NAN, 0, 32 },   // held
        { 2.0f, 40, 32 }, // ramping
        { NAN, 0, 32 },   // arrives within the block
        { NAN, 0, 32 },   // held at the target
        { 5.0f, 0, 32 },  // a jump
        { NAN, 0, 32 },   // held
        { 5.0f, 0, 32 },  // a jump to the value it holds
    } };

    ValueRamp ramp (1.0f);
    for (size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& step = steps[i];
        if (! std::isnan (step.target))
            ramp.setTarget (step.target, step.rampLength, false);
        ramp.startPendingRamp (0);

        const bool predicted = ramp.holdsStill (step.blockLength);
        bool changed = false;
        ramp.render (step.blockLength, changed);
        EXPECT_EQ (predicted, ! changed);
    }
}

TEST (ValueRampTest, RealTimeCallsAllocateNothing)
{
    ValueRamp ramp (0.0f);
    vantrel::test::AllocationCounter counter;

    for (uint64_t n : { 1u, 64u, 4096u })
    {
        ramp.setTarget (1.0f, 100, false);
        ramp.postTarget (0.5f);
        ramp.startPendingRamp (50);
        bool changed = false;
        ramp.render (n, changed);
        ramp.render (n, changed);
    }

    EXPECT_EQ (counter.count(), 0u);
}

// One thread posts rising targets while another renders; the output must stay a clean rising line
// that ends on the last target. Run under ThreadSanitizer to check the hand-off itself.
TEST (ValueRampTest, TargetsPostedFromAnotherThreadArriveWithoutTearing)
{
    constexpr int numPosts = 20000;
    constexpr uint64_t blockLength = 64;
    constexpr float monotonicSlack = 1.0e-3f; // rounding where a new ramp begins

    ValueRamp ramp (0.0f);
    std::atomic<bool> posting { true };

    std::thread poster (
        [&]
        {
            for (int i = 1; i <= numPosts; ++i)
            {
                if (i % 2 == 0)
                    ramp.postTarget (static_cast<float> (i));
                else
                    ramp.setTarget (static_cast<float> (i), 16, false);

                if (i % 16 == 0)
                    std::this_thread::yield(); // let the renderer interleave
            }
            posting.store (false, std::memory_order_release);
        });

    float previous = 0.0f;
    bool clean = true;

    // Render for as long as the poster runs, however slowly a loaded machine schedules it; once it
    // has finished, the last ramp (32 samples at most) arrives within a block or two.
    long blocksAfterPosting = 0;
    constexpr long maxBlocksAfterPosting = 1000;

    for (;;)
    {
        const bool finished = ! posting.load (std::memory_order_acquire);
        ramp.startPendingRamp (32);
        bool changed = false;
        const float* out = ramp.render (blockLength, changed);

        for (uint64_t i = 0; i < blockLength; ++i)
        {
            if (! (out[i] >= previous - monotonicSlack && out[i] <= static_cast<float> (numPosts)))
                clean = false;
            previous = out[i];
        }

        if (finished &&
            (out[blockLength - 1] == static_cast<float> (numPosts) || ++blocksAfterPosting > maxBlocksAfterPosting))
            break;
    }
    poster.join();

    EXPECT_TRUE (clean);
    EXPECT_EQ (previous, static_cast<float> (numPosts));
    EXPECT_EQ (ramp.getPendingTarget(), static_cast<float> (numPosts));
}
