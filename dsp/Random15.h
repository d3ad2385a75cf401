#pragma once

#include <cstdint>

namespace QuorinDSP
{

/** The engine's random source: a linear congruential generator with 15-bit output.

    state = state * 214013 + 2531011 (mod 2^32); output = (state >> 16) & 0x7FFF, so every draw
    lies in 0 ... 32767 (maxValue). One generator per owner, seeded explicitly; it never locks,
    unlike the C library's rand(), so it is safe on the audio thread.
*/
class Random15
{
public:
    static constexpr int maxValue = 0x7FFF;

    explicit Random15 (uint32_t seed = 1) noexcept
        : state (seed)
    {
    }

    void seed (uint32_t newSeed) noexcept { state = newSeed; }

    int next() noexcept
    {
        state = state * 214013u + 2531011u;
        return static_cast<int> ((state >> 16) & 0x7FFFu);
    }

    /** A draw scaled into 0 ... 1 inclusive. */
    float nextUnit() noexcept { return static_cast<float> (next()) / static_cast<float> (maxValue); }

private:
    uint32_t state;
};

} // namespace QuorinDSP
