/*
 * Pins Random15 to a 15-bit linear congruential generator: its exact first outputs from seed 1,
 * outputs within 0 to maxValue that reach both ends over 200000 draws, and a repeatable sequence
 * for each seed.
 */
#include "dsp/Random15.h"

#include <array>
#include <gtest/gtest.h>

using QuorinDSP::Random15;

TEST (Random15Test, FollowsTheLinearCongruentialSequence)
{
    // First draws of state * 214013 + 2531011 from seed 1, output (state >> 16) & 0x7FFF.
    constexpr std::array<int, 5> expected { 41, 18467, 6334, 26500, 19169 };
    // From seed 1 the state becomes 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41.
    Random15 rng (1);
    for (auto e : expected)
        EXPECT_EQ (rng.next(), e);
}

TEST (Random15Test, StaysInRangeAndCoversIt)
{
    Random15 rng (12345);
    int lowest = Random15::maxValue;
    int highest = 0;
    for (int i = 0; i < 200000; ++i)
    {
        const int v = rng.next();
        ASSERT_GE (v, 0);
        ASSERT_LE (v, Random15::maxValue);
        lowest = std::min (lowest, v);
        highest = std::max (highest, v);
    }
    EXPECT_EQ (lowest, 0);
    EXPECT_EQ (highest, Random15::maxValue);
}

TEST (Random15Test, SameSeedSameSequence)
{
    Random15 a (77), b (77);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (a.next(), b.next());
}
