#pragma once

#include "dsp/ProcessBlock.h"

#include <cstdint>

/** The work memory of a block: maxBlockSamples floats, allocated and zeroed on construction.

    A block creates all its scratch buffers in its constructor, so `process` never allocates.
    Movable (the source is left empty) so that blocks can keep them in containers; not copyable.
*/
class ScratchBuffer
{
public:
    ScratchBuffer();
    ~ScratchBuffer();

    ScratchBuffer (ScratchBuffer&& other) noexcept;
    ScratchBuffer& operator= (ScratchBuffer&& other) noexcept;
    ScratchBuffer (const ScratchBuffer&) = delete;
    ScratchBuffer& operator= (const ScratchBuffer&) = delete;

    float* data = nullptr;
    uint64_t capacity = maxBlockSamples;
};
