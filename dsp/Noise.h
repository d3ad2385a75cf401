#pragma once

#include "dsp/ProcessBlock.h"

#include <cstdint>

namespace QuorinDSP
{

/** The state of the oscillator's white-noise waveform: a 32-bit linear congruential generator.

    Each sample is the generator's low 31 bits, centred and scaled into −1 … just below +1; then
    state = state × 435898247 + 382842987 (mod 2^32). One state serves every lane of its oscillator, so
    successive calls continue one sequence. `reset` keeps the state: the sequence runs on for the
    oscillator's lifetime.
*/
class Noise : public ProcessBlock
{
public:
    void process (float* samples, uint64_t numSamples) noexcept
    {
        constexpr int32_t centre = 1 << 30;
        constexpr float scale = 1.0f / static_cast<float> (centre);

        for (uint64_t i = 0; i < numSamples; ++i)
        {
            const auto centred = static_cast<int32_t> (state & 0x7FFFFFFFu) - centre;
            samples[i] = static_cast<float> (centred) * scale;
            state = state * 435898247u + 382842987u;
        }
    }

    /** Moves the sequence on by numSamples values without drawing them, in log2(numSamples) steps:
        n steps of x → a·x + c compose to x → A·x + C, found by repeated squaring (all mod 2^32).
    */
    void skip (uint64_t numSamples) noexcept
    {
        uint32_t multiplier = 1;
        uint32_t increment = 0;
        uint32_t stepMultiplier = 435898247u;
        uint32_t stepIncrement = 382842987u;

        for (; numSamples > 0; numSamples >>= 1)
        {
            if ((numSamples & 1) != 0)
            {
                multiplier *= stepMultiplier;
                increment = increment * stepMultiplier + stepIncrement;
            }

            stepIncrement *= stepMultiplier + 1u;
            stepMultiplier *= stepMultiplier;
        }

        state = state * multiplier + increment;
    }

    uint32_t state = 404933;
};

} // namespace QuorinDSP
