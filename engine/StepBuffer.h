#pragma once

#include "dsp/ScratchBuffer.h"

#include <cstddef>
#include <cstdint>

/** A value that changes at given sample offsets and holds in between (a gate, a velocity),
    rendered per block into its own buffer of maxBlockSamples floats. Audio thread.
*/
class StepBuffer
{
public:
    /** The value that holds from `offset` on. */
    struct Change
    {
        float value;
        uint64_t offset;
    };

    /** Fills n values: `current` up to the first change, then each change in list order from its
        offset to the end of the block (a change at or beyond n only sets the next block's value).
        The last change's value stays `current`. The caller keeps the list, so nothing is allocated
        or freed here.
    */
    void fillSteps (const Change* changes, size_t numChanges, uint64_t n) noexcept;

    /** The value in force at the start of the next fill. */
    float current = 0.0f;

    /** The length of the last fill when it left one value, by its bits, in every sample: no change
        in it, or none but those that set the value already there after one at offset 0. Otherwise 0
        (the buffer may still hold one value then: a later change can cover an earlier one).
    */
    uint64_t heldLength = 0;

    /** Written by fillSteps, or cleared whole while `current` is set to 0: a fill without changes that
        finds it holding `current` as far as `heldLength` leaves it as it is.
    */
    ScratchBuffer buffer;
};
