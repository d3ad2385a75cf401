#pragma once

#include "engine/OrlanParameterList.h"
#include "engine/ParameterBufferList.h"
#include "engine/ParameterList.h"

#include <cstdint>

namespace vantrel::test
{

/** A block's samples of a parameter at a voice position, found and read as a voice reads them. */
inline ParameterBufferList::Samples samplesOf (ParameterBufferList& buffers, uint64_t voicePosition, int id)
{
    return buffers.getBuffer (buffers.find (voicePosition, id));
}

/** Gives every parameter that modulation writes into its voice copy, as the instrument's buffer list has. */
inline void addModulatableVoiceCopies (ParameterBufferList& buffers)
{
    for (const auto& entry : modulatableParameterIds)
        buffers.addVoiceCopy (static_cast<int> (entry.id));
}

/** Renders the next n samples of every ramp in `list` into `buffers`, as the instrument kernel does
    at the start of a block: a ramp that changed becomes its parameter's shared buffer, and the voice
    copies are marked for refilling, unless `refreshVoiceCopies` is false (a container then refreshes
    them itself).
*/
inline void renderParameterRamps (const ParameterList& list, ParameterBufferList& buffers, uint64_t n,
                                  bool refreshVoiceCopies = true)
{
    buffers.blockLength = n;
    for (auto* parameter : list.parametersInOrder)
    {
        if (parameter->smoother.ramp == nullptr)
            continue;

        bool changed = false;
        auto* samples = parameter->smoother.ramp->render (n, changed);
        auto* entry = buffers.ensureBuffer (parameter->id);
        if (changed)
            entry->shared = samples;
        if (refreshVoiceCopies)
            entry->clearFilledMarks();
    }
}

} // namespace vantrel::test
