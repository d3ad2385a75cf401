/*
 * Checks the arpeggiator stage, which turns the sync mode, the rate buffers and the host transport
 * into per-sample clock ticks and passes parameters to its arpeggiator. Stage wraps an ArpStage
 * with the instrument's role map and sample rate. tickPositions renders in host-sized blocks,
 * setting the transport to the beat position of each block's start before processing, and collects
 * the samples whose tick is above 0. The tests cover step length for each sync mode, locking to
 * the host grid, continuity across sub-blocks, fallback for a bad tempo, the one-sample minimum
 * step, parameter roles and clamping, and note events that must not depend on block size.
 */
#include "engine/ArpStage.h"
#include "engine/OrlanParameterIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace patterns = QuorinDSP::kArpPatterns;

namespace
{
// The instrument's parameters, as the kernel fills the role map.
constexpr std::size_t arpStateIndex = OrlanParameterIds::arpeggiatorState;
// Only these five ids get roles; arpStateIndex is left without one so a later check can confirm
// that a role-less index is ignored.
constexpr std::size_t syncModeIndex = OrlanParameterIds::arpeggiatorSyncMode;
constexpr std::size_t playModeIndex = OrlanParameterIds::arpeggiatorPlayMode;
constexpr std::size_t gateIndex = OrlanParameterIds::arpeggiatorGate;
constexpr std::size_t octaveRangeIndex = OrlanParameterIds::arpeggiatorOctaveRange;
constexpr std::size_t repeatIndex = OrlanParameterIds::arpeggiatorRepeat;

// A sync rate is a fraction of a whole note. At 120 BPM a whole note lasts 2000 ms, so 1/16 is 125
// ms, or 5512.5 samples at 44.1 kHz.
constexpr float sixteenth = 1.0f / 16.0f;
/** A grid step may land one sample either side, from the rounding of the advancing position. */
constexpr int64_t hostLockedToleranceSamples = 1;

// Holds an ArpStage built from the instrument's pattern list, with its roles set and prepared,
// plus the rate used to turn sample counts into beat positions.
struct Stage
{
    explicit Stage (double sampleRate)
        : stage (QuorinDSP::makeOrlanArpPatternList())
    {
        stage.roles = { { syncModeIndex, ArpRole::SyncMode },
                        { gateIndex, ArpRole::Gate },
                        { playModeIndex, ArpRole::Pattern },
                        { octaveRangeIndex, ArpRole::OctaveRange },
                        { repeatIndex, ArpRole::Repeat } };
        stage.prepare (sampleRate);
        rate = sampleRate;
    }

    void setTransport (double bpm, double ppqPosition, bool playing)
    {
        TransportState transport;
        transport.bpm = bpm;
        transport.ppqPosition = ppqPosition;
        transport.isPlaying = playing;
        stage.setTransport (transport, playing);
    }

    /** Renders numSamples in host blocks of blockSize, the host position following the samples,
        and returns the samples on which the clock ticked.
    */
    std::vector<int64_t> tickPositions (int64_t numSamples, int64_t blockSize, double bpm, bool playing,
                                        const float* syncRate, const float* freeRate)
    {
        std::vector<int64_t> positions;
        // Each block's host position is its start in beats: at 120 BPM and 44.1 kHz, a block
        // starting at sample 22050 is at beat 1.0.
        for (int64_t blockStart = 0; blockStart < numSamples; blockStart += blockSize)
        {
            const auto n = std::min (blockSize, numSamples - blockStart);
            setTransport (bpm, static_cast<double> (blockStart) * bpm / 60.0 / rate, playing);
            stage.process (static_cast<uint64_t> (n), 0, syncRate, freeRate);
            for (int64_t i = 0; i < n; ++i)
                if (stage.ticks.data[i] > 0.0f)
                    positions.push_back (blockStart + i);
        }
        return positions;
    }

    ArpStage stage;
    double rate;
};

// The gaps between successive ticks; with fewer than two ticks the result is empty.
std::vector<int64_t> intervalsOf (const std::vector<int64_t>& positions)
{
    std::vector<int64_t> intervals;
    for (std::size_t i = 1; i < positions.size(); ++i)
        intervals.push_back (positions[i] - positions[i - 1]);
    return intervals;
}
} // namespace

