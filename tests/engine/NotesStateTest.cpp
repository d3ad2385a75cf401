/*
 * Tests NotesState, the bookkeeping of keys behind the voice: note-on records kept in arrival
 * order, a set of held keys, the sustain pedal, a changed flag, and the note and channel
 * remembered when records go. Step and apply replay a script of key and pedal actions against a
 * fresh state. The table test then checks the records, their released flags, the held keys and the
 * flags that the last step leaves. The remaining tests cover repeated notes, offsets and their
 * clamp, key tracking, ages shared across instances, copying, and the fixed record capacity.
 */
#include "engine/NotesState.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Lists the notes of the records in their stored order, oldest first.
std::vector<int32_t> notesOf (const NotesState& state)
{
    std::vector<int32_t> notes;
    for (const auto& r : state.records)
        notes.push_back (r.note);
    return notes;
}

struct Step
{
    enum class Kind
    {
        on,
        off,
        forcedOff,
        pedalDown,
        pedalUp
    };

    Kind kind;
    int32_t note = 0;
    int32_t channel = 0;
};

// Channel defaults to 0. apply plays every note-on at velocity 100 and offset 0.
constexpr auto on (int32_t note, int32_t channel = 0) { return Step { Step::Kind::on, note, channel }; }
constexpr auto off (int32_t note) { return Step { Step::Kind::off, note }; }
constexpr auto forcedOff (int32_t note) { return Step { Step::Kind::forcedOff, note }; }
constexpr Step pedalDown { Step::Kind::pedalDown };
constexpr Step pedalUp { Step::Kind::pedalUp };

void apply (NotesState& state, const Step& step)
{
    switch (step.kind)
    {
        case Step::Kind::on:
            state.noteOn (step.note, 100, step.channel, 0);
            break;
        case Step::Kind::off:
            // The second argument is false for an ordinary key release and true for a forced one,
            // which ignores the pedal.
            state.noteOff (step.note, false);
            break;
        case Step::Kind::forcedOff:
            state.noteOff (step.note, true);
            break;
        case Step::Kind::pedalDown:
            state.setSustain (true);
            break;
        case Step::Kind::pedalUp:
            state.setSustain (false);
            break;
    }
}

// One script with what it must leave. heldNotes and released follow the record order, one entry
// per record.
struct PedalCase
{
    std::string name;
    std::vector<Step> steps;
    std::vector<int32_t> heldNotes;
    std::vector<bool> released;
    /** `changed` is cleared before the last step; this is what the last step leaves. */
    bool changedByLastStep;
    // In this table, lastNote and lastChannel take a removed note's values only in the cases that
    // leave no record. Every other case expects 60 and 0.
    int32_t lastNote;
    int32_t lastChannel;
};
} // namespace

