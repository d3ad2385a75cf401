/*
 * Drives a PolySynth of generic voices that render nothing, to check how held notes and event
 * lists reach each voice's pending events and control buffers, and how pitch bend and the mod
 * wheel ramp. Each test hands a notes object to assignNotes and then calls process.
 * TestContainer's process renders the mod wheel, then the bend, then the voice notes. The tests
 * read voice 0's pendingEvents, currentNote and the control trigger, gate and pitch buffers, or
 * the container's pitchMod and modWheelOut. The fixture prepares one voice at 44.1 kHz, and
 * playArpeggio builds its own container so that different block sizes can be compared from the
 * same start.
 */
#include "engine/PolySynth.h"

#include "dsp/ArpPattern.h"
#include "engine/ArpStage.h"
#include "engine/ModulationSlot.h"
#include "engine/MonoSynth.h"
#include "engine/NotesState.h"
#include "engine/NotesStateArpeggiatorOut.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{

constexpr float rampTolerance = 1.0e-4f;
constexpr double sampleRate = 44100.0;

/** The generic voice with the container's view of its modulation slots; it renders nothing. */
class TestVoice : public MonoSynth
{
public:
    void render (float*, uint64_t, uint64_t) override {}

    bool isActive() override
    {
        // A voice counts as active while its note has a velocity, while events wait, or while its
        // gate is open at the first sample.
        return currentNote.velocity > 0 || ! pendingEvents.empty() || control->gate.buffer.data[0] > 0.0f;
    }

    // Records the flag at the time of the call, so a test can see that the container passed its
    // setting on to each voice.
    void applyRetrigger() override { appliedRetrigger = retrigger; }

    // The six slots setControllerSlotDestination writes to. Indices outside 0..5 must leave them
    // untouched.
    std::array<ModulationSlot, 6> controllerSlots;
    bool appliedRetrigger = false;
};

class TestContainer : public PolySynth<TestVoice>
{
public:
    using PolySynth::PolySynth;

    void process (uint64_t n) override
    {
        renderModWheel (n);
        renderPitchBend (n);
        // The bend is rendered before the voice notes, and the voice pitch checks expect it to
        // include the bend, as in 60 + 6 = 66.
        processVoiceNotes (n);
    }
};

class PolySynthTest : public testing::Test
{
protected:
    // Prepares the fixture container at 44.1 kHz before any test body runs.
    PolySynthTest() { container.prepare (1, sampleRate); }

    TestVoice& voice() { return *container.voices[0]; }

    /** The events voice 0 queued at this assignment: note numbers, a release as its negative. */
    std::vector<int32_t> assign (NotesState& notes)
    {
        // Clearing first means the result holds only what this one assignment queued.
        auto& pending = voice().pendingEvents;
        pending.clear();
        container.assignNotes (notes);
        std::vector<int32_t> result;
        for (const auto& record : pending)
            result.push_back (record.velocity > 0 ? record.note : -record.note);
        return result;
    }

    /** Renders `total` samples in blocks of blockLength and returns pitchMod over all of them. */
    std::vector<float> renderPitchMod (uint64_t total, uint64_t blockLength)
    {
        std::vector<float> out;
        for (uint64_t done = 0; done < total; done += blockLength)
        {
            container.process (blockLength);
            // pitchMod is reused by every block, so each block is copied out before the next one
            // overwrites it.
            out.insert (out.end(), container.pitchMod.data, container.pitchMod.data + blockLength);
        }
        return out;
    }

    ParameterBufferList buffers;
    // Declared after buffers, so the buffer list exists before the container is constructed with a
    // pointer to it.
    TestContainer container { 1, &buffers };
};

using Notes = std::vector<int32_t>; // note numbers; a release record as its negative note

TEST_F (PolySynthTest, NewestHeldKeyPlaysAndReleasingItReturnsToTheOlderKey)
{
    NotesState notes;
    notes.noteOn (60, 100, 0, 0);
    const auto ageOf60 = notes.records.back().age;
    notes.noteOn (64, 90, 0, 0);
    EXPECT_EQ (assign (notes), Notes { 64 });
    // Assigning clears the notes object's changed flag.
    EXPECT_FALSE (notes.changed);

    // Legato return: the older key's own record, with its age, so the voice retriggers it.
    notes.noteOff (64, false);
    // Releasing 64 while 60 is held plays 60 again from its own record, which keeps 60's age and
    // its velocity of 100.
    EXPECT_EQ (assign (notes), Notes { 60 });
    EXPECT_EQ (voice().currentNote.age, ageOf60);
    EXPECT_EQ (voice().currentNote.velocity, 100);

    notes.noteOff (60, false);
    EXPECT_EQ (assign (notes), Notes { -60 });
    // Releasing the last key queues a release of 60 and resets the voice's note age to 0.
    EXPECT_EQ (voice().currentNote.age, 0u);
}

