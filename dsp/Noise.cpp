#include "dsp/Noise.h"

#include "dsp/VectorClones.h"

#include <algorithm>
#include <cmath>

namespace QuorinDSP
{
namespace
{
constexpr uint32_t multiplier = 435898247u;
constexpr uint32_t increment = 382842987u;
/** The rate the sequence's level per hertz is set for. */
constexpr double baseRate = 44100.0;

/** n steps of x → a·x + c composed into one step x → A·x + C, by repeated squaring (all mod 2^32). */
struct Jump
{
    uint32_t multiplier = 1;
    uint32_t increment = 0;
};

constexpr Jump jumpOf (uint64_t steps) noexcept
{
    Jump total;
    Jump step { multiplier, increment };

    for (; steps > 0; steps >>= 1)
    {
        if ((steps & 1) != 0)
        {
            total.multiplier *= step.multiplier;
            total.increment = total.increment * step.multiplier + step.increment;
        }

        step.increment *= step.multiplier + 1u;
        step.multiplier *= step.multiplier;
    }

    return total;
}

constexpr uint64_t streams = 32;
constexpr Jump streamStep = jumpOf (streams);
static_assert (jumpOf (1).multiplier == multiplier && jumpOf (1).increment == increment);

float drawn (uint32_t state) noexcept
{
    constexpr int32_t centre = 1 << 30;
    constexpr float scale = 1.0f / static_cast<float> (centre);
    return static_cast<float> (static_cast<int32_t> (state & 0x7FFFFFFFu) - centre) * scale;
}
} // namespace

uint64_t Noise::holdSamplesAt (double sampleRate) noexcept
{
    const double ratio = sampleRate / baseRate;
    return ratio >= 2.0 && ratio < 1024.0 ? static_cast<uint64_t> (ratio + 1.0e-9) : 1;
}

float Noise::levelAt (double sampleRate) noexcept
{
    return sampleRate > 0.0 && sampleRate < baseRate ? static_cast<float> (std::sqrt (sampleRate / baseRate)) : 1.0f;
}

void Noise::prepare (int32_t newNumChannels, double newSampleRate)
{
    ProcessBlock::prepare (newNumChannels, newSampleRate);
    holdSamples = holdSamplesAt (newSampleRate);
    level = levelAt (newSampleRate);
    heldRemaining = 0;
}

void Noise::process (float* samples, uint64_t numSamples) noexcept
{
    if (holdSamples == 1)
    {
        draw (samples, numSamples);

        if (level != 1.0f)
            for (uint64_t i = 0; i < numSamples; ++i)
                samples[i] *= level;

        return;
    }

    uint64_t i = 0;
    for (; i < numSamples && heldRemaining > 0; ++i, --heldRemaining)
        samples[i] = heldValue;

    if (i == numSamples)
        return;

    // Draw the values into the front of the rest, then spread them from the back so that no value is
    // overwritten before it is read.
    float* rest = samples + i;
    const uint64_t restSamples = numSamples - i;
    const uint64_t values = (restSamples + holdSamples - 1) / holdSamples;
    draw (rest, values);
    heldValue = rest[values - 1];

    for (uint64_t v = values; v-- > 0;)
    {
        const float value = rest[v];
        const uint64_t end = std::min ((v + 1) * holdSamples, restSamples);
        for (uint64_t k = v * holdSamples; k < end; ++k)
            rest[k] = value;
    }

    heldRemaining = values * holdSamples - restSamples;
}

VANTREL_VECTOR_CLONES void Noise::draw (float* samples, uint64_t numSamples) noexcept
{
    // Interleaved streams, each `streams` steps of the sequence apart, so that the states are
    // independent and the loop vectorises with several multiplications in flight; together they draw
    // the sequence in its order.
    uint32_t states[streams];
    states[0] = state;
    for (uint64_t k = 1; k < streams; ++k)
        states[k] = states[k - 1] * multiplier + increment;

    uint64_t i = 0;
    for (; i + streams <= numSamples; i += streams)
    {
        for (uint64_t k = 0; k < streams; ++k)
        {
            samples[i + k] = drawn (states[k]);
            states[k] = states[k] * streamStep.multiplier + streamStep.increment;
        }
    }

    const uint64_t rest = numSamples - i;
    for (uint64_t k = 0; k < rest; ++k)
        samples[i + k] = drawn (states[k]);

    state = states[rest];
}

void Noise::skip (uint64_t numSamples) noexcept
{
    if (holdSamples == 1)
    {
        jumpBy (numSamples);
        return;
    }

    const uint64_t fromHeld = std::min (numSamples, heldRemaining);
    heldRemaining -= fromHeld;
    const uint64_t restSamples = numSamples - fromHeld;

    if (restSamples == 0)
        return;

    const uint64_t values = (restSamples + holdSamples - 1) / holdSamples;
    jumpBy (values - 1);
    heldValue = drawn (state);
    state = state * multiplier + increment;
    heldRemaining = values * holdSamples - restSamples;
}

void Noise::jumpBy (uint64_t steps) noexcept
{
    // Calls of one length (a host's block) find the jump once.
    if (steps != jumpSteps)
    {
        const auto jump = jumpOf (steps);
        jumpSteps = steps;
        jumpMultiplier = jump.multiplier;
        jumpIncrement = jump.increment;
    }

    state = state * jumpMultiplier + jumpIncrement;
}

} // namespace QuorinDSP
