/*
 * Tests the arpeggiator by giving it sets of held notes and tick buffers, then reading back the
 * note records it emits. Rig connects an Arpeggiator to a NotesState, builds its sequence and
 * resets its position the way the kernel does. playTicks sends one tick per call and groups the
 * notes each tick starts; play also checks that each tick starts exactly one note. A parameterised
 * table checks step orders, options, octave copies and repeats over two passes. Further tests
 * cover chord mode, random patterns, rebuilding while playing, gate timing, retriggering,
 * releases, clamping, and building and playing without allocation. buildSequence must run after
 * every change to the held notes or settings, because process reads only the steps already built.
 */
#include "engine/Arpeggiator.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

using QuorinDSP::Arpeggiator;
using QuorinDSP::ArpPattern;
namespace patterns = QuorinDSP::kArpPatterns;

namespace
{
// MIDI note numbers for the option and octave cases. Only their pitch order and their copies 12
// semitones up matter to the expectations.
constexpr int C4 = 60, E4 = 64, G4 = 67, B4 = 71, D5 = 74;
// The gate tests derive step lengths from this rate: 125 ms at 44100 Hz is 5512.5 samples, kept as
// 5512.
constexpr double sampleRate = 44100.0;

/** Held keys in the order they were played. */
NotesState holding (std::initializer_list<int> playedOrder)
{
    // The NotesState is returned by value, so each test owns its held set and may change it later.
    NotesState held;
    for (const auto note : playedOrder)
        held.noteOn (note, 100, 0, 0);
    // Called after the note-ons so the set handed to the arpeggiator starts settled. The same call
    // empties outputNotes between ticks further down.
    held.clearChanged();
    return held;
}

/** An arpeggiator on one pattern, reading `held`, restarted as the kernel restarts it. */
struct Rig
{
    // The pattern list holds only `pattern`, so the one pattern in the list is what gets built.
    Rig (const ArpPattern& pattern, const NotesState& held)
        : arp ({ pattern })
    {
        arp.prepare (1, sampleRate);
        // A fixed seed makes the random patterns draw the same notes on every run.
        arp.seedRandom (7);
        // The arpeggiator keeps only a pointer, so `held` must outlive the Rig. The tests that add
        // or release keys after construction depend on this.
        arp.inputNotes = &held;
        // Builds once here. Tests that change octaveRange, repeat, reverse, thereAndBack or
        // chordMode must call buildSequence again before playing.
        arp.buildSequence();
        // Set as the kernel sets them on a restart. Every expected sequence below starts at the
        // first step and plays its full count of repeats there.
        arp.position = 0;
        arp.repeatCounter = 99;
    }

    /** Sends one tick per step and returns the notes started, one group per tick (a chord has several). */
    std::vector<std::vector<int>> playTicks (int numTicks)
    {
        std::vector<std::vector<int>> played;
        for (int t = 0; t < numTicks; ++t)
        {
            // A one-sample buffer whose value is 1 asks for exactly one step.
            float tick = 1.0f;
            arp.process (&tick, 1);
            played.emplace_back();
            // Records with velocity 0 are note-offs, so only note-ons go into the group.
            for (const auto& r : arp.outputNotes.records)
                if (r.velocity > 0)
                    played.back().push_back (r.note);
            // Empties the output so the next tick's group holds only the notes of that tick.
            arp.outputNotes.clearChanged();
        }
        return played;
    }

    /** The single notes started by numTicks ticks. */
    std::vector<int> play (int numTicks)
    {
        std::vector<int> notes;
        for (const auto& group : playTicks (numTicks))
        {
            // A tick that starts no note, or a chord, fails here. Its notes are still appended, so
            // the comparison that follows shows where the sequence went wrong.
            EXPECT_EQ (group.size(), 1u);
            notes.insert (notes.end(), group.begin(), group.end());
        }
        return notes;
    }