TEST_F (PolySynthTest, LegatoReturnRetriggersAndGlidesWithTheGateHeld)
{
    constexpr uint64_t n = 512;
    // 5 ms at 44.1 kHz is 220.5 samples.
    const std::vector<float> glideMs (maxBlockSamples, 5.0f); // 220 samples at 44.1 kHz
    container.glideTimeBuffer = glideMs.data();

    NotesState notes;
    notes.noteOn (60, 100, 0, 0);
    notes.noteOn (64, 100, 0, 0);
    container.assignNotes (notes);
    container.process (n);
    // A second block ensures the glide to 64 has ended and the pitch rests at 64.
    container.process (n);
    const auto& control = *voice().control;
    ASSERT_FLOAT_EQ (control.pitch.data[n - 1], 64.0f);

    notes.noteOff (64, false);
    container.assignNotes (notes);
    container.process (n);
    EXPECT_EQ (control.trigger.data[0], 1.0f);
    EXPECT_EQ (control.gate.buffer.data[0], 1.0f);
    EXPECT_EQ (control.gate.buffer.data[n - 1], 1.0f);
    // Sample 100 lies inside the 220-sample glide back to 60.
    EXPECT_GT (control.pitch.data[100], 60.0f);
    EXPECT_LT (control.pitch.data[100], 64.0f);
    EXPECT_FLOAT_EQ (control.pitch.data[n - 1], 60.0f);

    notes.noteOff (60, false);
    container.assignNotes (notes);
    container.process (n);
    // After the last release there is no new start, the gate is shut and the pitch stays at the
    // last note.
    EXPECT_EQ (control.trigger.data[0], 0.0f);
    EXPECT_EQ (control.gate.buffer.data[0], 0.0f);
    EXPECT_FLOAT_EQ (control.pitch.data[n - 1], 60.0f);
}
TEST_F (PolySynthTest, ReleaseRecordCarriesTheLastKeysChannel)
{
    NotesState notes;
    notes.noteOn (67, 100, 5, 0);
    assign (notes);
    notes.noteOff (67, false);
    assign (notes);

    const auto& release = voice().pendingEvents;
    ASSERT_EQ (release.size(), 1u);
    EXPECT_EQ (release[0].note, 67);
    EXPECT_EQ (release[0].velocity, 0);
    // The release keeps the channel of the key that was let go.
    EXPECT_EQ (release[0].channel, 5);
    EXPECT_EQ (release[0].offset, 0);
}
TEST_F (PolySynthTest, PedalHeldKeysReachTheVoiceOnlyWhenThePedalLifts)
{
    NotesState notes;
    notes.setSustain (true);
    notes.noteOn (60, 100, 0, 0);
    notes.noteOn (64, 100, 0, 0);
    // Only the newest held key reaches the single voice.
    EXPECT_EQ (assign (notes), Notes { 64 });

    notes.noteOff (64, false);
    notes.noteOff (60, false);
    // Under the pedal, key releases queue nothing.
    EXPECT_EQ (assign (notes), Notes {});

    notes.setSustain (false);
    // Lifting the pedal releases the note that sounds, which is 64.
    EXPECT_EQ (assign (notes), Notes { -64 });
}

