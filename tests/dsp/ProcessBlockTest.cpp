/*
 * Checks the block framework's contract: the defaults a bare ProcessBlock holds and what prepare
 * changes, that multi-channel and mono blocks process a buffer in place through a base-class
 * reference, and that a ScratchBuffer holds a zeroed block of maxBlockSamples whose storage
 * follows moves. A Claim registers every ScratchBuffer constructed while it is current under its
 * key, so makeResident can count and touch those buffers. A nested claim takes over until it is
 * destroyed, after which the outer one is current again.
 */
#include "dsp/ProcessBlock.h"
#include "dsp/BlockParameters.h"
#include "dsp/ScratchBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Adds nothing, so the test sees ProcessBlock's own defaults and its own prepare.
class PlainBlock : public ProcessBlock
{
};

// A per-lane accumulator: each lane keeps its own running sum.
class LaneCounter : public MultiChannelProcessBlock<GainParameters>
{
public:
    // Grows sums to one entry per channel; resize keeps existing sums and zeroes only new lanes,
    // so prepare must run before process indexes sums by channel.
    void prepare (int32_t newNumChannels, double newSampleRate) override
    {
        ProcessBlock::prepare (newNumChannels, newSampleRate);
        sums.resize (static_cast<size_t> (newNumChannels), 0.0f);
    }

    // Writes the running sum after each sample, so the last output is the lane's total so far;
    // gain.at (i) supplies the per-sample control value.
    void process (float* samples, uint64_t numSamples, uint64_t channel, const GainParameters& params) noexcept override
    {
        for (uint64_t i = 0; i < numSamples; ++i)
        {
            sums[channel] += params.gain.at (i);
            samples[i] = sums[channel];
        }
    }

    std::vector<float> sums;
};

class Doubler : public MonoProcessBlock<ProcessBlockParameters>
{
public:
    void process (float* samples, uint64_t numSamples, const ProcessBlockParameters&) noexcept override
    {
        for (uint64_t i = 0; i < numSamples; ++i)
            samples[i] *= 2.0f;
    }
};
} // namespace

TEST (ProcessBlockTest, DefaultsHoldUntilPrepareAndBlockSizeSurvivesPrepare)
{
    PlainBlock block;
    EXPECT_EQ (block.sampleRate, 44100.0);
    EXPECT_EQ (block.numChannels, 2);
    EXPECT_EQ (block.blockSize, 64u);

    block.prepare (1, 48000.0);
    EXPECT_EQ (block.sampleRate, 48000.0);
    EXPECT_EQ (block.numChannels, 1);
    EXPECT_EQ (block.blockSize, 64u);
}

TEST (ProcessBlockTest, FramesDispatchInPlaceWithPerLaneStateAndControlValues)
{
    LaneCounter counter;
    // Every call goes through the base-class reference, so the overrides are reached by virtual
    // dispatch.
    MultiChannelProcessBlock<GainParameters>& frame = counter;
    frame.prepare (2, 48000.0);

    const float ramp[] = { 1.0f, 2.0f, 3.0f };
    GainParameters modulated;
    // With ramp 1, 2, 3 lane 0 sums to 1, 3, 6, so out[2] is 6.
    modulated.gain = { 99.0f, ramp, true }; // samples win over value when modulated
    GainParameters constant;
    constant.gain.value = 10.0f;

    float out[3] = {};
    frame.process (out, 3, 0, modulated);
    EXPECT_EQ (out[2], 6.0f);
    // Lane 1 starts at zero and adds the constant 10 twice, so out[1] is 20.
    frame.process (out, 2, 1, constant);
    EXPECT_EQ (out[1], 20.0f);
    // Lane 0 resumes from 6 and adds 10, giving 16.
    frame.process (out, 1, 0, constant);
    EXPECT_EQ (out[0], 16.0f); // lane 0 kept its own sum

    Doubler doubler;
    MonoProcessBlock<ProcessBlockParameters>& mono = doubler;
    float values[] = { 1.0f, -2.0f };
    mono.process (values, 2, {});
    EXPECT_EQ (values[0], 2.0f);
    EXPECT_EQ (values[1], -4.0f);
}

TEST (ScratchBufferTest, HoldsTheLargestBlockZeroedAndMovesOwnership)
{
    ScratchBuffer buffer;
    ASSERT_NE (buffer.data, nullptr);
    EXPECT_EQ (buffer.capacity, maxBlockSamples);
    for (uint64_t i = 0; i < buffer.capacity; ++i)
        ASSERT_EQ (buffer.data[i], 0.0f) << "sample " << i;

    float* const storage = buffer.data;
    // Moving hands over the pointer and leaves the source null, so only one of the two owns the
    // storage.
    ScratchBuffer moved (std::move (buffer));
    EXPECT_EQ (moved.data, storage);
    EXPECT_EQ (buffer.data, nullptr);

    // Growing the vector past three relocates its buffers by moves; the appended one still gets
    // the full capacity.
    std::vector<ScratchBuffer> several (3);
    several.emplace_back();
    EXPECT_EQ (several.back().capacity, maxBlockSamples);
}

TEST (ScratchBufferTest, AClaimGathersTheBuffersCreatedOnItsThreadToMakeThemResident)
{
    const int owner = 0, other = 0;
    // Held through unique_ptr so end() can stop the claim explicitly while the object still
    // exists.
    auto claim = std::make_unique<ScratchBuffer::Claim> (&owner);
    std::vector<ScratchBuffer> claimed (3);
    {
        const ScratchBuffer::Claim nested (&other);
        const ScratchBuffer inner;
        // Only inner was created while the nested claim was current.
        EXPECT_EQ (ScratchBuffer::makeResident (&other, 64), 1u);
    }
    ScratchBuffer fourth; // the outer claim again
    claim->end();
    // Created after end(), so no claim records it.
    const ScratchBuffer unclaimed;

    // Counts the three in claimed and fourth; unclaimed came after end(), and inner has been
    // destroyed.
    EXPECT_EQ (ScratchBuffer::makeResident (&owner, 64), 4u);
    EXPECT_EQ (ScratchBuffer::makeResident (&other, 64), 0u) << "a buffer gone is no longer claimed";

    const ScratchBuffer moved (std::move (claimed[0]));
    claimed.pop_back();
    // moved took claimed[0]'s storage and pop_back destroyed claimed[2], leaving claimed[1], moved
    // and fourth.
    EXPECT_EQ (ScratchBuffer::makeResident (&owner, 64), 3u) << "a moved buffer stays claimed, once";

    // Making memory resident changes nothing it holds, whatever the length asked.
    fourth.data[0] = 5.0f;
    fourth.data[maxBlockSamples - 1] = -1.0f;
    // A length twice the capacity still leaves the written first and last samples and the
    // untouched zero between them as they were.
    EXPECT_EQ (ScratchBuffer::makeResident (&owner, 2 * maxBlockSamples), 3u);
    EXPECT_EQ (fourth.data[0], 5.0f);
    EXPECT_EQ (fourth.data[maxBlockSamples - 1], -1.0f);
    EXPECT_EQ (fourth.data[1], 0.0f);
}
