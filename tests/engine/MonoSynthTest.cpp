/*
 * Tests how the monophonic voice turns note records into per-sample pitch, gate, velocity and
 * trigger control buffers. Records are handed over with takeNoteRecords, and the voice writes them
 * into the buffers when processNoteEvents runs for a block. VoiceFixture prepares a voice at 44.1
 * kHz, points it at channel ramps and a constant glide-time buffer, and drives it one block at a
 * time. The helpers reduce a buffer to the few positions where it changes or reads 1, so each
 * expectation compares a short list. The tests cover offsets inside and past a block, releases,
 * note ages, glide, per-channel MPE controllers, out-of-order records, allocation and reset.
 */
#include "engine/MonoSynth.h"
#include "support/AllocationCounter.h"
#include "support/NoteEvents.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
// A MonoSynth that renders no audio and always reports itself active, so the tests see only what
// note processing writes into the control buffers.
class TestVoice : public MonoSynth
{
public:
    void render (float*, uint64_t, uint64_t) override {}
    bool isActive() override { return true; }
};

using vantrel::test::noteEvent;

/** A voice at 44.1 kHz with a constant glide time, driven block by block as the container does. */
struct VoiceFixture
{
    // With the default glide of 0 ms, pitch jumps straight to each note. The voice keeps pointers
    // to this fixture's own channelRamps and glide array, so both must live as long as the voice.
    explicit VoiceFixture (float glideMs = 0.0f)
    {
        voice.prepare (1, sampleRate);
        channelRamps.sampleRate = sampleRate;
        voice.channelRamps = &channelRamps;
        // Every sample of the glide buffer gets the same time, so a glide never changes speed
        // within a block.
        glide.fill (glideMs);
        voice.glideTime = glide.data();
    }

    void block (uint64_t n)
    {
        // Triggers are cleared before each block, so onesOf sees only the triggers of the block
        // just processed and none left over from the one before.
        std::fill_n (voice.control->trigger.data, n, 0.0f);
        voice.processNoteEvents (n);
    }

    // These point into the voice's control buffers, and they hold only the samples of the last
    // block.
    const float* pitch() const { return voice.control->pitch.data; }
    const float* gate() const { return voice.control->gate.buffer.data; }
    const float* velocity() const { return voice.control->velocity.buffer.data; }
    const float* trigger() const { return voice.control->trigger.data; }

    static constexpr double sampleRate = 44100.0;
    TestVoice voice;
    ChannelControlRamps channelRamps;
    std::array<float, maxBlockSamples> glide {};
};

constexpr float pitchTolerance = 1.0e-3f;

/** The samples of a block where a buffer differs from its previous sample (sample 0 compared with before). */
std::vector<uint64_t> changesOf (const float* samples, uint64_t n, float before)
{
    // Example: a gate that reads 0 up to sample 99 and 1 from sample 100, checked with before = 0,
    // gives {100}.
    std::vector<uint64_t> positions;
    for (uint64_t i = 0; i < n; ++i)
    {
        if (samples[i] != before)
            positions.push_back (i);
        // Each sample is compared with the one just before it, not with the block's first value.
        before = samples[i];
    }
    return positions;
}

// Only an exact 1.0 counts, which is the value a trigger sample takes.
std::vector<uint64_t> onesOf (const float* samples, uint64_t n)
{
    std::vector<uint64_t> positions;
    for (uint64_t i = 0; i < n; ++i)
        if (samples[i] == 1.0f)
            positions.push_back (i);
    return positions;
}
} // namespace

