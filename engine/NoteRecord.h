#pragma once

#include <cstdint>

/** One held or sounding note, as the held-note state, the arpeggiator and the voice pass it on.

    A velocity of 0 marks a release record: the voice takes it as the end of `note`.
*/
struct NoteRecord
{
    int32_t note = 0;
    int32_t velocity = 0;
    /** MIDI channel 0..15 (0 is channel 1). */
    int32_t channel = 0;
    /** (note - 60) / 60. */
    float keyTrack = 0.0f;
    /** Sample position of the event inside the block; always 0 for MIDI input. */
    int32_t offset = 0;
    /** Arrival stamp, unique across every note state of the library; newer notes have larger ages. */
    uint64_t age = 0;
    /** The key is up but the sustain pedal still holds the note. */
    bool released = false;
};