    // Tests set this arpeggiator's public settings directly and read its steps and output records.
    Arpeggiator arp;
};

struct SequenceCase
{
    std::string name;
    // A reference, so each case must name a pattern object that lives for the whole program. The
    // kArpPatterns constants do.
    const ArpPattern& pattern;
    std::vector<int> playedOrder;
    std::vector<int> expected; // one full pass
    // Extra octaves of copies: 0 plays the held notes only, and 1 adds one copy 12 semitones up.
    int64_t octaveRange = 0;
    // How many consecutive ticks each step plays. With 2, Up on E4 C4 G4 gives C4 C4 E4 E4 G4 G4.
    int32_t repeat = 1;
    bool reverse = false;
    bool thereAndBack = false;
};

// Only for held lists that start at 60 and rise by one: steps({ 0, 4 }) gives { 60, 64 }.
std::vector<int> steps (std::initializer_list<int> indices)
{
    // Five held notes 60 ... 64: step index i plays note 60 + i.
    std::vector<int> notes;
    for (const auto i : indices)
        notes.push_back (60 + i);
    return notes;
}

// Sorted. The random test compares each sorted pass against it.
const std::vector<int> fiveNotes { 60, 61, 62, 63, 64 };

// The option cases play E4 C4 G4 in that order, so Normal keeps the playing order while Up and
// Down sort by pitch. The short-list cases check patterns whose shape needs more notes than are
// held.
const std::vector<SequenceCase> sequenceCases {
    // Step orders on five notes.
    { "Converge", patterns::Converge, fiveNotes, steps ({ 0, 4, 1, 3, 2 }) },
    { "Diverge", patterns::Diverge, fiveNotes, steps ({ 2, 3, 1, 4, 0 }) },
    { "ConvergeAndDiverge", patterns::ConvergeAndDiverge, fiveNotes, steps ({ 0, 4, 1, 3, 2, 3, 1, 4 }) },
    { "Walk", patterns::WalkUp, fiveNotes, steps ({ 0, 2, 1, 3, 2, 4 }) },
    { "Climb", patterns::ClimbUp, fiveNotes, steps ({ 0, 1, 2, 1, 2, 3, 2, 3, 4 }) },
    { "Pinky", patterns::Pinky, fiveNotes, steps ({ 0, 4, 1, 4, 2, 4, 3, 4 }) },
    { "Thumb", patterns::Thumb, fiveNotes, steps ({ 0, 1, 0, 2, 0, 3, 0, 4 }) },
    { "Trance3", patterns::Trance3, fiveNotes, steps ({ 0, 1, 2, 0, 1, 3, 0, 1, 4 }) },
    { "Trance3Up", patterns::Trance3Up, fiveNotes, steps ({ 0, 1, 2, 0, 2, 3, 0, 3, 4 }) },
    { "RisingTurn", patterns::RisingTurn, fiveNotes, steps ({ 2, 3, 1, 0, 3, 4, 2, 1 }) },
    { "Leapfrog", patterns::Leapfrog, fiveNotes, steps ({ 0, 1, 0, 1, 3, 1, 4, 2 }) },
    { "Continue", patterns::Continue, fiveNotes, steps ({ 0, 2, 4 }) },
    { "WalkPedal", patterns::WalkPedal, fiveNotes, steps ({ 0, 4, 2, 4, 1, 4, 3, 4, 2, 4 }) },
    { "Gratitude", patterns::Gratitude, fiveNotes, steps ({ 1, 3, 4, 1, 2, 0, 2, 4 }) },
    { "Ternarium", patterns::Ternarium, fiveNotes, steps ({ 0, 1, 4, 3, 2, 4, 1, 2 }) },

    // Short lists.
    { "WalkOnTwo", patterns::WalkUp, { 60, 61 }, steps ({ 0 }) },
    { "ContinueOnFour", patterns::Continue, { 60, 61, 62, 63 }, steps ({ 0, 2 }) },
    { "Trance4UpOnFour", patterns::Trance4Up, { 60, 61, 62, 63 }, steps ({ 0, 2, 3 }) },
    { "Trance4UpOnSix", patterns::Trance4Up, { 60, 61, 62, 63, 64, 65 }, steps ({ 0, 2, 3, 4, 0, 4, 5 }) },
    { "RisingTurnOnOne", patterns::RisingTurn, { 60 }, steps ({ 0, 0, 0, 0 }) },
    { "LeapfrogOnTwo", patterns::Leapfrog, { 60, 61 }, steps ({ 0, 1, 1 }) },
    { "GratitudeOnTwo", patterns::Gratitude, { 60, 61 }, steps ({ 1 }) },
    { "GratitudeOnThree", patterns::Gratitude, { 60, 61, 62 }, steps ({ 1 }) },
    { "Trance3OnTwo", patterns::Trance3, { 60, 61 }, steps ({ 0, 1 }) },

    // Options on C4 E4 G4 played E4 C4 G4.
    { "Normal", patterns::Normal, { E4, C4, G4 }, { E4, C4, G4 } },
    { "Reversed", patterns::Reversed, { E4, C4, G4 }, { G4, C4, E4 } },
    { "Up", patterns::Up, { E4, C4, G4 }, { C4, E4, G4 } },
    { "Down", patterns::Down, { E4, C4, G4 }, { G4, E4, C4 } },
    { "UpAndDown", patterns::UpAndDown, { E4, C4, G4 }, { C4, E4, G4, E4 } },
    { "UpAndDownOnTwo", patterns::UpAndDown, { C4, G4 }, { C4, G4 } },
    { "UpAndDownOnOne", patterns::UpAndDown, { C4 }, { C4 } },
    { "DownAndUp", patterns::DownAndUp, { E4, C4, G4 }, { G4, E4, C4, E4 } },
    { "UpWithReverseFlag", patterns::Up, { E4, C4, G4 }, { G4, E4, C4 }, 0, 1, true },
    { "UpWithThereAndBackFlag", patterns::Up, { E4, C4, G4 }, { C4, E4, G4, E4 }, 0, 1, false, true },

    // Octave copies follow per octave, not in pitch order.
    { "NormalOctave", patterns::Normal, { E4, C4, G4 }, { E4, C4, G4, E4 + 12, C4 + 12, G4 + 12 }, 1 },
    { "UpOctave", patterns::Up, { E4, C4, G4 }, { C4, E4, G4, C4 + 12, E4 + 12, G4 + 12 }, 1 },
    { "UpOctaveWide", patterns::Up, { C4, D5 }, { C4, D5, C4 + 12, D5 + 12 }, 1 },
    { "DownOctave", patterns::Down, { E4, C4, G4 }, { G4 + 12, E4 + 12, C4 + 12, G4, E4, C4 }, 1 },
    { "UpAndDownOctave",
      patterns::UpAndDown,
      { E4, C4, G4 },
      { C4, E4, G4, C4 + 12, E4 + 12, G4 + 12, E4 + 12, C4 + 12, G4, E4 },
      1 },

    // Repeats.
    { "UpRepeat", patterns::Up, { E4, C4, G4 }, { C4, C4, E4, E4, G4, G4 }, 0, 2 },
    { "UpOctaveRepeat", patterns::Up, { C4, E4 }, { C4, C4, E4, E4, C4 + 12, C4 + 12, E4 + 12, E4 + 12 }, 1, 2 },
};
} // namespace

