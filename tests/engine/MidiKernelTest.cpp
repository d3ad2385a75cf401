/*
 * Tests MidiKernel's MIDI handling through two subclasses that override its hooks: RecordingKernel
 * logs every hook name in call order, and CountingKernel only counts note hooks. Most tests send
 * raw bytes straight to handleMidiMessage and then check the kernel's public state (controller
 * values, notesState, notesDirty) together with the exact hook log. The queue tests use
 * postMidiMessage instead, and nothing from the queue applies until process() starts a block. The
 * order of names in each expected log is the hook order the kernel must keep.
 */
#include "engine/MidiKernel.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
/** A kernel that logs its hooks by name, for checking what a message reaches. */
class RecordingKernel : public MidiKernel
{
public:
    // allNotesOff is expected to call this hook and nothing else, while prepare is expected to
    // call no hook at all.
    void resetSound() override { log.push_back ("resetSound"); }
    void parameterChanged (int, float) override {}

    // The timestamp is kept so tests can check that a message's timestamp reaches the note hooks
    // unchanged.
    void noteOnReceived (int64_t timestamp) override
    {
        log.push_back ("noteOnReceived");
        lastTimestamp = timestamp;
    }
    void noteOffReceived (int64_t timestamp) override
    {
        log.push_back ("noteOffReceived");
        lastTimestamp = timestamp;
    }
    void releaseVelocityReceived() override { log.push_back ("releaseVelocityReceived"); }
    void pitchBendChanged() override { log.push_back ("pitchBendChanged"); }
    void channelPitchBendChanged() override { log.push_back ("channelPitchBendChanged"); }
    void slideChanged() override { log.push_back ("slideChanged"); }
    void pressureChanged() override { log.push_back ("pressureChanged"); }
    void timbreChanged() override { log.push_back ("timbreChanged"); }
    void modWheelChanged() override { log.push_back ("modWheelChanged"); }
    void controller113Changed() override { log.push_back ("controller113Changed"); }
    void controller114Changed() override { log.push_back ("controller114Changed"); }
    void notesChanged() override { log.push_back ("notesChanged"); }
    // DisabledMidiDoesNothing turns this off to check that every entry point then does nothing.
    bool isMidiEnabled() override { return midiEnabled; }

    /** Sends exactly these bytes from a buffer of exactly their length, so that a read beyond the
        message is caught by the address sanitiser.
    */
    void send (std::vector<uint8_t> bytes, int64_t timestamp = 0)
    {
        const auto exact = std::make_unique<uint8_t[]> (bytes.size());
        std::copy (bytes.begin(), bytes.end(), exact.get());
        // An empty message is sent as a null pointer with size zero, not as the zero-length
        // allocation.
        handleMidiMessage (bytes.empty() ? nullptr : exact.get(), bytes.size(), timestamp);
    }

    std::vector<std::string> log;
    // Stays at -1 until a note hook runs.
    int64_t lastTimestamp = -1;
    bool midiEnabled = true;
};

using Log = std::vector<std::string>;

constexpr float valueTolerance = 1.0e-6f;
} // namespace