TEST_F (PolySynthTest, UnchangedNotesAssignNothing)
{
    NotesState notes;
    notes.noteOn (60, 100, 0, 0);
    assign (notes);
    // A second assignment with no change in between queues no events.
    EXPECT_EQ (assign (notes), Notes {});
}
TEST_F (PolySynthTest, EveryEventOfAnEventListReachesTheVoiceInOrder)
{
    NotesStateArpeggiatorOut events;
    events.noteOn (60, 100, 0, 0);
    NoteRecord release;
    // A record with only note and offset set, and pushed directly, is read as a release. Because
    // pushing by hand leaves the changed flag alone, it is set explicitly below.
    release.note = 60;
    release.offset = 100;
    events.records.push_back (release);
    events.changed = true;
    events.noteOn (64, 100, 0, 200);
    events.noteOn (60, 100, 0, 400);

    EXPECT_EQ (assign (events), (Notes { 60, -60, 64, 60 }));
    EXPECT_EQ (voice().pendingEvents[1].offset, 100);
    EXPECT_EQ (voice().pendingEvents[3].offset, 400);
    // Assigning an event list consumes its records.
    EXPECT_TRUE (events.records.empty());

    // Every event plays at its own sample: two note starts and the gate off between them.
    container.process (512);
    const auto& control = *voice().control;
    EXPECT_EQ (control.trigger.data[0], 1.0f);
    // Sample 150 falls between the release at sample 100 and the start at sample 200.
    EXPECT_EQ (control.gate.buffer.data[150], 0.0f);
    EXPECT_EQ (control.trigger.data[200], 1.0f);
    EXPECT_EQ (control.trigger.data[400], 1.0f);
    EXPECT_FLOAT_EQ (control.pitch.data[300], 64.0f);
    EXPECT_FLOAT_EQ (control.pitch.data[511], 60.0f);

    // An event list that ends empty sends no release of its own.
    events.changed = true;
    EXPECT_EQ (assign (events), Notes {});
}

TEST_F (PolySynthTest, ANoteStartLeavesNoTriggerForALaterBlock)
{
    // The start lies beyond the short block that follows, which clears only its own samples' worth
    // unless the container knows how far the trigger was written.
    NotesStateArpeggiatorOut events;
    events.noteOn (60, 100, 0, 400);
    assign (events);
    container.process (512);
    const auto& control = *voice().control;
    ASSERT_EQ (control.trigger.data[400], 1.0f);

    // First a block shorter than the start offset of 400, then a full block. Neither may show the
    // earlier trigger.
    for (const uint64_t n : { uint64_t { 8 }, uint64_t { 512 } })
    {
        container.process (n);
        for (uint64_t i = 0; i < n; ++i)
            ASSERT_EQ (control.trigger.data[i], 0.0f) << n << " samples, at " << i;
    }
}

/** Where the voice's notes start and end over a whole run, sample by sample. */
struct NoteTimeline
{
    // The samples, counted from the start of the run, at which the trigger fired, with the pitch
    // at each.
    std::vector<uint64_t> starts;
    std::vector<float> startPitches;
    // The samples at which the gate fell from open to zero.
    std::vector<uint64_t> ends;

    bool operator== (const NoteTimeline& other) const
    {
        return starts == other.starts && startPitches == other.startPitches && ends == other.ends;
    }
};

/** An arpeggio of three held keys played into the container in blocks of blockLength. */
NoteTimeline playArpeggio (uint64_t blockLength)
{
    constexpr uint64_t totalSamples = 16384;
    // 50 ms at 44.1 kHz is 2205 samples.
    const std::vector<float> freeRateMs (maxBlockSamples, 50.0f); // 2205 samples a step, gate 50 %

    ArpStage stage (QuorinDSP::makeOrlanArpPatternList());
    stage.prepare (sampleRate);
    stage.enabled = true;

    NotesState keys;
    for (int note : { 60, 64, 67 })
        keys.noteOn (note, 100, 0, 0);
    stage.arpeggiator.inputNotes = &keys;
    stage.arpeggiator.buildSequence();
    stage.arpeggiator.repeatCounter = 99; // the first tick plays the first step, as after a silence

    ParameterBufferList buffers;
    TestContainer container { 1, &buffers };
    container.prepare (1, sampleRate);
    const auto& control = *container.voices[0]->control;

    NoteTimeline timeline;
    float previousGate = 0.0f;
    for (uint64_t start = 0; start < totalSamples; start += blockLength)
    {
        // For each block, the arpeggiator runs first and its output notes are assigned to the
        // container before the container renders that block.
        stage.process (blockLength, 0, nullptr, freeRateMs.data());
        container.assignNotes (stage.arpeggiator.outputNotes);
        container.process (blockLength);

        for (uint64_t i = 0; i < blockLength; ++i)
        {
            if (control.trigger.data[i] > 0.0f)
            {
                timeline.starts.push_back (start + i);
                timeline.startPitches.push_back (control.pitch.data[i]);
            }
            // previousGate carries across blocks, so a gate that closes on a block's first sample
            // still counts as an end.
            if (previousGate > 0.0f && control.gate.buffer.data[i] == 0.0f)
                timeline.ends.push_back (start + i);
            // The gate sample just read becomes the one the next sample is compared against, in
            // this block or the next.
            previousGate = control.gate.buffer.data[i];
        }
    }
    return timeline;
}