// Holds no state of its own; each instance gets one SequenceCase through GetParam.
class ArpSequenceTest : public testing::TestWithParam<SequenceCase>
{
};

TEST_P (ArpSequenceTest, PlaysThePatternAndWrapsAround)
{
    const auto& c = GetParam();
    NotesState held;
    for (const auto note : c.playedOrder)
        held.noteOn (note, 100, 0, 0);

    // Rig builds the sequence with default settings. The case's settings are applied afterwards.
    Rig rig (c.pattern, held);
    rig.arp.octaveRange = c.octaveRange;
    rig.arp.repeat = c.repeat;
    rig.arp.reverse = c.reverse;
    rig.arp.thereAndBack = c.thereAndBack;
    // A second build is required because the settings above take effect only when the sequence is
    // built.
    rig.arp.buildSequence();

    // Two passes: the second proves the sequence is exactly one pass long.
    auto expected = c.expected;
    // Two passes. For Up on E4 C4 G4 the expectation becomes C4 E4 G4 C4 E4 G4, so a sequence one
    // step too long would play something else on tick 4.
    expected.insert (expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ (rig.play (static_cast<int> (expected.size())), expected);
}

// The case name becomes the test name, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P (Patterns, ArpSequenceTest, testing::ValuesIn (sequenceCases),
                          [] (const testing::TestParamInfo<SequenceCase>& p) { return p.param.name; });

