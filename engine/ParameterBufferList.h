#pragma once

#include "dsp/ScratchBuffer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

/** The per-sample buffers of the current block for one parameter id.

    `shared` is the parameter's ramp output (owned by the ramp), or null for a parameter without a
    ramp, whose consumers use its constant value instead. A modulatable parameter also has voice
    copies: each voice gets its own copy of `shared`, refilled at its first fetch in every block,
    so modulation written into it never reaches the ramp or another reader.
*/
struct ParameterBuffer
{
    /** Marks every voice copy as not yet filled: each is copied from `shared` again at its next fetch. */
    void clearFilledMarks() noexcept;

    /** A voice's copy of `shared` and what it holds since it was last copied from there. */
    struct VoiceCopy
    {
        ScratchBuffer samples;
        bool filled = false;
        bool written = false;
        uint64_t length = 0;    // samples copied
        uint64_t lastBlock = 0; // the list's block count at the copy's last fetch

        /** length + 1 while the copy is filled, unwritten and its entry's changes are marked, else
            0: a block of up to heldThrough − 1 samples finds in it what a new copy would hold. Set
            with the flags it sums up, so that a fetch tests one number rather than four.
        */
        uint64_t heldThrough = 0;
    };

    float* shared = nullptr;
    bool perVoice = false;

    /** Set when the owner of `shared` calls `clearFilledMarks` whenever it rewrites or replaces the
        samples there. A voice copy that nobody wrote into since it was filled then still equals
        `shared` in a later block and is not copied again; without the flag every copy is refilled
        at its first fetch in every block. Set it before the copies are first filled: a copy filled
        before is refilled once more.
    */
    bool changesMarked = false;

    /** Set by the owner of `shared` while every sample there holds one value for the current block
        (a ramp at rest). A voice copy that nobody wrote into since it was filled holds it too.
    */
    bool sharedHolds = false;

    std::vector<VoiceCopy> voiceCopies;
    uint64_t count = 1;
};

/** The kernel's table of per-sample parameter buffers, indexed by parameter id.

    Entries are created on demand (`ensureBuffer`); create every entry before real-time use, as
    only a first-seen id allocates. `getBuffer` runs on the audio thread.
*/
class ParameterBufferList
{
public:
    /** The id's entry, appending empty entries until it exists; null for a negative id. */
    ParameterBuffer* ensureBuffer (int id);

    /** Gives the id's entry one voice copy of zeros, for a parameter that modulation writes into. */
    void addVoiceCopy (int id);

    /** Starts a block: every voice copy is refilled at its first fetch from now on (unless its
        entry's changes are marked and nobody wrote into it, see `ParameterBuffer::changesMarked`).
    */
    void startBlock() noexcept { ++blockCount; }

    /** The buffer to read for a voice position, or null when the parameter has no buffer in this
        block. A position beyond the copies reads copy 0. Write only through `getWritableBuffer`.
    */
    float* getBuffer (uint64_t voicePosition, int id) { return fetch (voicePosition, id, false, nullptr); }

    /** As `getBuffer`, and sets `holds` when every sample of the block is known to be one value;
        false means not known (the buffer may still hold one value).
    */
    float* getBuffer (uint64_t voicePosition, int id, bool& holds) { return fetch (voicePosition, id, false, &holds); }

    /** As `getBuffer`, for a caller that writes into the buffer (modulation): the voice copy is
        marked as written, so that it is refilled in the next block.
    */
    float* getWritableBuffer (uint64_t voicePosition, int id) { return fetch (voicePosition, id, true, nullptr); }

    /** Where a voice position reads one id: the entry, and the voice copy it reads (null when it
        reads `shared`). Found once by `find`, so that a voice that fetches the same ids in every
        block skips the search; a fetch through it behaves as a fetch by position and id. It stays
        valid while `layout` is unchanged.
    */
    struct Place
    {
        ParameterBuffer* entry = nullptr;
        ParameterBuffer::VoiceCopy* copy = nullptr;
    };

    /** The place of an id for a voice position; creates the entry as a fetch would. */
    Place find (uint64_t voicePosition, int id)
    {
        // Known ids (all of them, once the kernel is built) skip the growth loop.
        auto* entry = id >= 0 && static_cast<size_t> (id) < buffers.size() ? buffers[static_cast<size_t> (id)].get()
                                                                           : ensureBuffer (id);
        if (entry == nullptr)
            return {};

        // A position beyond the copies reads copy 0.
        const auto v = voicePosition < entry->count ? voicePosition : 0;
        if (! entry->perVoice || v >= entry->voiceCopies.size())
            return { entry, nullptr };

        return { entry, &entry->voiceCopies[v] };
    }