// Each row gets a fresh kernel and sends one message. The row passes only if exactly one hook
// runs, the value lands within tolerance, and notes are not marked dirty, since none of these
// messages touches notes.
TEST (MidiKernelTest, ControllerBendAndPressureValues)
{
    struct Case
    {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string hook;
        std::function<float (const MidiKernel&)> read;
        float expected;
        float tolerance;
    };

    const auto bend = [] (const MidiKernel& k) { return k.pitchBend; };
    // Channels are zero-based from the status low nibble, so 0xE1 is read at index 1 and 0xEF at
    // index 15.
    const auto channelBend = [] (int ch) { return [ch] (const MidiKernel& k) { return k.channelPitchBend[ch]; }; };
    // Pressure is expected squared after scaling by 127. For 64 that is (64/127)² ≈ 0.254.
    const auto pressure = [] (int ch) { return [ch] (const MidiKernel& k) { return k.channelPressure[ch]; }; };
    const auto slide = [] (int ch) { return [ch] (const MidiKernel& k) { return k.slide[ch]; }; };
    // The mod wheel has one value shared by all channels, so 0xB5 sets the same field as 0xB0.
    const auto wheel = [] (const MidiKernel& k) { return k.modWheel; };
    const auto cc113 = [] (const MidiKernel& k) { return k.controller113; };
    const auto cc114 = [] (const MidiKernel& k) { return k.controller114; };

    // Channel-1 bend uses only the MSB: 0x40 is 0, 0x00 is -1, 0x20 is -0.5 and 0x7F is 1. Bend on
    // the other channels is 14-bit, (MSB << 7 | LSB), centred at 8192 and scaled by 96/16384
    // semitones. So 0 gives -48, 16383 gives 8191 × 96/16384 = 47.994141, and LSB 1 at centre
    // gives 96/16384. The CC113 rows expect 0, 64 and 127 to land exactly on -1, 0 and 1.
    const std::vector<Case> cases {
        { "channel-1 bend ignores the LSB at centre",
          { 0xE0, 0x7F, 0x40 },
          "pitchBendChanged",
          bend,
          0.0f,
          valueTolerance },
        { "channel-1 bend bottom", { 0xE0, 0x00, 0x00 }, "pitchBendChanged", bend, -1.0f, valueTolerance },
        { "channel-1 bend top", { 0xE0, 0x7F, 0x7F }, "pitchBendChanged", bend, 1.0f, valueTolerance },
        { "channel-1 bend lower half is steps of 1/64",
          { 0xE0, 0x00, 0x20 },
          "pitchBendChanged",
          bend,
          -0.5f,
          valueTolerance },
        { "channel-2 bend bottom is -48 semitones",
          { 0xE1, 0x00, 0x00 },
          "channelPitchBendChanged",
          channelBend (1),
          -48.0f,
          1.0e-5f },
        { "channel-2 bend top is just below +48",
          { 0xE1, 0x7F, 0x7F },
          "channelPitchBendChanged",
          channelBend (1),
          47.994141f,
          1.0e-4f },
        { "channel-16 bend centre",
          { 0xEF, 0x00, 0x40 },
          "channelPitchBendChanged",
          channelBend (15),
          0.0f,
          valueTolerance },
        { "channel-16 bend uses the LSB",
          { 0xEF, 0x01, 0x40 },
          "channelPitchBendChanged",
          channelBend (15),
          96.0f / 16384.0f,
          1.0e-6f },
        { "pressure 127 is 1", { 0xD0, 127 }, "pressureChanged", pressure (0), 1.0f, valueTolerance },
        { "pressure 64 is squared",
          { 0xD3, 64 },
          "pressureChanged",
          pressure (3),
          (64.0f / 127.0f) * (64.0f / 127.0f),
          valueTolerance },
        { "pressure 0", { 0xD3, 0 }, "pressureChanged", pressure (3), 0.0f, valueTolerance },
        { "mod wheel full", { 0xB0, 1, 127 }, "modWheelChanged", wheel, 1.0f, valueTolerance },
        { "mod wheel on another channel", { 0xB5, 1, 64 }, "modWheelChanged", wheel, 64.0f / 127.0f, valueTolerance },
        { "slide per channel", { 0xB2, 74, 127 }, "slideChanged", slide (2), 1.0f, valueTolerance },
        { "slide half", { 0xB9, 74, 50 }, "slideChanged", slide (9), 50.0f / 127.0f, valueTolerance },
        { "CC113 bottom", { 0xB0, 113, 0 }, "controller113Changed", cc113, -1.0f, valueTolerance },
        { "CC113 centre", { 0xB0, 113, 64 }, "controller113Changed", cc113, 0.0f, valueTolerance },
        { "CC114 top", { 0xB0, 114, 127 }, "controller114Changed", cc114, 1.0f, valueTolerance },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecordingKernel kernel;
        kernel.send (c.bytes);
        EXPECT_NEAR (c.read (kernel), c.expected, c.tolerance);
        EXPECT_EQ (kernel.log, Log { c.hook });
        EXPECT_FALSE (kernel.notesDirty);
    }
}