TEST (MonoSynthTest, TwoNotesInOneBlockGlideAndTriggerAtTheirOffsets)
{
    // 10 ms at 44100 Hz is 441 samples.
    constexpr float glideMs = 10.0f; // 441 samples
    constexpr float glideSamples = 441.0f;
    VoiceFixture f (glideMs);
    f.voice.takeNoteRecords ({ noteEvent (60, 100, 100, 1) });
    f.voice.takeNoteRecords ({ noteEvent (64, 50, 300, 2) });
    f.block (512);

    // The second note arrives while the first is held, so the gate stays on and changes only once.
    EXPECT_EQ (changesOf (f.gate(), 512, 0.0f), (std::vector<uint64_t> { 100 }));
    EXPECT_EQ (changesOf (f.velocity(), 512, 0.0f), (std::vector<uint64_t> { 100, 300 }));
    EXPECT_FLOAT_EQ (f.velocity()[299], 100.0f / 127.0f);
    EXPECT_FLOAT_EQ (f.velocity()[300], 50.0f / 127.0f);
    EXPECT_EQ (onesOf (f.trigger(), 512), (std::vector<uint64_t> { 100, 300 }));

    // Up to the first note the glide holds its start (note 0); then it heads for 60 at 60/441 per
    // sample, and from 300 it turns toward 64 from the value reached, over a new 441 samples.
    EXPECT_NEAR (f.pitch()[99], 0.0f, pitchTolerance);
    // At the first note's offset the glide has taken no step yet, so pitch still reads the start
    // value 0.
    EXPECT_NEAR (f.pitch()[100], 0.0f, pitchTolerance);
    // 199 steps of 60/441 each give about 27.07.
    EXPECT_NEAR (f.pitch()[299], 199.0f * 60.0f / glideSamples, pitchTolerance);
    // After 200 steps, about 27.21, the second note takes over and glides on from there.
    const float reached = 200.0f * 60.0f / glideSamples;
    EXPECT_NEAR (f.pitch()[300], reached, pitchTolerance);
    // 211 samples from 300 to 511, each a 441st of the way from 27.21 to 64, add about 17.60 and
    // give about 44.81.
    EXPECT_NEAR (f.pitch()[511], reached + 211.0f * (64.0f - reached) / glideSamples, pitchTolerance);
}