TEST (ArpeggiatorTest, ChordModePlaysEveryHeldNoteOnOneStep)
{
    const auto held = holding ({ E4, C4, G4 });
    Rig rig (patterns::Up, held);
    // In chord mode each step plays every held note of one octave copy together. With octaveRange
    // 1 the sequence is two chords long, and the third tick wraps back to the first chord.
    rig.arp.chordMode = true;
    rig.arp.octaveRange = 1;
    rig.arp.buildSequence();

    const std::vector<std::vector<int>> expected { { C4, E4, G4 }, { C4 + 12, E4 + 12, G4 + 12 }, { C4, E4, G4 } };
    EXPECT_EQ (rig.playTicks (3), expected);
}

TEST (ArpeggiatorTest, RandomPatternsDrawFromTheHeldNotes)
{
    const auto held = holding ({ 60, 61, 62, 63, 64 });
    // Takes the pass by value, so sorting it leaves the caller's notes in playing order.
    const auto isPermutationOfHeld = [] (std::vector<int> pass)
    {
        std::sort (pass.begin(), pass.end());
        return pass == fiveNotes;
    };

    {
        SCOPED_TRACE ("Random with repeat 2: each draw plays twice");
        Rig rig (patterns::Random, held);
        rig.arp.repeat = 2;
        // 200 ticks with repeat 2 give 100 draws. The checks below need every tick to play one
        // note, and each draw to fill two neighbouring ticks.
        const auto notes = rig.play (200);
        std::vector<int> drawn;
        for (std::size_t i = 0; i < notes.size(); i += 2)
        {
            // ASSERT ends this scope at the first pair that differs, so one broken repeat does not
            // flood the output.
            ASSERT_EQ (notes[i], notes[i + 1]) << "tick " << i;
            drawn.push_back (notes[i]);
        }
        // With the fixed seed, each of the five held notes must turn up among the 100 draws.
        for (const auto note : fiveNotes)
            EXPECT_NE (std::find (drawn.begin(), drawn.end(), note), drawn.end()) << note << " never drawn";
    }
    {
        SCOPED_TRACE ("Random Other: a new shuffle for every pass");
        Rig rig (patterns::RandomOther, held);
        // 50 ticks make ten passes of five notes each.
        const auto notes = rig.play (50);
        bool passesDiffer = false;
        for (std::size_t pass = 0; pass < 10; ++pass)
        {
            const std::vector<int> passNotes (notes.begin() + 5 * pass, notes.begin() + 5 * (pass + 1));
            EXPECT_TRUE (isPermutationOfHeld (passNotes)) << "pass " << pass;
            // Compares each pass with the first one. Pass 0 always equals itself, so only a later
            // pass can set the flag.
            passesDiffer = passesDiffer || ! std::equal (passNotes.begin(), passNotes.end(), notes.begin());
        }
        EXPECT_TRUE (passesDiffer);
    }
    {
        SCOPED_TRACE ("Random Once: one shuffle, repeated");
        Rig rig (patterns::RandomOnce, held);
        // Three passes: the first must be a shuffle of the held notes, and ticks 5 to 14 must
        // repeat it at index i % 5.
        const auto notes = rig.play (15);
        const std::vector<int> firstPass (notes.begin(), notes.begin() + 5);
        EXPECT_TRUE (isPermutationOfHeld (firstPass));
        for (std::size_t i = 5; i < notes.size(); ++i)
            EXPECT_EQ (notes[i], firstPass[i % 5]) << "tick " << i;
    }
}