// The setup note-on is cleared from the log so that only the note-off's hooks are checked.
TEST (MidiKernelTest, NoteOffStoresReleaseVelocityPerChannel)
{
    RecordingKernel kernel;
    kernel.send ({ 0x93, 60, 100 }, 7);
    kernel.log.clear();

    kernel.send ({ 0x83, 60, 127 }, 11);
    // Status 0x83 is channel index 3, and release velocity 127 scales to 1.
    EXPECT_NEAR (kernel.releaseVelocity[3], 1.0f, valueTolerance);
    // noteOffReceived runs before releaseVelocityReceived.
    EXPECT_EQ (kernel.log, (Log { "noteOffReceived", "releaseVelocityReceived" }));
    EXPECT_EQ (kernel.lastTimestamp, 11);
    EXPECT_TRUE (kernel.notesState.records.empty());
    EXPECT_TRUE (kernel.notesDirty);

    // The next note-on on that channel clears it again.
    kernel.send ({ 0x93, 62, 100 });
    // A note-on on the same channel resets that channel's release velocity to zero.
    EXPECT_EQ (kernel.releaseVelocity[3], 0.0f);
}

TEST (MidiKernelTest, NoteOnResetsTimbreAndReleaseVelocityBeforeAddingTheNote)
{
    RecordingKernel kernel;
    kernel.send ({ 0x91, 64, 90 }, 5);

    // A note-on first resets timbre, release velocity and slide, each with its hook, and only then
    // reports the note.
    EXPECT_EQ (kernel.log, (Log { "timbreChanged", "releaseVelocityReceived", "slideChanged", "noteOnReceived" }));
    EXPECT_EQ (kernel.lastTimestamp, 5);
    ASSERT_EQ (kernel.notesState.records.size(), 1u);
    const auto& record = kernel.notesState.records.front();
    EXPECT_EQ (record.note, 64);
    EXPECT_EQ (record.velocity, 90);
    // The record keeps the zero-based channel from the status byte: 0x91 gives 1.
    EXPECT_EQ (record.channel, 1);
    EXPECT_EQ (record.offset, 0);
    EXPECT_TRUE (kernel.notesDirty);
}

TEST (MidiKernelTest, VelocityZeroNoteOnActsAsNoteOff)
{
    RecordingKernel kernel;
    kernel.send ({ 0x90, 60, 100 });
    // A nonzero release velocity is planted first. This shows that a velocity-zero note-on resets
    // it instead of storing a release velocity.
    kernel.releaseVelocity[0] = 0.5f;
    kernel.log.clear();
    kernel.notesDirty = false;

    kernel.send ({ 0x90, 60, 0 }, 42);
    EXPECT_TRUE (kernel.notesState.records.empty());
    EXPECT_EQ (kernel.notesState.lastNote, 60);
    // The note-on reset hooks still run, but the note path ends in noteOffReceived with no
    // releaseVelocityReceived.
    EXPECT_EQ (kernel.log, (Log { "timbreChanged", "releaseVelocityReceived", "slideChanged", "noteOffReceived" }));
    EXPECT_EQ (kernel.lastTimestamp, 42);
    EXPECT_EQ (kernel.releaseVelocity[0], 0.0f);
    EXPECT_TRUE (kernel.notesDirty);
}

TEST (MidiKernelTest, RepeatedNoteOnKeepsOneNewerRecord)
{
    RecordingKernel kernel;
    kernel.send ({ 0x90, 60, 80 });
    const auto firstAge = kernel.notesState.records.front().age;
    kernel.send ({ 0x90, 60, 100 });

    ASSERT_EQ (kernel.notesState.records.size(), 1u);
    EXPECT_EQ (kernel.notesState.records.front().velocity, 100);
    // A repeated note replaces its record rather than adding one. The replacement takes the new
    // velocity and a larger age.
    EXPECT_GT (kernel.notesState.records.front().age, firstAge);
}

// The pedal threshold sits between 63 and 64. A note-off while the pedal is down only marks the
// record released, leaving notesState.changed unset. Lifting the pedal drops the released record
// and sets changed and notesDirty.
TEST (MidiKernelTest, SustainPedalThresholdAndSequence)
{
    RecordingKernel kernel;
    kernel.send ({ 0x90, 60, 100 });
    kernel.send ({ 0xB0, 64, 64 });
    EXPECT_TRUE (kernel.notesState.sustain);

    kernel.notesDirty = false;
    // Clears changed so the check that follows reflects only the note-off.
    kernel.notesState.clearChanged();
    kernel.send ({ 0x80, 60, 0 });
    ASSERT_EQ (kernel.notesState.records.size(), 1u);
    EXPECT_TRUE (kernel.notesState.records.front().released);
    EXPECT_FALSE (kernel.notesState.changed);

    kernel.send ({ 0xB0, 64, 63 });
    EXPECT_FALSE (kernel.notesState.sustain);
    EXPECT_TRUE (kernel.notesState.records.empty());
    EXPECT_TRUE (kernel.notesState.changed);
    EXPECT_TRUE (kernel.notesDirty);
    // lastNote is still 60 after the held record is dropped by the pedal.
    EXPECT_EQ (kernel.notesState.lastNote, 60);
}

