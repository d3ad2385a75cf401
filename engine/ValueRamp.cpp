#include "engine/ValueRamp.h"

#include "dsp/FastMath.h"
#include "dsp/VectorClones.h"
#include "dsp/VectorOps.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace
{
constexpr uint64_t lengthBits = 0x7FFFFFFFu;
constexpr uint64_t takersLength = lengthBits;
constexpr uint64_t discreteBit = uint64_t { 1 } << 63;

/** start + i × slope held within [low, high]: the line of vec::ramp, then vec::thresholdBelow and
    vec::thresholdAbove, in one pass with the same operations for each sample.
*/
VANTREL_VECTOR_CLONES void clampedLine (float start, float slope, float low, float high, float* dst, int32_t n) noexcept
{
    // A 32-bit index converts to float in vector registers, as in vec::ramp.
    for (int32_t i = 0; i < n; ++i)
    {
        float x = start + static_cast<float> (i) * slope;
        x = x < low ? low : x;
        dst[i] = x > high ? high : x;
    }
}

float floatOf (uint64_t word) noexcept
{
    const auto bits = static_cast<uint32_t> (word);
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

uint64_t pack (float value, uint64_t lengthSamples, bool discrete) noexcept
{
    return fastmath::bitsOf (value) | (lengthSamples << 32) | (discrete ? discreteBit : 0);
}
} // namespace

ValueRamp::ValueRamp (float initialValue)
    : pending (pack (initialValue, takersLength, false))
    , target (initialValue)
{
}

void ValueRamp::publish (float value, uint64_t lengthSamples, bool discrete) noexcept
{
    // The counter's release publishes the word stored before it.
    pending.store (pack (value, lengthSamples, discrete), std::memory_order_relaxed);
    writeCount.fetch_add (1, std::memory_order_release);

    if (requestCounter != nullptr)
        requestCounter->fetch_add (1, std::memory_order_release);
}

void ValueRamp::setTarget (float x, uint64_t lengthSamples, bool discrete) noexcept
{
    // Lengths beyond the field (about 12 hours at 48 kHz) are held at its largest explicit value.
    const auto length = std::min (lengthSamples, takersLength - 1);

    if (length == 0 && discrete)
        x = std::round (x);

    publish (x, length, discrete);
}

void ValueRamp::postTarget (float x) noexcept
{
    if (getPendingTarget() != x)
        publish (x, takersLength, false);
}

float ValueRamp::getPendingTarget() const noexcept { return floatOf (pending.load (std::memory_order_relaxed)); }

void ValueRamp::takePendingRamp (uint32_t written, uint64_t lengthSamples) noexcept
{
    readCount = written;
    const auto word = pending.load (std::memory_order_relaxed);

    float x = floatOf (word);
    if ((word & discreteBit) != 0)
        x = std::round (x);

    const auto requestedLength = (word >> 32) & lengthBits;
    beginRamp (x, requestedLength == takersLength ? lengthSamples : requestedLength);
}

void ValueRamp::beginRamp (float x, uint64_t lengthSamples) noexcept
{
    if (lengthSamples > 0)
    {
        step = (static_cast<float> (remaining) * step + target - x) / static_cast<float> (lengthSamples);
        remaining = lengthSamples;
        target = x;
    }
    else
    {
        target = x;
        step = 0.0f;
        remaining = 0;
        constantFilled = false;
    }
}

void ValueRamp::arrive() noexcept
{
    if (remaining > 0)
        beginRamp (target, 0);
}

float* ValueRamp::rewrite (uint64_t n, bool& changed) noexcept
{
    assert (n <= buffer.capacity);
    float* const out = buffer.data;

    if (remaining > 0)
    {
        // Past its end the line would overshoot; hold the target there instead.
        const float start = target + static_cast<float> (remaining) * step;
        clampedLine (start, -step, std::min (start, target), std::max (start, target), out,
                     static_cast<int32_t> (std::min<uint64_t> (n, buffer.capacity)));

        changed = true;
        remaining = n < remaining ? remaining - n : 0;
        constantFilled = false;
    }
    else if (! constantFilled || n != lastLength)
    {
        vec::set (target, out, n);
        constantFilled = true;
        lastLength = n;
        changed = true;
    }

    return out;
}