TEST (ArpeggiatorTest, HeldNoteChangesKeepThePosition)
{
    auto held = holding ({ C4, E4, G4 });
    Rig rig (patterns::Up, held);
    // After two steps of Up the position stands at 2.
    EXPECT_EQ (rig.play (2), (std::vector<int> { C4, E4 }));

    // Adding B4 after C4 and E4 played: the sequence becomes C4 E4 G4 B4 and G4 plays next.
    held.noteOn (B4, 100, 0, 0);
    // Rebuilding keeps the position at 2, and step 2 of C4 E4 G4 B4 is G4.
    rig.arp.buildSequence();
    EXPECT_EQ (rig.play (1), (std::vector<int> { G4 }));

    // Releasing B4 with the position at 3: the next step is 3 mod 3 = 0, C4.
    held.noteOff (B4, false);
    rig.arp.buildSequence();
    EXPECT_EQ (rig.play (1), (std::vector<int> { C4 }));
}

TEST (ArpeggiatorTest, GateEndsEachNoteAfterItsFractionOfTheStep)
{
    struct GateCase
    {
        double gate;
        // Samples from the note-on to the note-off, as listed per gate below. A gate of 1.0 gives
        // 5511, one less than the 5512-sample step.
        int expectedLength; // note-off sample minus note-on sample
    };
    // 125 ms at 44.1 kHz is 5512 samples; the note's first sample counts as 1.
    constexpr GateCase cases[] = { { 0.5, 2755 }, { 1.0, 5511 }, { 0.01, 55 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gate);
        const auto held = holding ({ C4, E4 });
        Rig rig (patterns::Up, held);
        rig.arp.stepMs = 125.0f;
        rig.arp.gate = c.gate;

        // Two blocks, so that the longest gate ends in the second one.
        std::vector<NoteRecord> out;
        std::vector<float> ticks (4096, 0.0f);
        // A single tick at sample 10 of the first block. It is cleared before the second block, so
        // only one note starts.
        ticks[10] = 1.0f;
        for (int block = 0; block < 2; ++block)
        {
            rig.arp.process (ticks.data(), ticks.size());
            for (auto r : rig.arp.outputNotes.records)
            {
                // Record offsets count from the start of their own block. Adding 4096 per block
                // puts both records on one timeline.
                r.offset += 4096 * block;
                out.push_back (r);
            }
            rig.arp.outputNotes.clearChanged();
            ticks[10] = 0.0f;
        }
        // 44100 × 0.125 is 5512.5; the step is stored in whole samples as 5512.
        EXPECT_EQ (rig.arp.stepSamples, 5512u);

        // Exactly one note-on and its note-off. The note is C4 because Up on C4 E4 starts at the
        // lowest note.
        ASSERT_EQ (out.size(), 2u);
        EXPECT_EQ (out[0].note, C4);
        EXPECT_EQ (out[0].offset, 10);
        EXPECT_EQ (out[1].note, C4);
        EXPECT_EQ (out[1].velocity, 0);
        EXPECT_EQ (out[1].offset - out[0].offset, c.expectedLength);
        if (out[1].offset < 4096) // in the same list, the release carries the age of its note-on
        {
            EXPECT_EQ (out[1].age, out[0].age);
        }
    }
}

