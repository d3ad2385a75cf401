#include "engine/ParameterBufferList.h"

#include "dsp/VectorOps.h"

#include <algorithm>
#include <cassert>

void ParameterBuffer::clearFilledMarks() noexcept
{
    for (auto& state : copyStates)
        state.filled = false;
}

ParameterBuffer* ParameterBufferList::ensureBuffer (int id)
{
    if (id < 0)
        return nullptr;

    const auto index = static_cast<size_t> (id);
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
        entry->copyStates.assign (1, {});
    }
}

float* ParameterBufferList::getBuffer (uint64_t voicePosition, int id) { return fetch (voicePosition, id, false); }

float* ParameterBufferList::getWritableBuffer (uint64_t voicePosition, int id)
{
    return fetch (voicePosition, id, true);
}

float* ParameterBufferList::fetch (uint64_t voicePosition, int id, bool forWriting)
{
    // Known ids (all of them, once the kernel is built) skip the growth loop.
    auto* entry = id >= 0 && static_cast<size_t> (id) < buffers.size() ? buffers[static_cast<size_t> (id)].get()
                                                                       : ensureBuffer (id);
    if (entry == nullptr)
        return nullptr;

    // Without a ramp output there is nothing to copy; the caller then uses the constant value.
    if (! entry->perVoice || entry->shared == nullptr)
        return entry->shared;

    const auto v = voicePosition < entry->count ? voicePosition : 0;
    if (v >= entry->voiceCopies.size())
        return entry->shared;

    float* const copy = entry->voiceCopies[v].data;
    auto& state = entry->copyStates[v];
    const auto length = std::min (blockLength, maxBlockSamples);

    // A copy left as filled, unwritten and long enough holds exactly what a new copy would.
    const bool stale =
        state.lastBlock != blockCount && (! entry->changesMarked || state.written || state.length < length);
    if (! state.filled || stale)
    {
        assert (blockLength <= maxBlockSamples);
        vec::copy (entry->shared, copy, length);
        state.filled = true;
        state.written = false;
        state.length = length;
    }

    state.lastBlock = blockCount;
    state.written = state.written || forWriting;
    return copy;
}