TEST (ArpStageTest, StepLengthFollowsTheSyncMode)
{
    struct ClockCase
    {
        const char* name;
        ArpSyncMode mode;
        double sampleRate;
        double bpm;
        bool playing;
        float syncRate; // 0: no sync-rate buffer
        float freeMs;
        int64_t expectedInterval;
    };
    // The expected intervals work out as follows: 1/16 at 44.1 kHz is 5512.5 samples and is
    // expected as 5512; 250 ms at 48 kHz is 12000; a whole note at 120 BPM is 88200 samples at
    // 44.1 kHz.
    const ClockCase cases[] = {
        { "synced 1/16 at 120 BPM", ArpSyncMode::Synced, 44100.0, 120.0, false, sixteenth, 250.0f, 5512 },
        { "free 250 ms", ArpSyncMode::Free, 48000.0, 120.0, false, sixteenth, 250.0f, 12000 },
        { "synced 1/1 is 2000 ms", ArpSyncMode::Synced, 44100.0, 120.0, false, 1.0f, 250.0f, 88200 },
        { "no sync-rate buffer counts as 1/1", ArpSyncMode::Synced, 44100.0, 120.0, false, 0.0f, 250.0f, 88200 },
        { "host-locked while stopped runs as synced", ArpSyncMode::HostLocked, 44100.0, 120.0, false, sixteenth, 250.0f,
          5512 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Stage s (c.sampleRate);
        s.stage.setParameter (syncModeIndex, static_cast<float> (c.mode));

        // A rate of 0 in the table stands for passing no sync-rate buffer at all.
        const float* syncRate = c.syncRate > 0.0f ? &c.syncRate : nullptr;
        // Rendering four intervals plus 10 samples gives exactly five ticks, at 0, 1, 2, 3 and 4
        // intervals.
        const auto positions =
            s.tickPositions (4 * c.expectedInterval + 10, 512, c.bpm, c.playing, syncRate, &c.freeMs);

        ASSERT_EQ (positions.size(), 5u);
        EXPECT_EQ (positions[0], 0);
        for (const auto interval : intervalsOf (positions))
            EXPECT_EQ (interval, c.expectedInterval);

        // One sample of arpeggiator processing is enough to read back the step length it took from
        // the clock.
        s.stage.arpeggiator.process (s.stage.ticks.data, 1);
        EXPECT_EQ (s.stage.arpeggiator.stepSamples, static_cast<uint64_t> (c.expectedInterval));
    }
}

TEST (ArpStageTest, HostLockedStepsFollowTheHostGrid)
{
    Stage s (44100.0);
    s.stage.setParameter (syncModeIndex, static_cast<float> (ArpSyncMode::HostLocked));

    // Each expected tick is within one sample of a multiple of 5512.5, the host's 1/16 grid at 120
    // BPM.
    const int64_t expected[] = { 0, 5512, 11024, 16537, 22049 };

    for (const int64_t blockSize : { 64, 512, 4096 })
    {
        SCOPED_TRACE (blockSize);
        s.stage.setTransport ({}, false); // stop, so the next start fires on its first boundary
        // 22060 samples include the tick near 22049 and end before the next one, near 27562.
        const auto positions = s.tickPositions (22060, blockSize, 120.0, true, &sixteenth, nullptr);

        ASSERT_EQ (positions.size(), std::size (expected));
        for (std::size_t i = 0; i < positions.size(); ++i)
            EXPECT_NEAR (positions[i], expected[i], hostLockedToleranceSamples) << "step " << i;
    }

    s.stage.arpeggiator.process (s.stage.ticks.data, 1);
    EXPECT_EQ (s.stage.arpeggiator.stepSamples, 5512u);
}

TEST (ArpStageTest, SubBlocksOfOneHostBlockContinueTheSameGrid)
{
    Stage whole (44100.0);
    Stage split (44100.0);
    for (auto* s : { &whole, &split })
        s->stage.setParameter (syncModeIndex, static_cast<float> (ArpSyncMode::HostLocked));

    // The host position sits just before the boundary at beat 0.25 (sample 5512.5).
    const auto ppq = 5000.0 * 2.0 / 44100.0;
    whole.setTransport (120.0, ppq, true);
    whole.stage.process (1024, 0, &sixteenth, nullptr);

    split.setTransport (120.0, ppq, true);
    split.stage.process (300, 0, &sixteenth, nullptr);
    std::vector<float> firstPart (split.stage.ticks.data, split.stage.ticks.data + 300);
    split.setTransport (120.0, ppq, true); // the host block's position again; start moves it on
    // The second part passes 300 as its start within the host block, so the stage can carry on the
    // grid from the same host position.
    split.stage.process (724, 300, &sixteenth, nullptr);

    for (int i = 0; i < 300; ++i)
        ASSERT_EQ (firstPart[static_cast<std::size_t> (i)], whole.stage.ticks.data[i]) << "sample " << i;
    for (int i = 0; i < 724; ++i)
        ASSERT_EQ (split.stage.ticks.data[i], whole.stage.ticks.data[300 + i]) << "sample " << 300 + i;

    EXPECT_EQ (whole.stage.ticks.data[512], 1.0f);
}

TEST (ArpStageTest, UnusableHostTempoKeepsThePreviousOne)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    for (const double badTempo : { 0.0, -90.0, nan, inf })
    {
        SCOPED_TRACE (badTempo);
        Stage s (44100.0);
        s.stage.setParameter (syncModeIndex, static_cast<float> (ArpSyncMode::Synced));

        // Never given a tempo: 120 BPM.
        auto positions = s.tickPositions (12000, 512, badTempo, false, &sixteenth, nullptr);
        EXPECT_EQ (intervalsOf (positions), (std::vector<int64_t> { 5512, 5512 }));
        EXPECT_EQ (s.stage.bpm, 120.0);

        // Given 60 BPM once, a bad tempo afterwards keeps 60.
        s.setTransport (60.0, 0.0, false);
        positions = s.tickPositions (23000, 512, badTempo, false, &sixteenth, nullptr);
        EXPECT_EQ (s.stage.arpeggiator.bpm, 60.0);
        EXPECT_EQ (s.stage.clock.bpm, 60.0);

        // Host-locked and playing with that tempo still renders; nothing here may divide by zero.
        s.stage.setParameter (syncModeIndex, static_cast<float> (ArpSyncMode::HostLocked));
        // A NaN beat position together with the bad tempo, so the host-locked path has neither a
        // usable tempo nor a usable position.
        s.setTransport (badTempo, nan, true);
        s.stage.process (512, 0, &sixteenth, nullptr);
        EXPECT_TRUE (std::isfinite (s.stage.clock.beatPosition));
    }
}