TEST (ArpeggiatorTest, RepeatedNoteEndsThePreviousOneOnItsOwnTick)
{
    const auto held = holding ({ C4 });
    Rig rig (patterns::Up, held);
    // With a 1000 ms step and a gate of 1.0, the first C4 would still be sounding at sample 50 if
    // nothing ended it.
    rig.arp.gate = 1.0;
    rig.arp.stepMs = 1000.0f; // gate far beyond the ticks below

    std::vector<float> ticks (100, 0.0f);
    ticks[0] = ticks[50] = 1.0f;
    rig.arp.process (ticks.data(), ticks.size());

    // The second C4 restarts the note on sample 50; only one instance is left sounding.
    const auto& out = rig.arp.outputNotes.records;
    ASSERT_FALSE (out.empty());
    EXPECT_EQ (out.back().note, C4);
    EXPECT_EQ (out.back().offset, 50);
    EXPECT_GT (out.back().velocity, 0);
    ASSERT_EQ (rig.arp.soundingNotes.size(), 1u);
    // The surviving instance started at sample 50 of this 100-sample block, so it has counted 50
    // samples.
    EXPECT_EQ (rig.arp.soundingNotes[0].sampleCount, 50u);
}

TEST (ArpeggiatorTest, ReleasedKeysStopNewStepsButSoundingNotesEndAtTheirGate)
{
    auto held = holding ({ C4 });
    Rig rig (patterns::Up, held);
    rig.arp.stepMs = 125.0f;

    std::vector<float> ticks (4096, 0.0f);
    ticks[0] = 1.0f;
    // Only the first 100 samples are processed. The C4 that starts at sample 0 is still sounding
    // when the key is released.
    rig.arp.process (ticks.data(), 100);
    rig.arp.outputNotes.clearChanged();

    held.noteOff (C4, false);
    rig.arp.buildSequence();
    // With no held keys, the rebuilt sequence has no steps.
    EXPECT_TRUE (rig.arp.steps.empty());

    std::fill (ticks.begin(), ticks.end(), 0.0f);
    // This tick finds no step, so it starts nothing.
    ticks[5] = 1.0f;
    rig.arp.process (ticks.data(), ticks.size());

    const auto& out = rig.arp.outputNotes.records;
    ASSERT_EQ (out.size(), 1u);
    EXPECT_EQ (out[0].velocity, 0);
    // The only record is the earlier C4's note-off. It falls 2755 samples after its start, the
    // same length as the 0.5-gate case above, less the 100 samples processed before.
    EXPECT_EQ (out[0].offset, 2755 - 100);
}

TEST (ArpeggiatorTest, HeldKeysWithoutABuiltSequencePlayNothing)
{
    // The keys changed but no rebuild has happened yet: the step list is empty.
    NotesState held;
    Rig rig (patterns::Up, held);
    // The key goes down after Rig has built from an empty set, and no rebuild follows.
    held.noteOn (C4, 100, 0, 0);

    // Every one of the 64 samples is a tick, yet none of them can find a step.
    std::vector<float> ticks (64, 1.0f);
    rig.arp.process (ticks.data(), ticks.size());
    EXPECT_TRUE (rig.arp.outputNotes.records.empty());
}

TEST (ArpeggiatorTest, OutOfRangeSettingsAreClampedAtUse)
{
    const auto held = holding ({ C4, E4 });
    Arpeggiator arp ({ patterns::Up, patterns::Down });
    arp.inputNotes = &held;
    // 99 is past the end of the two-entry list.
    arp.patternIndex = 99; // clamps to the last pattern, Down
    arp.octaveRange = 1000;
    arp.buildSequence();
    // octaveRange 1000 is limited to maxOctaveRange, so the 2 held notes each appear in
    // maxOctaveRange + 1 octave copies.
    ASSERT_EQ (arp.steps.size(), 2u * static_cast<std::size_t> (Arpeggiator::maxOctaveRange + 1));

    // With no patterns there is nothing to clamp to, and building yields no steps.
    Arpeggiator empty (QuorinDSP::ArpPatternList {});
    empty.inputNotes = &held;
    empty.buildSequence();
    EXPECT_TRUE (empty.steps.empty());
}