// Timbre (CC75 here) is accepted only while that channel has a note. A note on channel index 3
// does not enable index 4, and value 0 maps to -1.
TEST (MidiKernelTest, TimbreNeedsANoteOnItsChannel)
{
    RecordingKernel kernel;
    // With no note held at all, the message changes nothing and logs no hook.
    kernel.send ({ 0xB4, 75, 127 });
    EXPECT_EQ (kernel.timbre[4], 0.0f);
    EXPECT_TRUE (kernel.log.empty());

    kernel.send ({ 0x93, 60, 100 });
    kernel.send ({ 0xB4, 75, 127 });
    EXPECT_EQ (kernel.timbre[4], 0.0f);

    kernel.send ({ 0x94, 62, 100 });
    kernel.log.clear();
    kernel.send ({ 0xB4, 75, 0 });
    EXPECT_NEAR (kernel.timbre[4], -1.0f, valueTolerance);
    EXPECT_EQ (kernel.log, Log { "timbreChanged" });

    // A new note on the channel starts from a neutral timbre.
    kernel.send ({ 0x94, 64, 100 });
    EXPECT_EQ (kernel.timbre[4], 0.0f);
}

// Each case first holds note 50 and clears every flag, then sends one bad or unhandled message. It
// expects the held note, the pedal, the flags and all controller values to be unchanged. Bytes
// without a status byte are not treated as running status.
TEST (MidiKernelTest, MalformedAndUnhandledMessagesChangeNothing)
{
    struct Case
    {
        std::string name;
        std::vector<uint8_t> bytes;
        Log hooks;
    };

    // A complete 0x90 message with an out-of-range data byte still runs these three reset hooks
    // before the note is rejected. No note is added and notes are not marked dirty.
    const Log noteOnReset { "timbreChanged", "releaseVelocityReceived", "slideChanged" };

    const std::vector<Case> cases {
        { "empty message", {}, {} },
        { "status byte alone", { 0x90 }, {} },
        { "truncated note-on", { 0x90, 60 }, {} },
        { "truncated note-off", { 0x80, 60 }, {} },
        { "truncated controller", { 0xB0, 1 }, {} },
        { "truncated pitch bend", { 0xE0, 0x00 }, {} },
        { "truncated pressure", { 0xD0 }, {} },
        { "running status: data bytes only", { 60, 100 }, {} },
        { "running status: one data byte", { 0x40 }, {} },
        { "note-on with note above 127", { 0x90, 0x80, 100 }, noteOnReset },
        { "note-on with velocity above 127", { 0x90, 60, 0xC0 }, noteOnReset },
        { "note-off with note above 127", { 0x80, 0xFF, 0 }, {} },
        { "note-off with velocity above 127", { 0x80, 60, 0x90 }, {} },
        { "controller with value above 127", { 0xB0, 1, 0x90 }, {} },
        { "controller number above 127", { 0xB0, 0x81, 0x10 }, {} },
        { "pedal with value above 127", { 0xB0, 64, 0xFF }, {} },
        { "pitch bend with a byte above 127", { 0xE0, 0x00, 0xF0 }, {} },
        { "channel bend with a byte above 127", { 0xE3, 0xF0, 0x00 }, {} },
        { "pressure above 127", { 0xD0, 0x80 }, {} },
        { "polyphonic aftertouch", { 0xA0, 60, 100 }, {} },
        { "program change", { 0xC0, 5 }, {} },
        { "unhandled controller", { 0xB0, 7, 100 }, {} },
        { "system exclusive", { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 }, {} },
        { "song position", { 0xF2, 0x10, 0x20 }, {} },
        { "timing clock", { 0xF8 }, {} },
        { "system reset", { 0xFF }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecordingKernel kernel;
        kernel.send ({ 0x90, 50, 100 });
        kernel.log.clear();
        kernel.notesDirty = false;
        kernel.notesState.clearChanged();

        kernel.send (c.bytes);

        EXPECT_EQ (kernel.log, c.hooks);
        ASSERT_EQ (kernel.notesState.records.size(), 1u);
        EXPECT_EQ (kernel.notesState.records.front().note, 50);
        EXPECT_FALSE (kernel.notesState.changed);
        EXPECT_FALSE (kernel.notesState.sustain);
        EXPECT_FALSE (kernel.notesDirty);
        EXPECT_EQ (kernel.pitchBend, 0.0f);
        EXPECT_EQ (kernel.modWheel, 0.0f);
        for (int ch = 0; ch < MidiKernel::numMidiChannels; ++ch)
        {
            EXPECT_EQ (kernel.channelPitchBend[ch], 0.0f);
            EXPECT_EQ (kernel.channelPressure[ch], 0.0f);
            EXPECT_EQ (kernel.slide[ch], 0.0f);
        }
    }
}

// Both buffers are prefilled with 0.5 to show which frames process() zeroes. A call whose third
// argument is nonzero reports nothing. The first block start after a note reports the change once,
// and the next block start reports nothing more.
TEST (MidiKernelTest, BlockStartReportsChangedNotesOnceInOrder)
{
    RecordingKernel kernel;
    std::array<float, 64> left {};
    std::array<float, 64> right {};
    left.fill (0.5f);
    right.fill (0.5f);
    std::array<float*, 2> channels { left.data(), right.data() };
    kernel.outputChannels = channels.data();

    kernel.send ({ 0x90, 60, 100 });
    kernel.log.clear();

    kernel.process (16, 8, 1);
    EXPECT_TRUE (kernel.log.empty()) << "a continuation is not a block start";

    kernel.process (16, 8, 0);
    // At a block start with dirty notes, notesChanged comes first and is followed by the
    // per-channel bend, pressure and slide hooks.
    EXPECT_EQ (kernel.log, (Log { "notesChanged", "channelPitchBendChanged", "pressureChanged", "slideChanged" }));
    EXPECT_FALSE (kernel.notesDirty);

    kernel.log.clear();
    kernel.process (16, 8, 0);
    EXPECT_TRUE (kernel.log.empty());

    // Each call clears exactly its span of every output channel.
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        // Both calls cover 16 frames from offset 8, so only frames 8 to 23 become zero.
        const float expected = (i >= 8 && i < 24) ? 0.0f : 0.5f;
        EXPECT_EQ (left[i], expected) << i;
        EXPECT_EQ (right[i], expected) << i;
    }
}

