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

    /** How far a voice copy is known to hold what a new copy made from `shared` would: nothing, or
        its first `length` samples, for as long as nobody writes into it. It is known only for a copy
        filled from an entry whose changes are marked and not written into since, so it sums up four
        states (filled, unwritten, changes marked, the length); it keeps them as one number, so that a
        fetch tests one comparison. The length is compared with the block length as it is: a block
        longer than the copy (which the writers of `blockLength` never start) only refills the copy
        with what it holds.
    */
    class HeldSpan
    {
    public:
        constexpr HeldSpan() noexcept = default;

        static constexpr HeldSpan none() noexcept { return {}; }
        static constexpr HeldSpan through (uint64_t length) noexcept { return HeldSpan { length + 1 }; }

        /** Whether a block of blockLength samples finds in the copy what a new copy would hold. */
        constexpr bool covers (uint64_t blockLength) const noexcept { return end > blockLength; }

    private:
        constexpr explicit HeldSpan (uint64_t spanEnd) noexcept
            : end (spanEnd)
        {
        }

        uint64_t end = 0; // the length + 1; 0 for none
    };

    /** A voice's copy of `shared` and what it holds since it was last copied from there. */
    struct VoiceCopy
    {
        ScratchBuffer samples;
        bool filled = false;
        bool written = false;
        uint64_t length = 0;    // samples copied
        uint64_t lastBlock = 0; // the list's block count at the copy's last fetch
        HeldSpan held;          // set with the flags it sums up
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
    only a first-seen id allocates. The fetches run on the audio thread.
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

    /** Where a voice position reads one id: the entry, and the voice copy it reads (null when it
        reads `shared`). The one way to address a buffer: a voice finds the places of the ids it
        fetches in every block once, and a fetch through a place skips the search. A place stays
        valid while `layout` is unchanged.
    */
    struct Place
    {
        ParameterBuffer* entry = nullptr;
        ParameterBuffer::VoiceCopy* copy = nullptr;
    };

    /** The place of an id for a voice position, creating the entry as `ensureBuffer` does. A position
        beyond the copies reads copy 0.
    */
    Place find (uint64_t voicePosition, int id)
    {
        // Known ids (all of them, once the kernel is built) skip the growth loop.
        auto* entry = id >= 0 && static_cast<size_t> (id) < buffers.size() ? buffers[static_cast<size_t> (id)].get()
                                                                           : ensureBuffer (id);
        if (entry == nullptr)
            return {};

        const auto v = voicePosition < entry->count ? voicePosition : 0;
        if (! entry->perVoice || v >= entry->voiceCopies.size())
            return { entry, nullptr };

        return { entry, &entry->voiceCopies[v] };
    }

    /** A block's samples of a parameter, and whether every one of them is known to be one value
        (false means not known: they may still be).
    */
    struct Samples
    {
        float* data = nullptr;
        bool holds = false;
    };

    /** The buffer to read at a place found at the current `layout`; no data when the parameter has
        no buffer in this block. Write only through `getWritableBuffer` or `getBufferToOverwrite`.
    */
    Samples getBuffer (const Place& place) noexcept { return fetch (place, false); }

    /** As `getBuffer`, for a caller that writes into the buffer (modulation): the voice copy is
        marked as written, so that it is refilled in the next block.
    */
    float* getWritableBuffer (const Place& place) noexcept { return fetch (place, true).data; }

    /** As `getWritableBuffer`, for a caller that writes all n samples of the block, each from the
        same sample of `unmodulated`: where the copy would first be refilled from `shared` over
        exactly those n samples, it is not, and `unmodulated` is `shared`, so that the caller's first
        pass makes the copy. Otherwise `unmodulated` is the buffer returned.
    */
    float* getBufferToOverwrite (const Place& place, uint64_t n, const float*& unmodulated) noexcept
    {
        auto* entry = place.entry;
        if (entry != nullptr && place.copy != nullptr && entry->shared != nullptr)
        {
            auto& copy = *place.copy;
            const auto length = std::min (blockLength, maxBlockSamples);
            if ((copy.lastBlock != blockCount || ! copy.filled) && ! copy.held.covers (blockLength) && n == length)
            {
                copy.filled = true;
                copy.written = true;
                copy.length = length;
                copy.held = ParameterBuffer::HeldSpan::none();
                copy.lastBlock = blockCount;
                unmodulated = entry->shared;
                return copy.samples.data;
            }
        }

        float* const buffer = getWritableBuffer (place);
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
    // Inlined into each fetch, so that one that does not read `holds` does not work it out.
    [[gnu::always_inline]] Samples fetch (const Place& place, bool forWriting) noexcept
    {
        // Most fetches find a copy that holds the shared samples: they were there when it was filled,
        // and an owner that marks its changes clears the copy's mark when it replaces them.
        if (place.copy != nullptr && place.copy->held.covers (blockLength))
        {
            // Unwritten until now, so it holds as the shared samples do, unless this is a write.
            const bool holds = place.entry->sharedHolds && ! forWriting;
            return { keep (*place.copy, forWriting), holds };
        }

        // Without a ramp output there is nothing to copy; the caller then uses the constant value.
        // A place with a copy always has its entry, so the copy is tested first.
        if (place.copy == nullptr || place.entry->shared == nullptr)
        {
            if (place.entry != nullptr)
                return fetchShared (*place.entry, forWriting);

            return {};
        }

        auto& entry = *place.entry;
        auto& copy = *place.copy;

        // The copy is made again at most once a block, and only when it may differ.
        if (copy.lastBlock != blockCount || ! copy.filled)
            refill (entry, copy);

        float* const data = keep (copy, forWriting);
        return { data, entry.sharedHolds && ! copy.written };
    }

    /** The end of a fetch of a copy that is made for this block. */
    float* keep (ParameterBuffer::VoiceCopy& copy, bool forWriting) noexcept
    {
        copy.lastBlock = blockCount;
        if (forWriting)
        {
            copy.written = true;
            copy.held = ParameterBuffer::HeldSpan::none();
        }

        return copy.samples.data;
    }

    static Samples fetchShared (ParameterBuffer& entry, bool forWriting) noexcept
    {
        // Whoever writes there may move any sample; nobody knows what it holds until its owner says.
        if (forWriting)
            entry.sharedHolds = false;

        return { entry.shared, entry.shared != nullptr && entry.sharedHolds };
    }

    /** Copies `shared` into the copy for the current block length. */
    void refill (const ParameterBuffer& entry, ParameterBuffer::VoiceCopy& copy) noexcept;

    uint64_t blockCount = 1;
};
