#pragma once

#include "dsp/ProcessBlock.h"

#include <cstdint>

/** The work memory of a block: maxBlockSamples floats, allocated and zeroed on construction.

    A block creates all its scratch buffers in its constructor, so `process` never allocates. The
    memory is zero pages that take room only once written, so a buffer costs what its blocks use
    (one page for blocks of up to 1024 samples) and an unused lane's buffers cost nothing.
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
