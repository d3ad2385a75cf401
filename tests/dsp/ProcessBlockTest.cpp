#include "dsp/ProcessBlock.h"

#include <gtest/gtest.h>

namespace
{
class PlainBlock : public ProcessBlock
{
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
