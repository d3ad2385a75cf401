#pragma once

#include "dsp/ScratchBuffer.h"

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
    /** Marks every voice copy as not yet filled in this block. */
    void clearFilledMarks() noexcept;

    float* shared = nullptr;
    bool perVoice = false;
    std::vector<ScratchBuffer> voiceCopies;
    std::vector<bool> copied;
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

    /** The buffer to read (and, for voice copies, to modulate) for a voice position, or null when
        the parameter has no buffer in this block. A position beyond the copies reads copy 0.
    */
    float* getBuffer (uint64_t voicePosition, int id);

    /** The voice position whose copies the kernel's display values read. */
    uint64_t currentVoice = 0;

    /** The length of the current block: the number of samples copied into a voice copy. */
    uint64_t blockLength = 0;

    std::vector<std::unique_ptr<ParameterBuffer>> buffers;
};
