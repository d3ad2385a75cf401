#include "engine/StepBuffer.h"

#include "dsp/VectorOps.h"

#include <cassert>
#include <cstring>

void StepBuffer::fillSteps (const Change* changes, size_t numChanges, uint64_t n) noexcept
{
    assert (n <= buffer.capacity);

    // Nothing changes and the last fill left `current` in every sample this far: the buffer holds
    // this fill already (see `buffer`), as most blocks of a held or silent note find.
    if (numChanges == 0 && heldLength >= n && std::memcmp (buffer.data, &current, sizeof (current)) == 0)
    {
        heldLength = n;
        return;
    }

    vec::set (current, buffer.data, n);

    // One value from the first sample on, unless a change later in the block sets another one.
    float first = current;
    bool holds = true;
    for (size_t i = 0; i < numChanges; ++i)
    {
        const auto& change = changes[i];
        if (change.offset < n)
        {
            vec::set (change.value, buffer.data + change.offset, n - change.offset);
            if (change.offset == 0)
                first = change.value;
            holds = change.offset == 0 || (holds && std::memcmp (&change.value, &first, sizeof (first)) == 0);
        }

        current = change.value;
    }
    heldLength = holds ? n : 0;
}
