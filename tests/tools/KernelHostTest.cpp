/*
 * Checks that KernelHost drives a DSPKernel the way the tests describe as the processor's. CallLog
 * is a recording kernel that turns each MIDI message and each rendered span into a string, and
 * each case compares that log with an expected sequence. Each test prepares the host and then
 * feeds it blocks of timed messages, checking where a block is split and what timestamp each
 * message carries. Other tests check what preparing sets on the kernel and that parameters are
 * found by name.
 */
#include "tools/render/KernelHost.h"
#include "engine/DSPKernel.h"
#include "engine/OrlanParameterList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace
{

using vantrel::render::KernelHost;
using vantrel::render::TimedMidiMessage;

/** Logs the calls the host makes, in order: "midi <status>@<timestamp>" and "render <start>+<length>". */
class CallLog : public DSPKernel
{
public:
    // The real parameter table is bound, so the host finds names such as FilterCutoff and
    // preparing can set the table's smoothing.
    CallLog() { bindParameterList (std::make_unique<OrlanParameterList>()); }

    void resetSound() override {}
    void parameterChanged (int, float) override {}

    void handleMidiMessage (const uint8_t* bytes, std::size_t, int64_t timestamp) override
    {
        // Only the status byte is logged. The timestamp counts samples since preparing, not the
        // position in the block.
        calls.push_back ("midi " + std::to_string (bytes[0]) + "@" + std::to_string (timestamp));
    }

    void process (uint32_t numSamples, uint64_t startSample, int32_t continuation) override
    {
        // The base kernel's processing still runs for each span. startSample is the span's offset
        // within the current block and restarts at 0 with each block.
        DSPKernel::process (numSamples, startSample, continuation);
        calls.push_back ("render " + std::to_string (startSample) + "+" + std::to_string (numSamples));
        // Each span is a separate call, so continuation must be 0, and the host must have set the
        // output channels before rendering.
        EXPECT_EQ (continuation, 0);
        EXPECT_NE (outputChannels, nullptr);
    }

    std::vector<std::string> calls;
};

TimedMidiMessage message (uint8_t status, uint64_t position)
{
    // Always note 60 at velocity 100; only the status and the position vary. The position is in
    // samples from the start of the block.
    TimedMidiMessage m;
    m.bytes = { status, 60, 100 };
    m.numBytes = 3;
    m.position = position;
    return m;
}

struct SplitCase
{
    const char* name;
    uint64_t blockLength;
    std::vector<TimedMidiMessage> messages;
    std::vector<std::string> expected;
    /** Samples played in a block of their own first. */
    uint64_t playedBefore = 0;
};

TEST (KernelHostTest, SplitsBlocksWhereEventsTakeEffectAndRendersInPiecesAsTheProcessorDoes)
{
    constexpr uint8_t noteOn = 0x90, noteOff = 0x80, controller = 0xB0;
    // Notes split the block exactly where they fall. A controller takes effect on the 32-sample
    // grid line before it, but never before the last split: at 50 its span starts at 32, while at
    // 40, after a note-off at 35, it joins that note. Grid lines count from preparing: 500 samples
    // played plus 20 is 520, whose line is 512, 12 samples into the block.
    const std::vector<SplitCase> cases {
        { "no MIDI: one span", 512, {}, { "render 0+512" } },
        { "note-ons at 0, 100, 100 and 300",
          512,
          { message (noteOn, 0), message (noteOn, 100), message (noteOn, 100), message (noteOn, 300) },
          { "midi 144@0", "render 0+100", "midi 144@100", "midi 144@100", "render 100+200", "midi 144@300",
            "render 300+212" } },
        { "a controller takes effect on the 32-sample grid line before it",
          512,
          { message (noteOn, 0), message (controller, 50), message (noteOff, 100) },
          { "midi 144@0", "render 0+32", "midi 176@50", "render 32+68", "midi 128@100", "render 100+412" } },
        { "a controller after a note in its grid step takes effect with the note",
          512,
          { message (noteOff, 35), message (controller, 40), message (controller, 70) },
          { "render 0+35", "midi 128@35", "midi 176@40", "render 35+29", "midi 176@70", "render 64+448" } },
        { "the grid counts the samples played since preparing",
          256,
          { message (controller, 20) },
          { "render 0+500", "render 0+12", "midi 176@520", "render 12+244" },
          500 },
        { "a note-off at the span's start does not split",
          64,
          { message (noteOff, 0) },
          { "midi 128@0", "render 0+64" } },
        { "positions beyond the block are clamped into it",
          64,
          { message (noteOn, 900) },
          { "render 0+63", "midi 144@63", "render 63+1" } },
        { "6000 samples render as 4096 and 1904", 6000, {}, { "render 0+4096", "render 4096+1904" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CallLog kernel;
        KernelHost host (kernel);
        host.prepare (48000.0, 2);

        // Both blocks write into the same two channels, so the buffers are sized for the larger
        // one.
        std::vector<float> left (std::max (c.blockLength, c.playedBefore)), right (left.size());
        std::array<float*, 2> channels { left.data(), right.data() };
        // A block with no messages only advances the host's sample count, which the grid case
        // needs to start at 500.
        if (c.playedBefore > 0)
            host.processBlock (channels.data(), c.playedBefore, nullptr, 0);
        host.processBlock (channels.data(), c.blockLength, c.messages.data(), c.messages.size());
        EXPECT_EQ (kernel.calls, c.expected);
    }
}

TEST (KernelHostTest, PreparesTheKernelAsTheProcessorDoes)
{
    struct RateCase
    {
        double rate;
        uint64_t smoothing;
    };
    // Each expected count is one sample short of 20 ms at its rate: 882, 960 and 1920, each less
    // one.
    for (const auto c : { RateCase { 44100.0, 881 }, RateCase { 48000.0, 959 }, RateCase { 96000.0, 1919 } })
    {
        SCOPED_TRACE (c.rate);
        CallLog kernel;
        KernelHost host (kernel);
        host.prepare (c.rate, 1);
        EXPECT_EQ (kernel.smoothingSamples, c.smoothing);
        EXPECT_EQ (kernel.parameterList->smoothingSamples, c.smoothing);
        EXPECT_EQ (kernel.outputChannelCount, 1);
        EXPECT_FLOAT_EQ (kernel.nyquist, static_cast<float> (c.rate / 2.0));
    }
}

TEST (KernelHostTest, SetsHostParametersByTheirId)
{
    CallLog kernel;
    KernelHost host (kernel);
    EXPECT_TRUE (host.setParameter ("FilterCutoff", 800.0f));
    EXPECT_NEAR (kernel.getParameterValue (63), 800.0f, 0.01f);
    EXPECT_FALSE (host.setParameter ("Peak", 1.0f)) << "a display value is not a host parameter";
    // Names must match exactly, including case.
    EXPECT_FALSE (host.setParameter ("filtercutoff", 1.0f));
}

TEST (KernelHostTest, TimestampsCountSamplesSincePreparation)
{
    CallLog kernel;
    KernelHost host (kernel);
    host.prepare (48000.0, 1);
    std::vector<float> channel (256);
    float* channels[] = { channel.data() };
    host.processBlock (channels, 256, nullptr, 0);
    const auto note = message (0x90, 10);
    // After a first block of 256 samples, a note at offset 10 is stamped 266, while the spans of
    // this block still start from 0.
    host.processBlock (channels, 256, &note, 1);
    const std::vector<std::string> expected { "render 0+256", "render 0+10", "midi 144@266", "render 10+246" };
    EXPECT_EQ (kernel.calls, expected);
}

} // namespace
