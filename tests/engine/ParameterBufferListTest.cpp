#include "engine/ParameterBufferList.h"

#include "engine/ValueRamp.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ParameterBufferListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ramp.setTarget (1.0f, 8, false);
        ramp.startPendingRamp (0);
        renderBlock (blockLength);

        list.ensureBuffer (plainId)->shared = rampOutput;
        list.addVoiceCopy (modulatedId);
        list.ensureBuffer (modulatedId)->shared = rampOutput;
    }

    /** The samples at a voice position, found and read as a voice reads them. */
    float* read (uint64_t voicePosition, int id) { return list.getBuffer (list.find (voicePosition, id)).data; }

    void renderBlock (uint64_t n)
    {
        bool changed = false;
        rampOutput = ramp.render (n, changed);
        list.blockLength = n;
    }

    static constexpr int plainId = 2;
    static constexpr int modulatedId = 5;
    static constexpr uint64_t blockLength = 4;

    ValueRamp ramp { 0.0f };
    float* rampOutput = nullptr;
    ParameterBufferList list;
};
} // namespace

TEST_F (ParameterBufferListTest, UnknownIdGetsAnEmptyEntryAndNoBuffer)
{
    EXPECT_EQ (read (0, 9), nullptr);
    ASSERT_EQ (list.buffers.size(), 10u);
    EXPECT_FALSE (list.buffers[9]->perVoice);
    EXPECT_EQ (list.buffers[9]->count, 1u);
    EXPECT_EQ (read (0, -1), nullptr);
}

TEST_F (ParameterBufferListTest, PlainParameterReadsTheRampOutputDirectly)
{
    EXPECT_EQ (read (0, plainId), rampOutput);
    EXPECT_EQ (read (3, plainId), rampOutput);
}

TEST_F (ParameterBufferListTest, ModulationIntoAVoiceCopyNeverReachesTheRamp)
{
    float* copy = read (0, modulatedId);
    ASSERT_NE (copy, nullptr);
    ASSERT_NE (copy, rampOutput);
    for (uint64_t i = 0; i < blockLength; ++i)
        EXPECT_EQ (copy[i], rampOutput[i]);

    for (uint64_t i = 0; i < blockLength; ++i)
        copy[i] += 100.0f;

    // Within the block the voice keeps its modulated copy; the ramp output is untouched.
    EXPECT_EQ (read (0, modulatedId), copy);
    EXPECT_EQ (copy[1], 100.125f);
    EXPECT_EQ (rampOutput[1], 0.125f);

    // A position beyond the copies shares copy 0.
    EXPECT_EQ (read (7, modulatedId), copy);

    // The next block starts again from the ramp, with no trace of the modulation.
    renderBlock (blockLength);
    list.buffers[modulatedId]->shared = rampOutput;
    list.buffers[modulatedId]->clearFilledMarks();
    copy = read (0, modulatedId);
    EXPECT_EQ (copy[0], 0.5f);
    EXPECT_EQ (copy[3], 0.875f);
}

TEST_F (ParameterBufferListTest, VoiceCopyWithoutRampOutputGivesNoBuffer)
{
    list.addVoiceCopy (7);
    EXPECT_EQ (read (0, 7), nullptr);
}

TEST_F (ParameterBufferListTest, ABufferHoldsOnlyWhileItsOwnerSaysSoAndNobodyWroteIntoIt)
{
    const auto holds = [this] (int id) { return list.getBuffer (list.find (0, id)).holds; };

    EXPECT_FALSE (holds (plainId)) << "nobody said so";
    EXPECT_FALSE (holds (modulatedId));
    EXPECT_FALSE (holds (9)) << "an id without a buffer";

    list.buffers[plainId]->sharedHolds = true;
    list.buffers[modulatedId]->sharedHolds = true;
    EXPECT_TRUE (holds (plainId));
    EXPECT_TRUE (holds (modulatedId));

    // Modulation into the voice copy: not known to hold until the copy is refilled.
    list.getWritableBuffer (list.find (0, modulatedId));
    EXPECT_FALSE (holds (modulatedId));
    EXPECT_TRUE (holds (plainId));
    list.startBlock();
    EXPECT_TRUE (holds (modulatedId));

    // A write into the owner's own samples: not known until the owner says so again.
    list.getWritableBuffer (list.find (0, plainId));
    list.startBlock();
    EXPECT_FALSE (holds (plainId));
}

