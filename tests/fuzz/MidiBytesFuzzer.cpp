// Feeds arbitrary bytes to the MIDI kernel as a sequence of messages of any length, some through
// the keyboard queue and block starts, and checks after every message that the held notes and
// the controller values stay what a MIDI stream can make of them.

#include "FuzzCheck.h"

#include "engine/MidiKernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
class FuzzMidiKernel : public MidiKernel
{
public:
    void resetSound() override {}
    void parameterChanged (int, float) override {}
};

bool within (float value, float low, float high) { return std::isfinite (value) && value >= low && value <= high; }

template <typename Values>
bool allWithin (const Values& values, float low, float high)
{
    return std::all_of (values.begin(), values.end(), [=] (float v) { return within (v, low, high); });
}

/** `withKeys` adds the comparison of held keys and records, which costs a scan of the key set per
    note number: done once per input rather than after every message.
*/
void checkKernel (const MidiKernel& kernel, bool withKeys)
{
    const auto& notes = kernel.notesState;

    // Note numbers are 0..127 and MIDI input always has offset 0, so there is at most one record
    // per note.
    VANTREL_FUZZ_CHECK (notes.records.size() <= 128, "more held records than MIDI notes");
    VANTREL_FUZZ_CHECK (notes.heldKeys.size() <= 128, "more held keys than MIDI notes");

    std::array<int, 128> recordsPerNote {};

    for (const auto& r : notes.records)
    {
        VANTREL_FUZZ_CHECK (r.note >= 0 && r.note <= 127, "record note outside 0..127");
        VANTREL_FUZZ_CHECK (r.velocity >= 1 && r.velocity <= 127, "record velocity outside 1..127");
        VANTREL_FUZZ_CHECK (r.channel >= 0 && r.channel <= 15, "record channel outside 0..15");
        VANTREL_FUZZ_CHECK (r.offset == 0, "MIDI input record with an offset");
        VANTREL_FUZZ_CHECK (std::isfinite (r.keyTrack), "record key tracking not finite");
        VANTREL_FUZZ_CHECK (notes.sustain || ! r.released, "released record kept without the pedal");
        VANTREL_FUZZ_CHECK (++recordsPerNote[(size_t) r.note] == 1, "two records of one note");
    }

    VANTREL_FUZZ_CHECK (notes.lastNote >= 0 && notes.lastNote <= 127, "last note outside 0..127");
    VANTREL_FUZZ_CHECK (notes.lastChannel >= 0 && notes.lastChannel <= 15, "last channel outside 0..15");

    VANTREL_FUZZ_CHECK (within (kernel.pitchBend, -1.0f, 1.0f), "pitch bend");
    VANTREL_FUZZ_CHECK (within (kernel.modWheel, 0.0f, 1.0f), "mod wheel");
    VANTREL_FUZZ_CHECK (within (kernel.controller113, -1.0f, 1.0f), "controller 113");
    VANTREL_FUZZ_CHECK (within (kernel.controller114, -1.0f, 1.0f), "controller 114");
    VANTREL_FUZZ_CHECK (allWithin (kernel.releaseVelocity, 0.0f, 1.0f), "release velocity");
    VANTREL_FUZZ_CHECK (allWithin (kernel.channelPitchBend, -MidiKernel::channelBendRangeSemitones,
                                   MidiKernel::channelBendRangeSemitones),
                        "channel pitch bend");
    VANTREL_FUZZ_CHECK (allWithin (kernel.channelPressure, 0.0f, 1.0f), "channel pressure");
    VANTREL_FUZZ_CHECK (allWithin (kernel.slide, 0.0f, 1.0f), "slide");
    VANTREL_FUZZ_CHECK (allWithin (kernel.timbre, -1.0f, 1.0f), "timbre");

    if (! withKeys)
        return;

    // The held keys are exactly the notes that have a record.
    std::size_t keysWithRecords = 0;

    for (int32_t key = 0; key < 128; ++key)
    {
        const auto held = notes.heldKeys.count (key) == 1;
        VANTREL_FUZZ_CHECK (held == (recordsPerNote[(size_t) key] == 1), "held key and records disagree");
        keysWithRecords += held ? 1 : 0;
    }

    VANTREL_FUZZ_CHECK (keysWithRecords == notes.heldKeys.size(), "held key outside 0..127");
}
} // namespace

// Input layout: a sequence of commands. A command byte c chooses the action by c % 8 and, for the
// two MIDI actions, the message length (c / 8) % 4 + 1; the message bytes follow (fewer when the
// input ends). 0-4: handle a message as the host's MIDI does; 5: post it as the on-screen keyboard
// does; 6: start a block, which drains the keyboard queue; 7: prepare or all-notes-off.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzMidiKernel kernel;
    size_t position = 0;
    int64_t timestamp = 0;

    while (position < size)
    {
        const auto command = data[position++];
        const auto action = command % 8;

        if (action <= 5)
        {
            const auto length = std::min<size_t> (static_cast<size_t> ((command / 8) % 4 + 1), size - position);

            // An exact copy, so that a read beyond the message is caught by the address sanitiser.
            auto* message = new uint8_t[length == 0 ? 1 : length];
            std::copy_n (data + position, length, message);

            if (action == 5)
                kernel.postMidiMessage (message, length, timestamp);
            else
                kernel.handleMidiMessage (message, length, timestamp);

            delete[] message;
            position += length;
        }
        else if (action == 6)
        {
            kernel.process (64, 0, 0);
        }
        else if ((command & 0x80) != 0)
        {
            kernel.allNotesOff();
        }
        else
        {
            kernel.prepare();
        }

        ++timestamp;
        checkKernel (kernel, false);
    }

    checkKernel (kernel, true);

    return 0;
}
