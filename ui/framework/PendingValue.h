#pragma once

#include <atomic>
#include <optional>

/** The last value a writer on any thread stored and whether a reader has taken it yet: the one way
    a host change (or host MIDI) crosses to the editor's timer without a lock or a message. The
    writer may be the audio thread: `store` never blocks or allocates. A value stored twice before
    it is taken is taken once, as the later one.
*/
class PendingValue
{
public:
    void store (float value) noexcept
    {
        latest.store (value, std::memory_order_release);
        pending.store (true, std::memory_order_release);
    }

    /** The value stored last, if one came since the last call. */
    std::optional<float> take() noexcept
    {
        if (! pending.exchange (false, std::memory_order_acquire))
            return std::nullopt;

        return latest.load (std::memory_order_relaxed);
    }

    /** The value stored last, taken or not. */
    float last() const noexcept { return latest.load (std::memory_order_acquire); }

private:
    std::atomic<float> latest { 0.0f };
    std::atomic<bool> pending { false };
};