TEST_F (ParameterBufferListTest, FetchesOfKnownIdsAllocateNothing)
{
    vantrel::test::AllocationCounter counter;
    list.buffers[modulatedId]->clearFilledMarks();
    read (0, modulatedId);
    read (0, modulatedId);
    read (0, plainId);
    EXPECT_EQ (counter.count(), 0u);
}

namespace
{
struct KeptCopyCase
{
    const char* name;
    bool modulated;     // the first block writes into the copy
    float secondTarget; // the ramp's value in the second block (1 = unchanged)
    uint64_t secondLength;
    bool modulatedAfterRead = false; // the second block writes into the copy after a first read
};

class KeptCopyTest : public testing::TestWithParam<KeptCopyCase>
{
};

/** The copy fetched in the second block, and whether each fetch there said it holds. */
struct SecondBlock
{
    std::vector<float> samples;
    std::vector<bool> holds;
};

/** Two blocks as the kernel renders them. */
SecondBlock secondBlockCopy (const KeptCopyCase& c, bool changesMarked)
{
    constexpr int id = 3;
    constexpr uint64_t firstLength = 4;
    ValueRamp ramp (1.0f);
    ParameterBufferList list;
    list.addVoiceCopy (id);
    auto& entry = *list.ensureBuffer (id);
    entry.changesMarked = changesMarked;

    const auto startBlock = [&] (uint64_t n)
    {
        bool changed = false;
        float* samples = ramp.render (n, changed);
        list.blockLength = n;
        list.startBlock();
        if (changed)
        {
            entry.shared = samples;
            entry.clearFilledMarks();
        }
        entry.sharedHolds = ramp.holdsStill (n);
    };

    startBlock (firstLength);
    const auto place = list.find (0, id);
    list.getBuffer (place);
    if (c.modulated)
    {
        float* copy = list.getWritableBuffer (place);
        for (uint64_t i = 0; i < firstLength; ++i)
            copy[i] += 100.0f;
    }

    // A ramp left alone renders nothing new for a block of the same length: its copy is kept.
    if (c.secondTarget != 1.0f)
    {
        ramp.setTarget (c.secondTarget, 0, false);
        ramp.startPendingRamp (0);
    }
    startBlock (c.secondLength);
    SecondBlock block;
    auto fetched = list.getBuffer (place);
    block.holds.push_back (fetched.holds);
    if (c.modulatedAfterRead)
    {
        float* written = list.getWritableBuffer (place);
        for (uint64_t i = 0; i < c.secondLength; ++i)
            written[i] += 100.0f;
        fetched = list.getBuffer (place); // the block's later readers see the modulation
        block.holds.push_back (fetched.holds);
    }
    const float* copy = fetched.data;
    block.samples.assign (copy, copy + c.secondLength);
    return block;
}
} // namespace

TEST_P (KeptCopyTest, AKeptCopyHoldsWhatARefilledOneWould)
{
    const auto& c = GetParam();
    const auto refilled = secondBlockCopy (c, false);
    const float modulation = c.modulatedAfterRead ? 100.0f : 0.0f;
    EXPECT_EQ (refilled.samples, std::vector<float> (c.secondLength, c.secondTarget + modulation))
        << "the general path";
    const auto kept = secondBlockCopy (c, true);
    EXPECT_EQ (kept.samples, refilled.samples);
    EXPECT_EQ (kept.holds, refilled.holds);
}

INSTANTIATE_TEST_SUITE_P (Blocks, KeptCopyTest,
                          testing::Values (KeptCopyCase { "unchanged", false, 1.0f, 4 },
                                           KeptCopyCase { "modulated", true, 1.0f, 4 },
                                           KeptCopyCase { "rampMoved", false, 2.0f, 4 },
                                           KeptCopyCase { "longerBlock", false, 1.0f, 9 },
                                           KeptCopyCase { "modulatedAndLonger", true, 1.0f, 9 },
                                           KeptCopyCase { "keptThenModulated", false, 1.0f, 4, true },
                                           KeptCopyCase { "refilledThenModulated", true, 1.0f, 4, true }),
                          [] (const auto& test) { return std::string (test.param.name); });

