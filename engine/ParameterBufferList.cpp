/*
 * Creates table entries, gives an entry its single voice copy, and refills a copy from `shared`.
 */
#include "engine/ParameterBufferList.h"

#include "dsp/VectorOps.h"

#include <algorithm>
#include <cassert>

void ParameterBuffer::clearFilledMarks() noexcept
{
    for (auto& copy : voiceCopies)
    {
        copy.filled = false;
        copy.held = HeldSpan::none();
    }
}

ParameterBuffer* ParameterBufferList::ensureBuffer (int id)
{
    if (id < 0)
        return nullptr;

    const auto index = static_cast<size_t> (id);
    // Grows the table up to the id: id 5 on an empty table appends six entries.
    while (buffers.size() <= index)
        buffers.push_back (std::make_unique<ParameterBuffer>());

    return buffers[index].get();
}

void ParameterBufferList::addVoiceCopy (int id)
{
    if (auto* entry = ensureBuffer (id))
    {
        entry->perVoice = true;
        entry->count = 1;
        entry->voiceCopies.clear();
        entry->voiceCopies.emplace_back();
        // Places found earlier are now stale, since the copies were replaced.
        ++layout;
    }
}

void ParameterBufferList::refill (const ParameterBuffer& entry, ParameterBuffer::VoiceCopy& copy) noexcept
{
    const auto length = std::min (blockLength, maxBlockSamples);
    assert (blockLength <= maxBlockSamples);
    vec::copy (entry.shared, copy.samples.data, length);
    copy.filled = true;
    copy.written = false;
    copy.length = length;
    // `through(length)` stores length + 1, so `covers` stays true while the block length is at
    // most `length`.
    copy.held = entry.changesMarked ? ParameterBuffer::HeldSpan::through (length) : ParameterBuffer::HeldSpan::none();
}
