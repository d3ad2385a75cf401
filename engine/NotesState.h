#pragma once

#include "engine/NoteRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

/** A set of note numbers with fixed storage, so that adding a key on the audio thread never
    allocates. It holds at most `capacity` distinct numbers; beyond that `insert` does nothing.
*/
class NoteKeySet
{
public:
    static constexpr std::size_t capacity = 1024;

    void insert (int32_t key) noexcept;
    void erase (int32_t key) noexcept;
    std::size_t count (int32_t key) const noexcept;
    void clear() noexcept { numKeys = 0; }
    std::size_t size() const noexcept { return numKeys; }
    bool empty() const noexcept { return numKeys == 0; }

private:
    std::array<int32_t, capacity> keys {};
    std::size_t numKeys = 0;
};

/** The held notes of one note source, with sustain-pedal handling.

    The kernel's MIDI input keeps one (the keys played), the arpeggiator another (the notes it
    plays). Records stay in arrival order; a consumer reads them when `changed` is set and then
    calls `clearChanged`. While the pedal is down a released key keeps its record, marked
    `released`, until the pedal comes up.

    Audio thread only. The record list is reserved for `maxRecords` entries at construction, so
    nothing allocates afterwards; a note-on that would exceed it is dropped.
*/
class NotesState
{
public:
    static constexpr std::size_t maxRecords = NoteKeySet::capacity;
    /** Event offsets are clamped to 0 ... maxOffset samples. */
    static constexpr int32_t maxOffset = 8192;

    NotesState();
    virtual ~NotesState();

    /** A copy keeps the reserved record capacity, so it too never allocates on a note-on. */
    NotesState (const NotesState& other);
    NotesState& operator= (const NotesState&) = default;

    virtual void clearChanged();

    /** Replaces any record of the same note at the same offset by a new, newest one. */
    void noteOn (int32_t note, int32_t velocity, int32_t channel, int32_t offset);

    /** Releases the note; with the pedal down (and no force) its records are only marked released. */
    void noteOff (int32_t note, bool force);

    /** A note-off for every held note at once. The newest record, the one sounding, counts as the
        last removed, so that the voice releases at its note.
    */
    void releaseAll (bool force);

    /** Lifting the pedal removes every record it was holding. */
    void setSustain (bool down);

    /** Note and channel of the last record removed from an otherwise empty list. */
    int32_t lastNote = 60;
    int32_t lastChannel = 0;
    bool sustain = false;
    std::vector<NoteRecord> records;
    /** Note numbers currently held (keys down or sustained). */
    NoteKeySet heldKeys;
    bool changed = false;

private:
    void removeNote (int32_t note);
};