TEST_F (PolySynthTest, ArpeggioPlaysTheSameWhateverTheBlockSize)
{
    const auto reference = playArpeggio (maxBlockSamples);
    constexpr uint64_t stepSamples = 2205;
    // Steps start at 0, 2205, 4410 and so on, and eight of them fit in the 16384-sample run.
    ASSERT_EQ (reference.starts.size(), 8u); // every step from sample 0 on
    for (uint64_t k = 0; k < reference.starts.size(); ++k)
        EXPECT_EQ (reference.starts[k], k * stepSamples);
    EXPECT_EQ (reference.ends[0], 1102u); // half a step, counting the start sample as the first
    EXPECT_EQ (reference.startPitches[0], 60.0f);
    EXPECT_EQ (reference.startPitches[1], 64.0f);
    EXPECT_EQ (reference.startPitches[2], 67.0f);

    for (uint64_t blockLength : { 32u, 512u })
    {
        SCOPED_TRACE (blockLength);
        // Smaller blocks must yield the same starts, pitches and ends to the sample.
        EXPECT_TRUE (playArpeggio (blockLength) == reference);
    }
}

TEST_F (PolySynthTest, SoundingVoiceBecomesTheDisplayedVoice)
{
    TestContainer twoVoices { 2, &buffers };
    EXPECT_EQ (twoVoices.voices[1]->voiceIndex, 1u);
    // Given any starting value, assigning a note makes the sounding voice, index 0, the current
    // voice.
    buffers.currentVoice = 7;

    NotesState notes;
    notes.noteOn (60, 100, 0, 0);
    twoVoices.assignNotes (notes);
    EXPECT_EQ (buffers.currentVoice, 0u);
}

TEST_F (PolySynthTest, BendReachesItsRangeAfter45Milliseconds)
{
    constexpr uint64_t rampSamples = 1984; // floor(44100 × 0.045)
    container.bendRange = 12.0f;
    // The bend target is a fraction of bendRange, so a target of 1.0 with a range of 12 gives 12
    // semitones.
    container.bendRamp->postTarget (0.5f);
    container.bendRamp->postTarget (1.0f); // posted twice before the block: one ramp to the last value

    const auto pitchMod = renderPitchMod (2048, 64);
    EXPECT_NEAR (pitchMod[0], 0.0f, rampTolerance);
    // Halfway through, at sample 992, the ramp is at half of 12.
    EXPECT_NEAR (pitchMod[rampSamples / 2], 6.0f, rampTolerance);
    EXPECT_LT (pitchMod[rampSamples - 1], 12.0f);
    EXPECT_FLOAT_EQ (pitchMod[rampSamples], 12.0f);
    EXPECT_FLOAT_EQ (pitchMod.back(), 12.0f);
}

TEST_F (PolySynthTest, TheBendReachesEverySpanBetweenNoteEventsOnce)
{
    container.bendRange = 12.0f;
    container.bendRamp->postTarget (0.5f);
    container.process (2048); // the bend arrives at 6 semitones before any note sounds

    NotesStateArpeggiatorOut events;
    events.noteOn (60, 100, 0, 0);
    events.noteOn (64, 100, 0, 200);
    assign (events);
    container.process (512);

    const float* pitch = voice().control->pitch.data;
    // The bend is 0.5 × 12 = 6, so note 60 sounds at 66 and note 64 at 70, each from its own
    // start.
    for (const uint64_t i : { 0, 199, 200, 511 })
        EXPECT_FLOAT_EQ (pitch[i], i < 200 ? 66.0f : 70.0f) << "sample " << i;
}

TEST_F (PolySynthTest, BendRampLengthFollowsTheSampleRate)
{
    container.prepare (1, 96000.0);
    // With the bend range left unset, a full downward bend ends at -2.
    container.bendRamp->postTarget (-1.0f);
    const auto pitchMod = renderPitchMod (4352, 64);
    EXPECT_GT (pitchMod[4319], -2.0f); // floor(96000 × 0.045) = 4320
    EXPECT_FLOAT_EQ (pitchMod[4320], -2.0f);
}