// The setup leaves a released note 62, a held note 61 and the pedal down. prepare() must clear all
// of them without calling any hook.
TEST (MidiKernelTest, PrepareAndAllNotesOffDropHeldNotes)
{
    RecordingKernel kernel;
    kernel.send ({ 0x90, 62, 100 });
    kernel.send ({ 0x80, 62, 0 });
    kernel.send ({ 0x92, 61, 100 });
    kernel.send ({ 0xB0, 64, 127 });
    kernel.notesDirty = false;
    kernel.log.clear();

    kernel.prepare();
    EXPECT_TRUE (kernel.notesState.records.empty());
    EXPECT_EQ (kernel.notesState.heldKeys.size(), 0u);
    EXPECT_FALSE (kernel.notesState.sustain);
    EXPECT_TRUE (kernel.notesState.changed);
    EXPECT_TRUE (kernel.notesDirty);
    // lastNote stays 62, the note last released, rather than 61, the note last pressed.
    EXPECT_EQ (kernel.notesState.lastNote, 62) << "the last note survives";
    EXPECT_TRUE (kernel.log.empty());

    kernel.send ({ 0x90, 70, 100 });
    kernel.log.clear();
    kernel.allNotesOff();
    EXPECT_TRUE (kernel.notesState.records.empty());
    // allNotesOff clears the records and calls resetSound as its only hook.
    EXPECT_EQ (kernel.log, Log { "resetSound" });
}