    /** As `getBuffer`, for a place found at the current `layout`. */
    float* getBuffer (const Place& place, bool& holds) { return fetch (place, false, &holds); }

    /** As `getWritableBuffer`, for a place found at the current `layout`. */
    float* getWritableBuffer (const Place& place) { return fetch (place, true, nullptr); }

    /** As `getWritableBuffer` through a place, for a caller that writes all n samples of the block,
        each from the same sample of `unmodulated`: where the copy would first be refilled from
        `shared` over exactly those n samples, it is not, and `unmodulated` is `shared`, so that the
        caller's first pass makes the copy. Otherwise `unmodulated` is the buffer returned.
    */
    float* getWritableBuffer (const Place& place, uint64_t n, const float*& unmodulated)
    {
        auto* entry = place.entry;
        if (entry != nullptr && place.copy != nullptr && entry->shared != nullptr)
        {
            auto& copy = *place.copy;
            const auto length = std::min (blockLength, maxBlockSamples);
            if ((copy.lastBlock != blockCount || ! copy.filled) && ! holdsShared (copy) && n == length)
            {
                copy.filled = true;
                copy.written = true;
                copy.length = length;
                copy.heldThrough = 0;
                copy.lastBlock = blockCount;
                unmodulated = entry->shared;
                return copy.samples.data;
            }
        }

        float* const buffer = fetch (place, true, nullptr);
        unmodulated = buffer;
        return buffer;
    }

    /** Counts the changes that move a voice copy (`addVoiceCopy`): a place found before one is stale. */
    uint64_t layout = 0;

    /** The voice position whose copies the kernel's display values read. */
    uint64_t currentVoice = 0;

    /** The length of the current block: the number of samples copied into a voice copy. */
    uint64_t blockLength = 0;

    std::vector<std::unique_ptr<ParameterBuffer>> buffers;

private:
    float* fetch (uint64_t voicePosition, int id, bool forWriting, bool* holds)
    {
        return fetch (find (voicePosition, id), forWriting, holds);
    }

    float* fetch (const Place& place, bool forWriting, bool* holds)
    {
        // Most fetches find a copy that holds the shared samples: they were there when it was filled,
        // and an owner that marks its changes clears the copy's mark when it replaces them.
        if (place.copy != nullptr && holdsShared (*place.copy))
        {
            // Unwritten until now, so it holds as the shared samples do, unless this is a write.
            if (holds != nullptr)
                *holds = place.entry->sharedHolds && ! forWriting;
            return keep (*place.entry, *place.copy, forWriting, nullptr);
        }

        // Without a ramp output there is nothing to copy; the caller then uses the constant value.
        // A place with a copy always has its entry, so the copy is tested first.
        if (place.copy == nullptr || place.entry->shared == nullptr)
        {
            if (place.entry != nullptr)
                return fetchShared (*place.entry, forWriting, holds);

            if (holds != nullptr)
                *holds = false;
            return nullptr;
        }

        auto& entry = *place.entry;
        auto& copy = *place.copy;

        // The copy is made again at most once a block, and only when it may differ.
        if (copy.lastBlock != blockCount || ! copy.filled)
            refill (entry, copy);

        return keep (entry, copy, forWriting, holds);
    }

    /** The end of a fetch of a copy that is made for this block. */
    float* keep (const ParameterBuffer& entry, ParameterBuffer::VoiceCopy& copy, bool forWriting, bool* holds) noexcept
    {
        copy.lastBlock = blockCount;
        if (forWriting)
        {
            copy.written = true;
            copy.heldThrough = 0;
        }
        if (holds != nullptr)
            *holds = entry.sharedHolds && ! copy.written;

        return copy.samples.data;
    }

    static float* fetchShared (ParameterBuffer& entry, bool forWriting, bool* holds) noexcept
    {
        // Whoever writes there may move any sample; nobody knows what it holds until its owner says.
        if (forWriting)
            entry.sharedHolds = false;

        if (holds != nullptr)
            *holds = entry.shared != nullptr && entry.sharedHolds;

        return entry.shared;
    }

    /** A copy left as filled, unwritten and long enough, of an entry whose changes are marked, holds
        exactly what a new copy would (`heldThrough` sums it up). The length is compared with the
        block length as it is: a block longer than a copy (which the writers of `blockLength` never
        start) only refills the copy with what it holds.
    */
    bool holdsShared (const ParameterBuffer::VoiceCopy& copy) const noexcept { return copy.heldThrough > blockLength; }

    /** Copies `shared` into the copy for the current block length. */
    void refill (const ParameterBuffer& entry, ParameterBuffer::VoiceCopy& copy) noexcept;

    uint64_t blockCount = 1;
};
