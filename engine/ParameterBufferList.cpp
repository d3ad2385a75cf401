#include "engine/ParameterBufferList.h"

#include "dsp/VectorOps.h"

#include <algorithm>
#include <cassert>

void ParameterBuffer::clearFilledMarks() noexcept { std::fill (copied.begin(), copied.end(), false); }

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
        entry->copied.assign (1, false);
    }
}

float* ParameterBufferList::getBuffer (uint64_t voicePosition, int id)
{
    auto* entry = ensureBuffer (id);
    if (entry == nullptr)
        return nullptr;

    // Without a ramp output there is nothing to copy; the caller then uses the constant value.
    if (! entry->perVoice || entry->shared == nullptr)
        return entry->shared;

    const auto v = voicePosition < entry->count ? voicePosition : 0;
    if (v >= entry->voiceCopies.size())
        return entry->shared;

    float* const copy = entry->voiceCopies[v].data;
    if (! entry->copied[v])
    {
        assert (blockLength <= maxBlockSamples);
        vec::copy (entry->shared, copy, std::min (blockLength, maxBlockSamples));
        entry->copied[v] = true;
    }

    return copy;
}
