#pragma once

#include <algorithm>
#include <cstdint>

namespace QuorinDSP
{

/** A linear crossfade counted in samples: the share of the new signal or setting rises from 0 to 1
    over `length` samples, optionally after a wait at 0. The owner keeps what it fades between and
    mixes it by `shareAfter`; the fade keeps only the count, so every sample's share is the exact
    quotient samples done / length, whatever the blocks the fade runs in.

    A switch back to what a fade started from turns it back (`turnBack`) from where it stands rather
    than starting again, so that quick switches back and forth never step.

    Audio thread; nothing allocates.
*/
class LinearFade
{
public:
    /** Starts a fade over `samples` samples (0: none), after `wait` samples at share 0. */
    void start (uint64_t samples, uint64_t wait = 0) noexcept
    {
        length = std::max<uint64_t> (samples, 1);
        left = samples == 0 ? 0 : samples + wait;
    }

    /** The fade from the new to the old, from where this one stands: the share the new one reached
        becomes the old one's, over the same samples (at most `samples` of them) as the old one had
        left to reach it. A fade still waiting, or not yet moved, ends at once.
    */
    void turnBack (uint64_t samples) noexcept
    {
        const uint64_t done = length - std::min (left, length);
        length = std::max<uint64_t> (samples, 1);
        left = std::min (length, done);
    }

    void end() noexcept { left = 0; }

    /** Passes n samples of the fade; it ends with its last. */
    void advance (uint64_t n) noexcept { left -= std::min (left, n); }

    bool isRunning() const noexcept { return left > 0; }
    bool isWaiting() const noexcept { return left > length; }

    /** Whether the old one still holds more than half of the mix (all of it while the fade waits). */
    bool oldHoldsMore() const noexcept { return 2 * left > length; }

    /** The new one's share once k more samples have passed: 1 when no fade runs. */
    float shareAfter (uint64_t k) const noexcept
    {
        const uint64_t remaining = left > k ? left - k : 0;
        if (remaining >= length)
            return 0.0f;
        return static_cast<float> (length - remaining) / static_cast<float> (length);
    }

private:
    uint64_t length = 1;
    uint64_t left = 0;
};

} // namespace QuorinDSP
