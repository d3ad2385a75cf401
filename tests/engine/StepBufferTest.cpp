#include "engine/StepBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (StepBufferTest, ChangesHoldFromTheirOffsetAndCarryIntoTheNextBlock)
{
    StepBuffer steps;
    const StepBuffer::Change changes[] = { { 0.5f, 0 }, { 1.0f, 10 } };
    steps.fillSteps (changes, 2, 16);

    for (uint64_t i = 0; i < 16; ++i)
        EXPECT_EQ (steps.buffer.data[i], i < 10 ? 0.5f : 1.0f) << "sample " << i;
    EXPECT_EQ (steps.current, 1.0f);

    steps.fillSteps (nullptr, 0, 8);
    for (uint64_t i = 0; i < 8; ++i)
        EXPECT_EQ (steps.buffer.data[i], 1.0f) << "sample " << i;
}

TEST (StepBufferTest, AFillWithoutChangesWritesEverySampleItDidNotLeaveAtTheValue)
{
    // A fill without changes may find the value in place: only as far as the last one left it,
    // and only at that value.
    StepBuffer steps;
    steps.current = 0.25f;
    steps.fillSteps (nullptr, 0, 8);

    struct Case
    {
        float current;
        uint64_t n;
    };
    for (const auto& c : { Case { 0.25f, 16 }, Case { 0.25f, 4 }, Case { 0.75f, 16 }, Case { -0.0f, 16 } })
    {
        steps.current = c.current;
        steps.fillSteps (nullptr, 0, c.n);
        for (uint64_t i = 0; i < c.n; ++i)
            ASSERT_EQ (std::signbit (steps.buffer.data[i]), std::signbit (c.current)) << c.current << ", " << i;
        for (uint64_t i = 0; i < c.n; ++i)
            ASSERT_EQ (steps.buffer.data[i], c.current) << c.current << ", " << i;
        EXPECT_EQ (steps.heldLength, c.n);
    }
}

TEST (StepBufferTest, ListOrderWinsAndLateChangesOnlySetTheNextValue)
{
    StepBuffer steps;
    steps.current = 0.25f;
    // A later entry at an earlier offset overwrites from there on; an offset past the block only
    // decides what the next block starts with.
    const StepBuffer::Change changes[] = { { 1.0f, 6 }, { 0.0f, 4 }, { 0.75f, 20 } };
    steps.fillSteps (changes, 3, 8);

    const std::vector<float> expected { 0.25f, 0.25f, 0.25f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f };
    EXPECT_EQ (std::vector<float> (steps.buffer.data, steps.buffer.data + 8), expected);
    EXPECT_EQ (steps.current, 0.75f);
}

// A fill without changes leaves the buffer as it is when the last fill held its value far enough.
TEST (StepBufferTest, AFillWithoutChangesCoversALongerBlockThanTheLast)
{
    StepBuffer steps;
    const StepBuffer::Change start[] = { { 1.0f, 0 } };
    steps.fillSteps (start, 1, 8);
    for (const uint64_t n : { uint64_t { 4 }, uint64_t { 64 }, uint64_t { 64 } })
    {
        steps.fillSteps (nullptr, 0, n);
        EXPECT_EQ (std::vector<float> (steps.buffer.data, steps.buffer.data + n), std::vector<float> (n, 1.0f));
        EXPECT_EQ (steps.heldLength, n);
    }
}

TEST (StepBufferTest, AFillThatLeavesOneValueSaysSo)
{
    struct Case
    {
        const char* name;
        std::vector<StepBuffer::Change> changes;
        uint64_t heldLength;
    };
    // Starts from 0.25 over 8 samples.
    const Case cases[] = {
        { "no change", {}, 8 },
        { "a new value at the start", { { 0.5f, 0 } }, 8 },
        { "the same value again inside", { { 0.25f, 3 } }, 8 },
        { "a new value at the start, then again inside", { { 0.5f, 0 }, { 0.5f, 5 } }, 8 },
        { "a new value inside", { { 0.5f, 3 } }, 0 },
        { "the start value again after a new one at the start", { { 0.5f, 0 }, { 0.25f, 5 } }, 0 },
        { "a negative zero against a zero", { { 0.0f, 0 }, { -0.0f, 5 } }, 0 },
        { "a new value past the block", { { 0.5f, 8 } }, 8 },
    };
    for (const auto& c : cases)
    {
        StepBuffer steps;
        steps.current = 0.25f;
        steps.fillSteps (c.changes.data(), c.changes.size(), 8);
        EXPECT_EQ (steps.heldLength, c.heldLength) << c.name;
        for (uint64_t i = 1; i < steps.heldLength; ++i)
            EXPECT_EQ (steps.buffer.data[i], steps.buffer.data[0]) << c.name << ", sample " << i;
    }
}