TEST_F (PolySynthTest, ModWheelRampsOver20Milliseconds)
{
    container.modWheelRamp->postTarget (1.0f);
    std::vector<float> out;
    for (int block = 0; block < 16; ++block)
    {
        container.process (64);
        out.insert (out.end(), container.modWheelOut, container.modWheelOut + 64);
    }
    EXPECT_LT (out[881], 1.0f); // floor(44100 × 0.02) = 882
    EXPECT_FLOAT_EQ (out[882], 1.0f);
}

TEST_F (PolySynthTest, TheModWheelRestsOnlyWhileItsRampHoldsStillAtZero)
{
    // Blocks of 64: at rest at 0, then moving to 1 over 882 samples, then resting at 1, then back
    // to 0; a block that says it rests holds 0 in every sample.
    const float targets[] = { 0.0f, 1.0f, 0.0f };
    std::vector<bool> rests;
    for (const float target : targets)
    {
        container.modWheelRamp->postTarget (target);
        for (int block = 0; block < 16; ++block)
        {
            container.process (64);
            rests.push_back (container.modWheelRests);
            for (uint64_t i = 0; container.modWheelRests && i < 64; ++i)
                ASSERT_EQ (container.modWheelOut[i], 0.0f) << "block " << rests.size() - 1 << ", sample " << i;
        }
    }
    // Blocks 0-15 rest at 0, and blocks 16-31 move to 1 and then hold at 1, which is not rest. The
    // ramp back to 0 starts at block 32 and ends 882 samples later, inside block 45 (samples
    // 832-895), so rest returns from block 46 on.
    for (size_t block = 0; block < rests.size(); ++block)
        EXPECT_EQ (rests[block], block < 16 || block >= 32 + 14) << "block " << block;
}

TEST_F (PolySynthTest, VoicePitchGetsTheCommonOffset)
{
    NotesState notes;
    notes.noteOn (60, 100, 0, 0);
    container.assignNotes (notes);
    container.bendRange = 2.0f;
    container.bendRamp->postTarget (1.0f);
    renderPitchMod (2048, 512);

    EXPECT_FLOAT_EQ (voice().control->pitch.data[511], 62.0f);
}

TEST_F (PolySynthTest, SettingsReachEveryVoice)
{
    TestContainer twoVoices { 2, &buffers };
    twoVoices.retrigger = true;
    twoVoices.applyRetrigger();
    twoVoices.setControllerSlotDestination (4, 17);
    // Slot indices 6 and -1 fall outside the six slots and change nothing, so slot 5 keeps 0.
    twoVoices.setControllerSlotDestination (6, 3);  // no such slot
    twoVoices.setControllerSlotDestination (-1, 3); // no such slot

    for (const auto& v : twoVoices.voices)
    {
        EXPECT_TRUE (v->retrigger);
        EXPECT_TRUE (v->appliedRetrigger);
        EXPECT_EQ (v->controllerSlots[4].destinationIndex, 17);
        EXPECT_EQ (v->controllerSlots[5].destinationIndex, 0);
        EXPECT_EQ (v->channelRamps, nullptr); // until prepared
    }
    twoVoices.prepare (1, 48000.0);
    // After prepare, every voice points at the container's one shared channel ramps object, set to
    // the new sample rate.
    EXPECT_EQ (twoVoices.voices[1]->channelRamps, twoVoices.channelRamps.get());
    EXPECT_EQ (twoVoices.channelRamps->sampleRate, 48000.0);
}

TEST_F (PolySynthTest, AssigningAndProcessingAllocateNothing)
{
    NotesState notes;
    NotesStateArpeggiatorOut events;

    // notes and events are constructed before the counter, so only what follows from here is
    // counted.
    vantrel::test::AllocationCounter counter;
    notes.noteOn (60, 100, 0, 0);
    notes.noteOn (64, 100, 0, 0);
    container.assignNotes (notes);
    notes.noteOff (64, false);
    container.assignNotes (notes);
    events.noteOn (60, 100, 0, 10);
    container.assignNotes (events);
    container.bendRamp->postTarget (0.3f);
    container.modWheelRamp->postTarget (0.3f);
    container.process (maxBlockSamples);
    EXPECT_EQ (counter.count(), 0u);
    // A trigger at sample 10 shows the event-list note was actually played during the counted
    // block.
    EXPECT_EQ (voice().control->trigger.data[10], 1.0f);
}
} // namespace