// A host that stops its transport sends all-notes-off (often on every channel) and expects
// silence after the release; all-sound-off releases past a held pedal as well.
TEST (MidiKernelTest, AllNotesOffAndAllSoundOffReleaseEveryHeldNote)
{
    struct Case
    {
        const char* name;
        uint8_t controller;
        bool pedalDown;
        size_t recordsLeft;
    };

    // CC123 respects a held pedal and leaves both notes as released records. CC120 drops them even
    // with the pedal down. The controller is sent on channel index 5 yet affects notes on channels
    // 0 and 3.
    for (const auto& c :
         { Case { "all notes off", 123, false, 0 }, Case { "all notes off, pedal down", 123, true, 2 },
           Case { "all sound off", 120, false, 0 }, Case { "all sound off, pedal down", 120, true, 0 } })
    {
        SCOPED_TRACE (c.name);
        RecordingKernel kernel;
        kernel.send ({ 0x90, 60, 100 });
        kernel.send ({ 0x93, 67, 90 });
        if (c.pedalDown)
            kernel.send ({ 0xB0, 64, 127 });
        kernel.notesDirty = false;

        kernel.send ({ 0xB5, c.controller, 0 });
        EXPECT_EQ (kernel.notesState.records.size(), c.recordsLeft);
        EXPECT_TRUE (kernel.notesDirty);

        for (const auto& r : kernel.notesState.records)
            EXPECT_TRUE (r.released);

        // Lifting the pedal drops any records that are left, so every case ends with none.
        kernel.send ({ 0xB0, 64, 0 });
        EXPECT_TRUE (kernel.notesState.records.empty());
    }
}

// With MIDI disabled, messages, prepare, allNotesOff and process all do nothing. notesDirty stays
// true from the earlier note-on, which shows the block start did not report it.
TEST (MidiKernelTest, DisabledMidiDoesNothing)
{
    RecordingKernel kernel;
    kernel.send ({ 0x90, 60, 100 });
    kernel.midiEnabled = false;
    kernel.log.clear();

    kernel.send ({ 0x90, 64, 100 });
    kernel.send ({ 0xB0, 1, 127 });
    kernel.prepare();
    kernel.allNotesOff();
    kernel.process (8, 0, 0);

    EXPECT_TRUE (kernel.log.empty());
    EXPECT_EQ (kernel.notesState.records.size(), 1u);
    EXPECT_EQ (kernel.modWheel, 0.0f);
    EXPECT_TRUE (kernel.notesDirty);
}

TEST (MidiKernelTest, PostedMessagesApplyInOrderAtTheNextBlockStart)
{
    RecordingKernel kernel;
    const std::array<uint8_t, 3> noteOn { 0x90, 60, 100 };
    const std::array<uint8_t, 3> noteOff { 0x80, 60, 0 };
    const std::array<uint8_t, 3> otherNote { 0x90, 67, 100 };
    const std::array<uint8_t, 3> wheel { 0xB0, 1, 127 };

    EXPECT_TRUE (kernel.postMidiMessage (noteOn.data(), noteOn.size(), 1));
    EXPECT_TRUE (kernel.postMidiMessage (noteOff.data(), noteOff.size(), 2));
    EXPECT_TRUE (kernel.postMidiMessage (otherNote.data(), otherNote.size(), 3));
    // The queue accepts two bytes of a three-byte controller, and parsing rejects it at the block.
    // This is why modWheel stays 0.
    EXPECT_TRUE (kernel.postMidiMessage (wheel.data(), 2, 4)) << "a truncated message is queued as it is";
    EXPECT_TRUE (kernel.notesState.records.empty()) << "nothing applies before the block";

    // The queued messages apply in posting order: note 60 on, note 60 off, note 67 on. So only 67
    // remains, and lastTimestamp comes from the last note hook, posted with 3.
    kernel.process (8, 0, 0);
    ASSERT_EQ (kernel.notesState.records.size(), 1u);
    EXPECT_EQ (kernel.notesState.records.front().note, 67);
    EXPECT_EQ (kernel.modWheel, 0.0f);
    EXPECT_EQ (kernel.lastTimestamp, 3);
    // The queued notes are reported at the same block start, after they were applied.
    EXPECT_EQ (std::vector<std::string> (kernel.log.end() - 4, kernel.log.end()),
               (Log { "notesChanged", "channelPitchBendChanged", "pressureChanged", "slideChanged" }));
}