TEST (ArpStageTest, StepsAreAtLeastOneSampleLong)
{
    Stage s (44100.0);
    const float tinyMs = 1.0e-6f;
    const float zeroRate = 0.0f;
    // A zero sync rate and a free time far below one sample must still give a step of one sample:
    // a tick on every sample.
    const auto positions = s.tickPositions (8, 8, 120.0, false, &zeroRate, &tinyMs);
    EXPECT_EQ (positions, (std::vector<int64_t> { 0, 1, 2, 3, 4, 5, 6, 7 }));

    // With the stage enabled, the test expects process alone to leave the arpeggiator's step at
    // one sample.
    s.stage.enabled = true;
    s.stage.process (8, 0, &zeroRate, &tinyMs);
    EXPECT_EQ (s.stage.arpeggiator.stepSamples, 1u);
}

TEST (ArpStageTest, ParametersActByRoleAndRebuildOnlyOnChange)
{
    Stage s (44100.0);
    auto& arp = s.stage.arpeggiator;

    NotesState held;
    held.noteOn (60, 100, 0, 0);
    held.noteOn (64, 100, 0, 0);
    // The arpeggiator reads the held notes through this pointer, so held must stay alive for the
    // rest of the test.
    arp.inputNotes = &held;
    arp.buildSequence();
    ASSERT_EQ (arp.steps.size(), 2u);

    // A third key without a rebuild: setting the same pattern again must not rebuild.
    held.noteOn (67, 100, 0, 0);
    // None of these values is expected to rebuild the sequence, so the third key stays out of the
    // steps.
    s.stage.setParameter (playModeIndex, 0.0f);
    s.stage.setParameter (octaveRangeIndex, 0.0f);
    s.stage.setParameter (gateIndex, 80.0f);
    s.stage.setParameter (repeatIndex, 3.0f);
    EXPECT_EQ (arp.steps.size(), 2u);

    s.stage.setParameter (playModeIndex, 3.0f); // Up & Down: C E G E
    EXPECT_EQ (arp.steps.size(), 4u);
    s.stage.setParameter (octaveRangeIndex, 1.0f);
    // With two octaves, Up & Down gives six notes rising and four falling back, ten steps in all.
    EXPECT_EQ (arp.steps.size(), 10u);

    // Gate 0 is 1 % of the step; 100 is the whole step.
    s.stage.setParameter (gateIndex, 0.0f);
    EXPECT_EQ (arp.gate, 0.01);
    s.stage.setParameter (gateIndex, 100.0f);
    EXPECT_EQ (arp.gate, 1.0);

    // Values that select a table entry are clamped into the parameter's range.
    struct ClampCase
    {
        std::size_t index;
        float value;
        int64_t expected;
    };
    // The expected results show the upper limits (pattern 4, octave range 5, repeat 8), the lower
    // limit of 1 for repeat, and rounding of 2.5 to 3.
    const ClampCase clamps[] = { { playModeIndex, 7.6f, 4 },    { playModeIndex, -3.0f, 0 },
                                 { octaveRangeIndex, 9.0f, 5 }, { octaveRangeIndex, -1.0f, 0 },
                                 { repeatIndex, 0.0f, 1 },      { repeatIndex, 20.0f, 8 },
                                 { repeatIndex, 2.5f, 3 } };
    for (const auto& c : clamps)
    {
        SCOPED_TRACE (std::to_string (c.index) + " <- " + std::to_string (c.value));
        s.stage.setParameter (c.index, c.value);
        // Picks which stored field to check, since each index maps to a different arpeggiator
        // member.
        const int64_t stored = c.index == playModeIndex      ? arp.patternIndex
                               : c.index == octaveRangeIndex ? arp.octaveRange
                                                             : arp.repeat;
        EXPECT_EQ (stored, c.expected);
    }

    // Not a number, or an index without a role, changes nothing.
    s.stage.setParameter (gateIndex, std::numeric_limits<float>::quiet_NaN());
    // The NaN is ignored, so the gate keeps the 1.0 from the earlier setting.
    EXPECT_EQ (arp.gate, 1.0);
    s.stage.setParameter (arpStateIndex, 1.0f);
    EXPECT_FALSE (s.stage.enabled);
    EXPECT_EQ (s.stage.syncMode, 0);
}

