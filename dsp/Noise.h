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
    void process (float* samples, uint64_t numSamples) noexcept;

    /** Moves the sequence on by numSamples values without drawing them. */
    void skip (uint64_t numSamples) noexcept;

    uint32_t state = 404933;
};

} // namespace QuorinDSP