TEST (MidiKernelTest, PostRefusesLongMessagesAndAFullQueue)
{
    RecordingKernel kernel;
    const std::array<uint8_t, 4> tooLong { 0xF0, 0x01, 0x02, 0xF7 };
    // A four-byte message and a null, empty message are both refused, not queued.
    EXPECT_FALSE (kernel.postMidiMessage (tooLong.data(), tooLong.size(), 0));
    EXPECT_FALSE (kernel.postMidiMessage (nullptr, 0, 0));

    const std::array<uint8_t, 3> wheel { 0xB0, 1, 10 };
    std::size_t accepted = 0;
    while (kernel.postMidiMessage (wheel.data(), wheel.size(), 0))
        ++accepted;
    // Exactly capacity messages are accepted before the first refusal.
    EXPECT_EQ (accepted, MidiMessageFifo::capacity);

    kernel.process (8, 0, 0);
    // One block start applies every queued message, so the wheel hook runs once per accepted
    // message.
    EXPECT_EQ (static_cast<std::size_t> (std::count (kernel.log.begin(), kernel.log.end(), "modWheelChanged")),
               MidiMessageFifo::capacity);
    EXPECT_TRUE (kernel.postMidiMessage (wheel.data(), wheel.size(), 0)) << "draining frees the queue";
}

namespace
{
/** Counts notes and keeps no growing log, so the audio-thread side runs without allocating. */
class CountingKernel : public MidiKernel
{
public:
    // Only the note hooks count. The counters are written and read only by the thread that calls
    // process(), so they need no atomics.
    void resetSound() override {}
    void parameterChanged (int, float) override {}
    void noteOnReceived (int64_t) override { ++noteOns; }
    void noteOffReceived (int64_t) override { ++noteOffs; }

    int noteOns = 0;
    int noteOffs = 0;
};
} // namespace

// Run under ThreadSanitizer: the keyboard thread posts while the audio thread renders blocks.
TEST (MidiKernelTest, KeyboardThreadPostsWhileBlocksRun)
{
    // Each iteration posts three messages in order: note-on, mod wheel, note-off.
    constexpr int numNotes = 20000;
    CountingKernel kernel;
    std::array<float, 128> channel {};
    std::array<float*, 1> channels { channel.data() };
    kernel.outputChannels = channels.data();
    kernel.outputChannelCount = 1;

    std::atomic<bool> producerDone { false };
    std::thread keyboard (
        [&]
        {
            for (int i = 0; i < numNotes; ++i)
            {
                // Notes cycle through 48 to 71 so that the same keys are reused many times.
                const auto note = static_cast<uint8_t> (48 + i % 24);
                const std::array<uint8_t, 3> on { 0x90, note, 100 };
                const std::array<uint8_t, 3> off { 0x80, note, 0 };
                const std::array<uint8_t, 3> wheel { 0xB0, 1, static_cast<uint8_t> (i % 128) };

                // When the queue is full the producer yields and retries, so no message is dropped
                // and the posting order holds.
                for (const auto* message : { &on, &wheel, &off })
                    while (! kernel.postMidiMessage (message->data(), message->size(), i))
                        std::this_thread::yield();
            }
            producerDone.store (true);
        });

    // The deadline ends the loop if messages are lost, so the test fails instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (kernel.noteOffs < numNotes && std::chrono::steady_clock::now() < deadline)
        kernel.process (static_cast<uint32_t> (channel.size()), 0, 0);

    keyboard.join();
    // After the join, one more block drains anything still queued, for example when the deadline
    // ended the loop early.
    kernel.process (static_cast<uint32_t> (channel.size()), 0, 0);

    EXPECT_TRUE (producerDone.load());
    EXPECT_EQ (kernel.noteOns, numNotes);
    EXPECT_EQ (kernel.noteOffs, numNotes);
    EXPECT_TRUE (kernel.notesState.records.empty());
    // The last wheel value posted is 19999 % 128 = 31, which is expected to read back as 31/127.
    EXPECT_NEAR (kernel.modWheel, static_cast<float> ((numNotes - 1) % 128) / 127.0f, valueTolerance);
}
