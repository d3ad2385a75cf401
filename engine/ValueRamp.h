#pragma once

#include "dsp/ScratchBuffer.h"

#include <atomic>
#include <cstdint>

/** A linear per-sample smoother with its own output buffer of maxBlockSamples floats.

    The value with r samples left is `target` + r × `step`, so a new target starts its ramp from the
    value already reached and the buffer holds the target exactly once the ramp has arrived.

    Threads: targets may come from any thread; the ramp itself belongs to the audio thread. Both
    `setTarget` and `postTarget` store the request in one atomic word and then bump an atomic write
    counter (release); the audio thread takes the latest request up in `startPendingRamp` at the
    start of a block (acquire), so several requests between two blocks collapse into one ramp to the
    last value. A `setTarget` request keeps its own length and rounding; a `postTarget` request ramps
    over the length the taker passes. `startPendingRamp` and `render` run on the audio thread only.
*/
class ValueRamp
{
public:
    explicit ValueRamp (float initialValue = 0.0f);

    ValueRamp (const ValueRamp&) = delete;
    ValueRamp& operator= (const ValueRamp&) = delete;

    /** Requests a ramp to x over lengthSamples (0: jump), rounding x half away from zero when
        discrete. The pending target keeps the unrounded x, except for a jump.
    */
    void setTarget (float x, uint64_t lengthSamples, bool discrete) noexcept;

    /** Requests a ramp to x over the length given to the next `startPendingRamp`; posting the value
        already pending does nothing.
    */
    void postTarget (float x) noexcept;

    /** Takes up the latest request, if any arrived since the last call; lengthSamples applies to
        posted targets (0: jump). Audio thread.
    */
    void startPendingRamp (uint64_t lengthSamples) noexcept
    {
        // Most blocks take up nothing: the call is then one load. A caller whose length costs work
        // asks hasPendingRequest first, so that it works the length out only for a request.
        const auto written = writeCount.load (std::memory_order_acquire);
        if (written != readCount)
            takePendingRamp (written, lengthSamples);
    }

    /** Whether a request arrived since the last `startPendingRamp`: a taker whose length costs work
        to find asks first. Audio thread.
    */
    bool hasPendingRequest() const noexcept { return writeCount.load (std::memory_order_acquire) != readCount; }

    /** Ends a ramp under way at its target: the next `render` holds the target. Audio thread. */
    void arrive() noexcept;

    /** Fills and returns the next n (at most maxBlockSamples) values. Sets `changed` when the buffer
        was rewritten and leaves it alone otherwise: a constant ramp is refilled only when n changes.
    */
    float* render (uint64_t n, bool& changed) noexcept { return holdsStill (n) ? buffer.data : rewrite (n, changed); }

    /** The last value requested, from any thread (the setting a host reads back). */
    float getPendingTarget() const noexcept;

    /** Whether `render (n)` would leave the buffer as it is and report no change, as long as no
        request is taken up before it.
    */
    bool holdsStill (uint64_t n) const noexcept { return remaining == 0 && constantFilled && lastLength == n; }

    /** Null, or a counter shared by a set of ramps that every request bumps after its own (release),
        so that the taker can tell that none of them has a request without looking at each. Set
        before any request is made from another thread.
    */
    std::atomic<uint32_t>* requestCounter = nullptr;

private:
    void takePendingRamp (uint32_t written, uint64_t lengthSamples) noexcept;
    float* rewrite (uint64_t n, bool& changed) noexcept;
    void beginRamp (float x, uint64_t lengthSamples) noexcept;
    void publish (float value, uint64_t lengthSamples, bool discrete) noexcept;

    // The pending request in one word, so a reader never sees half of it: bits 0-31 the value,
    // bits 32-62 the length (all ones: the taker's length), bit 63 the rounding flag.
    std::atomic<uint64_t> pending;
    std::atomic<uint32_t> writeCount { 0 };
    uint32_t readCount = 0;

    float target;
    float step = 0.0f;
    uint64_t remaining = 0;
    bool constantFilled = false;
    uint64_t lastLength = 0;

    ScratchBuffer buffer;
};
