#pragma once

#include "dsp/ProcessBlock.h"

#include <cstddef>
#include <cstdint>

/** The work memory of a block: maxBlockSamples floats, allocated and zeroed on construction.

    A block creates all its scratch buffers in its constructor, so `process` never allocates. The
    memory is zero pages that take room only once written, so a buffer costs what its blocks use
    (one page for blocks of up to 1024 samples) and an unused lane's buffers cost nothing.
    Movable (the source is left empty) so that blocks can keep them in containers; not copyable.

    The system hands a zero page its room at the first write, which costs a page fault, and a fault
    in an audio block is time the block does not have (tens of microseconds each on some virtual
    machines). An owner that renders on an audio thread therefore claims the buffers it creates
    (`Claim`) and makes them resident while it prepares (`makeResident`), to the length its blocks
    will use: the memory then costs what those blocks write, paid before the first of them.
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

    /** While one lives, the buffers created on its thread belong to `owner` (any address that names
        it), however they are moved afterwards. Claims nest; `end` (or the destructor) gives the
        thread back to the claim it found.
    */
    class Claim
    {
    public:
        explicit Claim (const void* owner) noexcept;
        ~Claim() { end(); }

        Claim (const Claim&) = delete;
        Claim& operator= (const Claim&) = delete;

        void end() noexcept;

    private:
        const void* previous = nullptr;
        bool open = true;
    };

    /** Makes the first `samples` samples (at most `capacity`) of every live buffer that `owner`
        claimed resident, without changing what they hold. Never while the owner's blocks run; never
        on an audio thread. Returns how many buffers it went through.
    */
    static size_t makeResident (const void* owner, uint64_t samples);

private:
    void give() noexcept;
};
