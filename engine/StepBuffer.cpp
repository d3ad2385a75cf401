#include "engine/StepBuffer.h"

#include "dsp/VectorOps.h"

#include <cassert>

void StepBuffer::fillSteps (const Change* changes, size_t numChanges, uint64_t n) noexcept
{
    assert (n <= buffer.capacity);
    vec::set (current, buffer.data, n);

    for (size_t i = 0; i < numChanges; ++i)
    {
        const auto& change = changes[i];
        if (change.offset < n)
            vec::set (change.value, buffer.data + change.offset, n - change.offset);

        current = change.value;
    }
}