TEST (MonoSynthTest, EventsAtOrBeyondTheBlockWaitForTheNextBlock)
{
    struct Case
    {
        std::string name;
        std::vector<int32_t> offsets; // one note each, in order
        uint64_t blockLength;
        std::vector<uint64_t> firstBlockTriggers;
        std::vector<uint64_t> secondBlockTriggers;
    };

    // Each case lists note offsets, the block length, and the trigger positions expected in each
    // of two blocks. For example, 600 in a 512-sample block lands at 600 − 512 = 88 of the next
    // block.
    const std::vector<Case> cases {
        { "an event at 600 in a 512-sample block plays at 88 of the next", { 600 }, 512, {}, { 88 } },
        { "an event at exactly the block length plays at 0 of the next", { 512 }, 512, {}, { 0 } },
        { "later events move with the carried one", { 100, 600, 700 }, 512, { 100 }, { 88, 188 } },
        { "an event at the last sample stays in its block", { 63 }, 64, { 63 }, {} },
        { "a late event in a short block", { 10, 40 }, 32, { 10 }, { 8 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // No glide, so after the last note the pitch is that note exactly.
        VoiceFixture f;
        std::vector<NoteRecord> records;
        for (std::size_t i = 0; i < c.offsets.size(); ++i)
            records.push_back (noteEvent (60 + static_cast<int32_t> (i), 100, c.offsets[i], 1000 + i));
        f.voice.takeNoteRecords (records);

        f.block (c.blockLength);
        EXPECT_EQ (onesOf (f.trigger(), c.blockLength), c.firstBlockTriggers);
        f.block (c.blockLength);
        EXPECT_EQ (onesOf (f.trigger(), c.blockLength), c.secondBlockTriggers);
        // By the end of the second block every carried record has been played.
        EXPECT_TRUE (f.voice.pendingEvents.empty());
        // The last of n notes is 60 + (n − 1), so three offsets leave pitch at 62.
        EXPECT_NEAR (f.pitch()[c.blockLength - 1], 59.0f + static_cast<float> (c.offsets.size()), pitchTolerance);
    }
}

TEST (MonoSynthTest, ReleaseKeepsVelocityAndDropsTheGate)
{
    VoiceFixture f;
    f.voice.takeNoteRecords ({ noteEvent (62, 100, 0, 7) });
    f.block (64);
    EXPECT_EQ (f.gate()[0], 1.0f);
    EXPECT_EQ (f.trigger()[0], 1.0f);

    // A record with velocity 0 is a release of note 62 at offset 20.
    f.voice.takeNoteRecords ({ noteEvent (62, 0, 20, 0) });
    f.block (64);
    EXPECT_EQ (changesOf (f.gate(), 64, 1.0f), (std::vector<uint64_t> { 20 }));
    EXPECT_EQ (f.gate()[63], 0.0f);
    // The release leaves velocity at the note's own 100/127 for the whole block, so a sound's
    // release keeps its level.
    for (uint64_t i = 0; i < 64; ++i)
        ASSERT_FLOAT_EQ (f.velocity()[i], 100.0f / 127.0f) << i;
    EXPECT_TRUE (onesOf (f.trigger(), 64).empty()) << "a release starts no note";
    // The voice's current note keeps velocity 0 as the mark of a release.
    EXPECT_EQ (f.voice.currentNote.velocity, 0);
    EXPECT_NEAR (f.pitch()[63], 62.0f, pitchTolerance);
}

TEST (MonoSynthTest, OnlyANoteOfANewAgeFiresTheTrigger)
{
    VoiceFixture f;
    f.voice.takeNoteRecords ({ noteEvent (60, 100, 0, 5) });
    f.block (32);
    EXPECT_EQ (f.trigger()[0], 1.0f);

    // The same note handed over again (same age) does not restart; the held note of an earlier
    // key (another age) does, with the gate staying on.
    f.voice.takeNoteRecords ({ noteEvent (60, 100, 0, 5) });
    // The same age as the current note (5) counts as no new note: no trigger.
    f.block (32);
    EXPECT_TRUE (onesOf (f.trigger(), 32).empty());

    // Age 3 differs from the current 5, so note 55 triggers at offset 4, even though its age is
    // lower.
    f.voice.takeNoteRecords ({ noteEvent (55, 90, 4, 3) });
    f.block (32);
    EXPECT_EQ (onesOf (f.trigger(), 32), (std::vector<uint64_t> { 4 }));
    // Before is 1 because the gate was on; an empty list means it never dropped.
    EXPECT_EQ (changesOf (f.gate(), 32, 1.0f), std::vector<uint64_t> {});
}

TEST (MonoSynthTest, ZeroGlideJumpsAndAFirstGlideStartsAtNoteZero)
{
    VoiceFixture jump;
    jump.voice.takeNoteRecords ({ noteEvent (72, 100, 10, 1) });
    jump.block (32);
    EXPECT_EQ (jump.pitch()[9], 0.0f);
    EXPECT_EQ (jump.pitch()[10], 72.0f);
    EXPECT_EQ (jump.pitch()[31], 72.0f);

    // 1 ms at 44.1 kHz truncates to 44 samples. Gliding to 44 therefore climbs one semitone per
    // sample, so pitch[22] is 22 and pitch[44] has arrived.
    VoiceFixture slide (1.0f); // 44 samples (44.1 truncated)
    slide.voice.takeNoteRecords ({ noteEvent (44, 100, 0, 1) });
    slide.block (64);
    EXPECT_NEAR (slide.pitch()[0], 0.0f, pitchTolerance);
    EXPECT_NEAR (slide.pitch()[22], 22.0f, pitchTolerance);
    EXPECT_NEAR (slide.pitch()[44], 44.0f, pitchTolerance);
    EXPECT_NEAR (slide.pitch()[63], 44.0f, pitchTolerance);
}

TEST (MonoSynthTest, FollowsTheMpeControllersOfEachEventsChannelFromItsOffset)
{
    VoiceFixture f;
    std::array<float, 16> bends {};
    std::array<float, 16> pressures {};
    std::array<float, 16> slides {};
    // Channel 3 bends up 12 and channel 5 down 12. Only channel 3 gets pressure and slide.
    bends[3] = 12.0f;
    bends[5] = -12.0f;
    pressures[3] = 0.5f;
    slides[3] = 0.25f;
    f.channelRamps.setChannelValues (ChannelControlRamps::Kind::pitchBend, bends.data());
    f.channelRamps.setChannelValues (ChannelControlRamps::Kind::pressure, pressures.data());
    f.channelRamps.setChannelValues (ChannelControlRamps::Kind::slide, slides.data());

    // The block starts on the channel of the newest note; each event then takes its own channel's
    // values from its offset on.
    f.voice.takeNoteRecords ({ noteEvent (60, 100, 100, 1, 3), noteEvent (60, 100, 300, 2, 5) });
    f.block (512);
    // The voice ends on the channel of the newest record, 5.
    EXPECT_EQ (f.voice.channel, 5);
    // Before the first record at 100, the block already follows channel 5, so the bend heads below
    // 0.
    EXPECT_LT (f.voice.noteBend.data[99], 0.0f);
    EXPECT_GT (f.voice.noteBend.data[101], 0.0f);
    EXPECT_GT (f.voice.noteBend.data[299], 0.0f);
    EXPECT_GT (f.voice.pressure.data[299], 0.0f);
    // From offset 300 the channel-5 record takes over again: the bend turns negative, and
    // pressure, which channel 5 lacks, reads 0.
    EXPECT_LT (f.voice.noteBend.data[301], 0.0f);
    EXPECT_EQ (f.voice.pressure.data[301], 0.0f);

    // Past every ramp (12.5, 80 and 24.5 ms) the values hold, and the bend is in the pitch.
    f.voice.takeNoteRecords ({ noteEvent (60, 100, 0, 3, 3) });
    // Eight blocks of 512 samples are 4096 samples, about 93 ms, which is past the longest ramp of
    // 80 ms.
    for (int i = 0; i < 8; ++i)
        f.block (512);
    EXPECT_NEAR (f.voice.noteBend.data[511], 12.0f, 1.0e-4f);
    EXPECT_NEAR (f.voice.pressure.data[511], 0.5f, 1.0e-5f);
    EXPECT_NEAR (f.voice.slide.data[511], 0.25f, 1.0e-5f);
    // Note 60 plus a bend of 12 semitones gives 72.
    EXPECT_NEAR (f.pitch()[511], 72.0f, pitchTolerance);
}

TEST (MonoSynthTest, AControllerAtRestIsCopiedAgainWhereAnotherChannelsEventOverwroteIt)
{
    VoiceFixture f;
    std::array<float, 16> bends {};
    bends[3] = 12.0f;
    bends[5] = -12.0f;
    f.channelRamps.setChannelValues (ChannelControlRamps::Kind::pitchBend, bends.data());
    f.voice.takeNoteRecords ({ noteEvent (60, 100, 0, 1, 5) });
    for (int i = 0; i < 8; ++i)
        f.block (512);
    // After 4096 samples at rest, channel 5's bend has settled at −12.
    ASSERT_NEAR (f.voice.noteBend.data[150], -12.0f, 1.0e-4f);

    // A note on channel 3 takes that channel's bend from its offset on; the newest note, on
    // channel 5, falls in a later block. The voice's channel is 5 again, whose bend held still,
    // and the next block has all of it again.
    f.voice.takeNoteRecords ({ noteEvent (62, 100, 100, 2, 3), noteEvent (64, 100, 1100, 3, 5) });
    f.block (512);
    ASSERT_EQ (f.voice.channel, 5);
    // At 150, the channel-3 record has overwritten the buffer with a rise toward +12.
    EXPECT_GT (f.voice.noteBend.data[150], -11.0f);

    // Nothing new arrives for channel 5, so this block has to restore −12 across every sample.
    f.block (512);
    for (const size_t i : { 0, 150, 511 })
        EXPECT_NEAR (f.voice.noteBend.data[i], -12.0f, 1.0e-4f) << "sample " << i;
}

TEST (MonoSynthTest, OutOfOrderEventsNeverRunBackwards)
{
    VoiceFixture f;
    // The record at 100 comes after the one at 300 in the list, so the voice meets it only once
    // the block has reached 300.
    f.voice.takeNoteRecords ({ noteEvent (60, 100, 300, 1), noteEvent (67, 100, 100, 2) });
    f.block (512);
    // Both records are played at 300, and that position fires one trigger.
    EXPECT_EQ (onesOf (f.trigger(), 512), (std::vector<uint64_t> { 300 }));
    EXPECT_EQ (f.pitch()[299], 0.0f);
    EXPECT_EQ (f.pitch()[300], 67.0f) << "the late event plays where the block has got to";
}

TEST (MonoSynthTest, BlocksAllocateNothingAndResetClearsTheControls)
{
    VoiceFixture f (5.0f);
    std::vector<NoteRecord> records;
    for (int32_t i = 0; i < 8; ++i)
        records.push_back (noteEvent (40 + i, 100, i * 700, 10 + static_cast<uint64_t> (i)));

    {
        // Handing over the records and every block inside this scope must not touch the heap.
        vantrel::test::AllocationCounter allocations;
        f.voice.takeNoteRecords (records);
        for (int i = 0; i < 4; ++i)
            f.block (maxBlockSamples);
        EXPECT_EQ (allocations.count(), 0u);
    }

    // A record far past the block is still pending when reset is called, so the expectations below
    // show that reset drops it.
    f.voice.takeNoteRecords ({ noteEvent (50, 100, 9000, 99) });
    f.voice.reset();
    EXPECT_TRUE (f.voice.pendingEvents.empty());
    EXPECT_EQ (f.voice.currentNote.velocity, 0);
    EXPECT_EQ (f.voice.control->gate.current, 0.0f);
    EXPECT_EQ (f.pitch()[0], 0.0f);
    EXPECT_EQ (f.gate()[maxBlockSamples - 1], 0.0f);
}