TEST (ArpStageTest, EventsDoNotDependOnTheBlockSize)
{
    struct Event
    {
        int64_t sample;
        int note;
        int velocity;
        bool operator== (const Event& o) const
        {
            return sample == o.sample && note == o.note && velocity == o.velocity;
        }
    };

    // 1/64 at 120 BPM is 1378 samples: several note-ons and gate ends land in one large block.
    const float sixtyFourth = 1.0f / 64.0f;
    const auto render = [&sixtyFourth] (int64_t blockSize)
    {
        Stage s (44100.0);
        s.stage.setParameter (syncModeIndex, static_cast<float> (ArpSyncMode::Synced));
        s.stage.setParameter (playModeIndex, 3.0f);
        s.stage.setParameter (gateIndex, 50.0f);
        s.stage.setParameter (octaveRangeIndex, 1.0f);
        s.stage.enabled = true;

        NotesState held;
        for (const int note : { 60, 64, 67 })
            held.noteOn (note, 100, 0, 0);
        auto& arp = s.stage.arpeggiator;
        arp.inputNotes = &held;
        arp.buildSequence();
        // Puts the sequence in the same starting state in every render, so only the block size
        // differs between them.
        arp.position = 0;
        arp.repeatCounter = 99;

        std::vector<Event> events;
        constexpr int64_t length = 30 * 1378;
        for (int64_t blockStart = 0; blockStart < length; blockStart += blockSize)
        {
            const auto n = std::min (blockSize, length - blockStart);
            // The transport is stopped at beat 0 for every block, so ticks come from the synced
            // clock alone and not from the host position.
            s.setTransport (120.0, 0.0, false);
            s.stage.process (static_cast<uint64_t> (n), 0, &sixtyFourth, nullptr);
            for (const auto& r : arp.outputNotes.records)
                events.push_back ({ blockStart + r.offset, r.note, r.velocity });
            // Clearing after each block means the next block reports only its own events.
            arp.outputNotes.clearChanged();
        }
        return events;
    };

    const auto reference = render (4096);
    ASSERT_EQ (reference.size(), 2u * 30u); // 30 steps, each with its gate end
    for (const int64_t blockSize : { 32, 512 })
    {
        SCOPED_TRACE (blockSize);
        EXPECT_TRUE (render (blockSize) == reference);
    }
}