TEST_F (ParameterBufferListTest, AKeptPlaceGivesWhatAPlaceFoundAgainGives)
{
    list.addVoiceCopy (7); // a voice copy without a ramp output
    list.buffers[plainId]->sharedHolds = true;
    list.buffers[modulatedId]->sharedHolds = true;

    struct Case
    {
        uint64_t position;
        int id;
    };
    const Case cases[] = { { 0, plainId }, { 0, modulatedId }, { 3, modulatedId }, { 0, 7 }, { 0, 9 }, { 0, -1 } };
    for (const auto& c : cases)
    {
        const auto place = list.find (c.position, c.id);
        const auto kept = list.getBuffer (place);
        const auto again = list.getBuffer (list.find (c.position, c.id));
        EXPECT_EQ (kept.data, again.data) << c.position << ", " << c.id;
        EXPECT_EQ (kept.holds, again.holds) << c.position << ", " << c.id;
    }

    // Written into through one place, the copy is known to hold nothing through another.
    const auto place = list.find (0, modulatedId);
    list.getWritableBuffer (list.find (0, modulatedId));
    EXPECT_FALSE (list.getBuffer (place).holds);

    list.startBlock();
    float* const written = list.getWritableBuffer (place);
    const auto again = list.getBuffer (list.find (0, modulatedId));
    EXPECT_EQ (written, again.data);
    EXPECT_FALSE (again.holds);
}

TEST_F (ParameterBufferListTest, ANewVoiceCopyMovesTheLayoutAndIsFoundAfterwards)
{
    const auto before = list.layout;
    const auto shared = list.find (0, plainId);
    EXPECT_EQ (shared.copy, nullptr);

    list.addVoiceCopy (plainId);
    EXPECT_NE (list.layout, before) << "a place found before reads the shared buffer";

    const auto place = list.find (0, plainId);
    ASSERT_NE (place.copy, nullptr);
    EXPECT_EQ (list.getBuffer (place).data, read (0, plainId));
    EXPECT_NE (list.getBuffer (place).data, rampOutput);
}

TEST_F (ParameterBufferListTest, AWriterOfTheWholeBlockMakesADueCopyFromTheRampOutputItself)
{
    struct Case
    {
        const char* name;
        bool fetchedBefore; // read earlier in the block: the copy is made already
        uint64_t written;   // samples the writer writes
        bool madeByWriter;
    };
    const Case cases[] = {
        { "due, whole block", false, blockLength, true },
        { "due, part of the block", false, blockLength - 1, false },
        { "due, beyond the block", false, blockLength + 1, false },
        { "made earlier in the block", true, blockLength, false },
    };

    for (const auto& c : cases)
    {
        list.buffers[modulatedId]->clearFilledMarks();
        list.startBlock();
        const auto place = list.find (0, modulatedId);
        if (c.fetchedBefore)
            list.getBuffer (place);

        const float* unmodulated = nullptr;
        float* const copy = list.getBufferToOverwrite (place, c.written, unmodulated);
        EXPECT_EQ (unmodulated, c.madeByWriter ? rampOutput : copy) << c.name;
        if (! c.madeByWriter)
        {
            for (uint64_t i = 0; i < blockLength; ++i)
                EXPECT_EQ (copy[i], rampOutput[i]) << c.name << ", sample " << i;
        }

        // The writer's samples stay for the rest of the block, and the copy is known to hold nothing.
        for (uint64_t i = 0; i < c.written; ++i)
            copy[i] = unmodulated[i] + 100.0f;
        const auto after = list.getBuffer (place);
        EXPECT_EQ (after.data, copy) << c.name;
        EXPECT_FALSE (after.holds) << c.name;
        EXPECT_EQ (copy[1], rampOutput[1] + 100.0f) << c.name;

        // The next block starts from the ramp output again.
        list.startBlock();
        EXPECT_EQ (read (0, modulatedId)[1], rampOutput[1]) << c.name;
    }
}
