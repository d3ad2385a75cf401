/*
 * Keeps one source's held notes as records in arrival order, along with a fixed-size set of their
 * note numbers, and sets `changed` on every edit for the consumer to pick up. Each note-on takes
 * its age from one counter shared by all states. With the pedal down and no force, note-offs and
 * releaseAll only mark records released. Lifting the pedal in setSustain then sends each marked
 * note through removeNote, as a forced note-off does, which also keeps `lastNote` and
 * `lastChannel`.
 */
#include "engine/NotesState.h"

#include <algorithm>
#include <atomic>

namespace
{
// Shared by every note state of the library, so ages order notes across sources. Atomic because
// several plug-in instances, each on its own audio thread, draw from it at once.
std::atomic<uint64_t> nextNoteAge { 1 };
} // namespace

void NoteKeySet::insert (int32_t key) noexcept
{
    // A key already present, or a set already holding 1024 keys, leaves the set unchanged.
    if (count (key) != 0 || numKeys == capacity)
        return;

    keys[numKeys++] = key;
}

void NoteKeySet::erase (int32_t key) noexcept
{
    for (std::size_t i = 0; i < numKeys; ++i)
    {
        if (keys[i] == key)
        {
            // The last key fills the gap, so the order is not kept. Since insert keeps keys
            // distinct, the first match is the only one.
            keys[i] = keys[--numKeys];
            return;
        }
    }
}

std::size_t NoteKeySet::count (int32_t key) const noexcept
{
    for (std::size_t i = 0; i < numKeys; ++i)
        if (keys[i] == key)
            return 1;

    return 0;
}

// Reserving here lets push_back in noteOn stay below capacity, since noteOn refuses to grow past
// maxRecords.
NotesState::NotesState() { records.reserve (maxRecords); }

NotesState::NotesState (const NotesState& other)
    : NotesState()
{
    *this = other;
}

NotesState::~NotesState() = default;

void NotesState::clearChanged() { changed = false; }

void NotesState::noteOn (int32_t note, int32_t velocity, int32_t channel, int32_t offset)
{
    // Note 64 at offset 0 played twice leaves a single record with the newer age. Note 64 at
    // offsets 0 and 32 leaves two records.
    records.erase (std::remove_if (records.begin(), records.end(),
                                   [note, offset] (const NoteRecord& r)
                                   { return r.note == note && r.offset == offset; }),
                   records.end());

    // Checked after the erase, so replacing an existing record still succeeds when the list is
    // full.
    if (records.size() >= maxRecords)
        return;

    NoteRecord record;
    record.note = note;
    record.velocity = velocity;
    record.channel = channel;
    // For example, note 72 gives 0.2 and note 0 gives -1.
    record.keyTrack = static_cast<float> (note - 60) / 60.0f;
    record.offset = std::clamp (offset, 0, maxOffset);
    // Only uniqueness and the rising order of the stamps matter here, and fetch_add gives both
    // under any memory order.
    record.age = nextNoteAge.fetch_add (1, std::memory_order_relaxed);
    record.released = false;
    records.push_back (record);

    heldKeys.insert (note);
    changed = true;
}

void NotesState::noteOff (int32_t note, bool force)
{
    if (sustain && ! force)
    {
        for (auto& r : records)
            if (r.note == note)
                r.released = true;

        return;
    }

    removeNote (note);
}

void NotesState::releaseAll (bool force)
{
    if (sustain && ! force)
    {
        for (auto& r : records)
            r.released = true;

        return;
    }

    if (! records.empty())
    {
        // The back record is the newest, so the voice releases on the note it was sounding.
        lastNote = records.back().note;
        lastChannel = records.back().channel;
    }

    for (const auto& r : records)
        heldKeys.erase (r.note);

    records.clear();
    changed = true;
}

void NotesState::removeNote (int32_t note)
{
    for (auto it = records.begin(); it != records.end();)
    {
        if (it->note != note)
        {
            ++it;
            continue;
        }

        const auto channelOfRecord = it->channel;
        it = records.erase (it);

        // Updated only when this erase empties the list.
        if (records.empty())
        {
            lastNote = note;
            lastChannel = channelOfRecord;
        }
    }

    // The key is erased even when no record held the note.
    heldKeys.erase (note);
    changed = true;
}

void NotesState::setSustain (bool down)
{
    sustain = down;

    if (down)
        return;

    // Removing a note takes all its records with it, so taking the first released record again
    // after each removal visits the released notes in record order.
    for (;;)
    {
        const auto released =
            std::find_if (records.begin(), records.end(), [] (const NoteRecord& r) { return r.released; });

        if (released == records.end())
            break;

        // This also removes an unreleased record of the same note, such as one played again after
        // its key-up.
        removeNote (released->note);
    }
}
