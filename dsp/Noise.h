#pragma once

#include "dsp/ProcessBlock.h"

#include <cstdint>

namespace QuorinDSP
{

/** The state of the oscillator's white-noise waveform: a 32-bit linear congruential generator.

    Each value is the generator's low 31 bits, centred and scaled into −1 … just below +1; then
    state = state × 435898247 + 382842987 (mod 2^32). One state serves every lane of its oscillator, so
    successive calls continue one sequence. `reset` keeps the state: the sequence runs on for the
    oscillator's lifetime.

    The sequence runs at a base rate of 44.1 kHz or more: at 88.2 kHz and above each value is held for
    `holdSamples` samples (the rate over 44.1 kHz, rounded down), so that the noise keeps the level per
    hertz it has at 44.1 and 48 kHz instead of spreading the same power over a wider band. Below
    44.1 kHz every value is scaled by `levelAt` (the square root of the rate over 44.1 kHz), so that
    the narrower band holds the same level per hertz, and the noise the same level through a filter,
    as at 44.1 kHz.
*/
class Noise : public ProcessBlock
{
public:
    void prepare (int32_t newNumChannels, double newSampleRate) override;

    void process (float* samples, uint64_t numSamples) noexcept;

    /** Moves the sequence on by numSamples samples without drawing them. */
    void skip (uint64_t numSamples) noexcept;

    /** How many samples each value lasts at the prepared rate. */
    static uint64_t holdSamplesAt (double sampleRate) noexcept;

    /** The factor every value is scaled by at a rate: 1 from 44.1 kHz up. */
    static float levelAt (double sampleRate) noexcept;

    uint32_t state = 404933;

private:
    void draw (float* samples, uint64_t numValues) noexcept;
    /** Moves the state on by `steps` values at once. */
    void jumpBy (uint64_t steps) noexcept;

    uint64_t holdSamples = 1;
    float level = 1.0f;
    float heldValue = 0.0f;
    uint64_t heldRemaining = 0;
    // The jump of the last length skipped (none at first: 0 steps, the identity).
    uint64_t jumpSteps = 0;
    uint32_t jumpMultiplier = 1;
    uint32_t jumpIncrement = 0;
};

} // namespace QuorinDSP