TEST (NotesStateTest, PedalAndKeySequences)
{
    const std::vector<PedalCase> cases {
        { "key up under the pedal keeps a released record and reports no change",
          { on (62), pedalDown, off (62) },
          { 62 },
          { true },
          false,
          60,
          0 },
        { "pedal up drops the held record and remembers the last note and channel",
          { on (62, 5), pedalDown, off (62), pedalUp },
          {},
          {},
          true,
          62,
          5 },
        { "a key pressed again under the pedal survives the pedal release",
          { on (62), pedalDown, off (62), on (62), pedalUp },
          { 62 },
          { false },
          false,
          60,
          0 },
        { "pedal up releases the held notes in record order",
          { on (50), on (52), pedalDown, off (50), off (52), pedalUp },
          {},
          {},
          true,
          52,
          0 },
        { "pedal up keeps keys that are still down",
          { on (50), on (52), on (55), pedalDown, off (52), pedalUp },
          { 50, 55 },
          { false, false },
          true,
          60,
          0 },
        { "a forced note-off ignores the pedal", { on (62, 3), pedalDown, forcedOff (62) }, {}, {}, true, 62, 3 },
        { "a note-off for a key not held still reports a change",
          { on (62), off (70) },
          { 62 },
          { false },
          true,
          60,
          0 },
        { "releasing the newest key returns to the one held before",
          { on (60), on (64), off (64) },
          { 60 },
          { false },
          true,
          60,
          0 },
        { "pedal down and up with nothing released changes nothing",
          { on (62), pedalDown, pedalUp },
          { 62 },
          { false },
          false,
          60,
          0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NotesState state;

        for (std::size_t i = 0; i < c.steps.size(); ++i)
        {
            // Clearing just before the last step makes changed report that step alone.
            if (i + 1 == c.steps.size())
                state.clearChanged();

            apply (state, c.steps[i]);
        }

        EXPECT_EQ (notesOf (state), c.heldNotes);
        ASSERT_EQ (state.records.size(), c.released.size());
        for (std::size_t i = 0; i < c.released.size(); ++i)
            EXPECT_EQ (state.records[i].released, c.released[i]) << "record " << i;

        // heldKeys must hold exactly the notes of the records, including a record released under
        // the pedal.
        EXPECT_EQ (state.heldKeys.size(), c.heldNotes.size());
        for (auto note : c.heldNotes)
            EXPECT_EQ (state.heldKeys.count (note), 1u) << "key " << note;

        EXPECT_EQ (state.changed, c.changedByLastStep);
        EXPECT_EQ (state.lastNote, c.lastNote);
        EXPECT_EQ (state.lastChannel, c.lastChannel);
    }
}

TEST (NotesStateTest, RepeatedNoteLeavesOnlyTheNewerRecord)
{
    NotesState state;
    state.noteOn (60, 90, 0, 0);
    const auto firstAge = state.records.front().age;
    state.noteOn (64, 80, 1, 0);
    // Playing 60 again drops its older record and appends a new one with the new velocity and
    // channel, so the order becomes 64, 60.
    state.noteOn (60, 100, 2, 0);

    ASSERT_EQ (notesOf (state), (std::vector<int32_t> { 64, 60 }));
    const auto& newer = state.records.back();
    EXPECT_EQ (newer.velocity, 100);
    EXPECT_EQ (newer.channel, 2);
    EXPECT_GT (newer.age, state.records.front().age);
    // Ages grow with every note-on: the 64 record is newer than the first 60.
    EXPECT_GT (state.records.front().age, firstAge);
}

TEST (NotesStateTest, OffsetsSeparateRecordsOfOneNoteAndAreClamped)
{
    NotesState state;
    state.noteOn (60, 100, 0, 100);
    state.noteOn (60, 90, 0, 300);
    state.noteOn (64, 80, 0, 100);

    // Same note at another offset is another event; the same note at the same offset replaces it.
    ASSERT_EQ (state.records.size(), 3u);
    EXPECT_EQ (state.records[0].offset, 100);
    EXPECT_EQ (state.records[1].offset, 300);

    // 60 again at offset 100 replaces the record at that offset. The old one goes from the front
    // and the new one is appended, leaving 60@300, 64, 60@100.
    state.noteOn (60, 70, 0, 100);
    ASSERT_EQ (notesOf (state), (std::vector<int32_t> { 60, 64, 60 }));
    EXPECT_EQ (state.records[0].offset, 300);
    EXPECT_EQ (state.records[2].offset, 100);
    EXPECT_EQ (state.records[2].velocity, 70);

    state.noteOn (70, 100, 0, -5);
    state.noteOn (71, 100, 0, 9000);
    // Offset −5 is clamped to 0 and 9000 to maxOffset.
    EXPECT_EQ (state.records[3].offset, 0);
    EXPECT_EQ (state.records[4].offset, NotesState::maxOffset);
}

TEST (NotesStateTest, RecordCarriesKeyTrackAndArrivalFields)
{
    constexpr float keyTrackTolerance = 1.0e-6f;
    NotesState state;
    state.noteOn (120, 127, 15, 0);
    state.noteOn (0, 1, 0, 0);
    state.noteOn (90, 64, 4, 0);

    // The expected values fit (note − 60) / 60: 120 gives 1, 0 gives −1 and 90 gives 0.5.
    EXPECT_NEAR (state.records[0].keyTrack, 1.0f, keyTrackTolerance);
    EXPECT_NEAR (state.records[1].keyTrack, -1.0f, keyTrackTolerance);
    EXPECT_NEAR (state.records[2].keyTrack, 0.5f, keyTrackTolerance);
    EXPECT_EQ (state.records[0].channel, 15);
    EXPECT_EQ (state.records[2].velocity, 64);
    EXPECT_FALSE (state.records[2].released);
    EXPECT_TRUE (state.changed);
}

TEST (NotesStateTest, AgesIncreaseAcrossNoteStates)
{
    NotesState a;
    NotesState b;
    a.noteOn (60, 100, 0, 0);
    b.noteOn (60, 100, 0, 0);
    a.noteOn (62, 100, 0, 0);

    // Ages come from one counter shared by every NotesState: b's note, played second, is newer
    // than a's first, and a's second is newer still.
    EXPECT_GT (b.records[0].age, a.records[0].age);
    EXPECT_GT (a.records[1].age, b.records[0].age);
    EXPECT_GE (a.records[0].age, 1u);
}

TEST (NotesStateTest, ACopyKeepsTheRecordsAndNeverAllocatesOnNoteOn)
{
    NotesState original;
    original.noteOn (60, 100, 0, 0);
    original.setSustain (true);

    NotesState copy (original);
    EXPECT_EQ (notesOf (copy), (std::vector<int32_t> { 60 }));
    EXPECT_TRUE (copy.sustain);

    vantrel::test::AllocationCounter allocations;
    for (int32_t note = 0; note < 128; ++note)
        copy.noteOn (note, 100, 0, 0);
    copy.noteOff (60, false);
    copy.setSustain (false);
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (copy.records.size(), 127u);
}

TEST (NotesStateTest, NoteOnsBeyondTheReservedCapacityAreDropped)
{
    NotesState state;
    const auto capacity = static_cast<int32_t> (NotesState::maxRecords);

    // Ten more note-ons than the capacity allows: the extras are ignored rather than growing the
    // list.
    for (int32_t i = 0; i < capacity + 10; ++i)
        state.noteOn (i, 100, 0, 0);

    EXPECT_EQ (state.records.size(), NotesState::maxRecords);
    EXPECT_EQ (state.records.capacity(), NotesState::maxRecords);
    EXPECT_EQ (state.heldKeys.size(), NotesState::maxRecords);
    // The last record kept is the last note that fitted, capacity − 1.
    EXPECT_EQ (state.records.back().note, capacity - 1);
}