TEST (ArpeggiatorTest, LongestSequencesFitTheReservedStorage)
{
    // Every MIDI note held, the widest octave range and there-and-back: the largest input the
    // instrument can give. Every pattern must build its whole sequence without allocating.
    NotesState held;
    // All 128 MIDI notes held.
    for (int note = 0; note < 128; ++note)
        held.noteOn (note, 100, 0, 0);

    const ArpPattern all[] = { patterns::Normal,
                               patterns::Reversed,
                               patterns::Up,
                               patterns::Down,
                               patterns::UpAndDown,
                               patterns::DownAndUp,
                               patterns::WalkUp,
                               patterns::ClimbUp,
                               patterns::Converge,
                               patterns::Diverge,
                               patterns::ConvergeAndDiverge,
                               patterns::Random,
                               patterns::RandomOther,
                               patterns::RandomOnce,
                               patterns::Pinky,
                               patterns::Thumb,
                               patterns::Trance3,
                               patterns::Trance4,
                               patterns::Trance3Up,
                               patterns::Trance4Up,
                               patterns::RisingTurn,
                               patterns::Leapfrog,
                               patterns::Continue,
                               patterns::WalkPedal,
                               patterns::Gratitude,
                               patterns::Ternarium };

    Arpeggiator arp (QuorinDSP::ArpPatternList (std::begin (all), std::end (all)));
    arp.inputNotes = &held;
    arp.octaveRange = Arpeggiator::maxOctaveRange;
    arp.thereAndBack = true;

    // Each pattern is chosen through patternIndex on the same arpeggiator, so storage kept from an
    // earlier build is reused by the next one.
    for (uint32_t p = 0; p < std::size (all); ++p)
    {
        SCOPED_TRACE (all[p].name);
        arp.patternIndex = p;
        std::size_t allocations = 0;
        {
            // The counter covers buildSequence alone, not the setup before it.
            vantrel::test::AllocationCounter counter;
            arp.buildSequence();
            allocations = counter.count();
        }
        EXPECT_EQ (allocations, 0u);
        // Each sequence stays below the storage limit and is at least as long as the base step
        // count.
        EXPECT_LT (arp.steps.size(), Arpeggiator::maxSequenceSteps);
        EXPECT_GE (arp.steps.size(), Arpeggiator::maxBaseSteps);
    }
}

TEST (ArpeggiatorTest, PlayingThroughNoteChangesAllocatesNothing)
{
    NotesState held;
    // The pattern reshuffles on every pass, so sequences keep changing while notes are added.
    Rig rig (patterns::RandomOther, held);
    rig.arp.stepMs = 1.0f; // a step every 44 samples: many events per block
    rig.arp.gate = 0.9;
    std::vector<float> ticks (4096, 0.0f);

    // The counter also covers the noteOn calls on `held`, not only the arpeggiator.
    vantrel::test::AllocationCounter allocations;
    for (int block = 0; block < 16; ++block)
    {
        // One more key each block, 48 to 63, followed by a rebuild before the block plays.
        held.noteOn (48 + block, 100, 0, 0);
        rig.arp.buildSequence();
        for (std::size_t i = 0; i < ticks.size(); ++i)
            ticks[i] = (i % 44 == 0) ? 1.0f : 0.0f;
        rig.arp.process (ticks.data(), ticks.size());
        // A key is added before the first block, so every block has notes to play.
        EXPECT_FALSE (rig.arp.outputNotes.records.empty());
        rig.arp.outputNotes.clearChanged();
    }
    EXPECT_EQ (allocations.count(), 0u);
}
