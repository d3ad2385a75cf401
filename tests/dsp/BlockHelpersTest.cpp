/*
 * Checks the block helpers and the note and frequency conversions against reference results worked
 * out in the test one value at a time. Each test fills its inputs, makes one call to the block
 * function, and compares the output with a scalar loop or formula, mostly to the bit through
 * EXPECT_EQ or memcmp. The inputs cover NaN, infinities, empty-free edge lengths that are not
 * multiples of a vector width, outputs that alias inputs, and writes past the end.
 */
#include "dsp/BlockHelpers.h"
#include "dsp/Gain.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// The conversions run in single precision; a few ulps at the magnitudes tested.
constexpr float noteTolerance = 2.0e-4f;
// Multiplied by the expected frequency, so the tolerance scales with it: at 440 Hz it allows about
// 8.8e-4 Hz, and where 0 Hz is expected it allows nothing.
constexpr float relativeHzTolerance = 2.0e-6f;

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
} // namespace

// The table holds 0, 10, 20, 30. Position 1.25 lies a quarter of the way from 10 to 20, giving
// 12.5, and 2.999 gives 20 + 0.999 × 10 = 29.99. Every position below 0 gives the first entry, and
// every position from 3 up gives the last. NaN also gives the last entry.
TEST (InterpolatedLookupTest, ClampsOutsideAndInterpolatesInside)
{
    struct Case
    {
        float position;
        float expected;
    };
    constexpr std::array cases { Case { -0.5f, 0.0f },  Case { -infinity, 0.0f }, Case { 0.0f, 0.0f },
                                 Case { 1.25f, 12.5f }, Case { 2.999f, 29.99f },  Case { 3.0f, 30.0f },
                                 Case { 7.0f, 30.0f },  Case { infinity, 30.0f }, Case { notANumber, 30.0f } };

    // Guard entries around the table catch any read outside it.
    const std::array<float, 6> guarded { notANumber, 0.0f, 10.0f, 20.0f, 30.0f, notANumber };
    // Starting one past the leading guard means a read at index -1 or 4 brings a NaN into the
    // output. EXPECT_NEAR then fails.
    const float* tableStart = guarded.data() + 1;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        // No case expects a negative value, so -1 shows an output that was never written.
        float out = -1.0f;
        QuorinDSP::interpolatedLookup (&c.position, tableStart, 4, &out, 1);
        EXPECT_NEAR (out, c.expected, 1.0e-4f);
    }
}

// The first 64 positions, fmod(...) + 1.5, fall in [1.5, 991.5), inside the table. The later ones
// fall in [-5, 1005), so some lie below 0 or past the last index 999.
TEST (InterpolatedLookupTest, EveryPositionOfALongBufferMatchesTheSingleReadFormula)
{
    // Entries with full mantissas, so that any other rounding of the interpolation shows.
    constexpr uint64_t tableSize = 1000;
    std::vector<float> table (tableSize);
    for (uint64_t k = 0; k < tableSize; ++k)
        table[k] = std::sin (0.37f * static_cast<float> (k)) * (1.0f + static_cast<float> (k % 7) / 3.0f);

    // Several vector chunks and a ragged end: the first 64 positions inside the table, then
    // positions outside it in between.
    constexpr uint64_t n = 203;
    std::vector<float> positions (n);
    for (uint64_t i = 0; i < n; ++i)
        positions[i] = i < 64 ? std::fmod (static_cast<float> (i) * 37.613f, 990.0f) + 1.5f
                              : std::fmod (static_cast<float> (i) * 37.613f + 0.25f, 1010.0f) - 5.0f;
    positions[70] = notANumber;
    // Exactly the last index, so the reference takes the last-entry branch and never reads
    // table[1000].
    positions[130] = static_cast<float> (tableSize - 1);

    std::vector<float> out (n, -1.0f);
    QuorinDSP::interpolatedLookup (positions.data(), table.data(), tableSize, out.data(), n);

    const auto last = static_cast<float> (tableSize - 1);
    for (uint64_t i = 0; i < n; ++i)
    {
        SCOPED_TRACE (positions[i]);
        const float p = positions[i];
        // Stays the last entry when p is at or past the end. It also stays there for NaN, since
        // both comparisons below are false for NaN.
        float expected = table[tableSize - 1];
        if (p < 0.0f)
        {
            expected = table[0];
        }
        else if (p < last)
        {
            // Truncation equals the floor here because p is at least 0 in this branch.
            const auto k = static_cast<uint64_t> (p);
            const float f = p - static_cast<float> (k);
            // The first product and the sum in double, the second product in single precision.
            expected = static_cast<float> (table[k] * (1.0 - f) + f * table[k + 1]);
        }
        // An exact match, so the block function must round the interpolation in this same mixed
        // precision.
        EXPECT_EQ (out[i], expected);
    }
}

// With one entry the last index is 0, so every position clamps to entry 0. No second entry is ever
// read.
TEST (InterpolatedLookupTest, SingleEntryTableAlwaysGivesThatEntry)
{
    const float table[] = { 7.0f };
    const float positions[] = { -1.0f, 0.0f, 0.5f, 100.0f };
    float out[4] = {};
    QuorinDSP::interpolatedLookup (positions, table, 1, out, 4);
    for (float v : out)
        EXPECT_EQ (v, 7.0f);
}

// With 0.5 as the threshold, inputs below it become -1 and inputs above it become 1. An input
// equal to it comes out unchanged as 0.5.
TEST (SquareFromThresholdTest, SplitsAtThresholdAndKeepsEqualValues)
{
    struct Case
    {
        float input;
        float expected;
    };
    constexpr std::array cases { Case { 0.2f, -1.0f }, Case { 0.5f, 0.5f }, Case { 0.7f, 1.0f }, Case { -3.0f, -1.0f },
                                 Case { 3.0f, 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input);
        float out = 0.0f;
        QuorinDSP::squareFromThreshold (&c.input, 0.5f, 1.0f, &out, 1);
        EXPECT_EQ (out, c.expected);
    }
}

// Note 69 is 440 Hz, and each 12 notes double it: 81 gives 880 and 57 gives 220. Note 0 gives 440
// × 2^(-69/12) ≈ 8.175799. Notes at or below -1500, and minus infinity, must give exactly 0, since
// their tolerance is zero.
TEST (NoteFrequencyTest, NoteToFrequencyMatchesTuningAndLimits)
{
    struct Case
    {
        float note;
        float expectedHz;
    };
    constexpr std::array cases { Case { 69.0f, 440.0f },  Case { 0.0f, 8.175799f }, Case { 81.0f, 880.0f },
                                 Case { 57.0f, 220.0f },  Case { -1500.0f, 0.0f },  Case { -2000.0f, 0.0f },
                                 Case { -infinity, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        EXPECT_NEAR (noteToFrequency (c.note), c.expectedHz, c.expectedHz * relativeHzTolerance);
    }

    // Above note 1499 the result is held, and it stays finite.
    EXPECT_EQ (noteToFrequency (1600.0f), noteToFrequency (1499.0f));
    // Positive infinity is held at note 1499's value, the same as 1600.
    EXPECT_EQ (noteToFrequency (infinity), noteToFrequency (1499.0f));
    EXPECT_TRUE (std::isfinite (noteToFrequency (1499.0f)));
    EXPECT_GT (noteToFrequency (-1499.0f), 0.0f);
}

// The input 0, negative inputs and NaN all map to -1500, the note at which noteToFrequency gives
// 0. The loop round-trips 46 notes, from -24 to 133.5 in steps of 3.5.
TEST (NoteFrequencyTest, FrequencyToNoteInvertsAndMapsNonPositiveToFloor)
{
    EXPECT_NEAR (frequencyToNote (440.0f), 69.0f, noteTolerance);
    EXPECT_NEAR (frequencyToNote (8.175799f), 0.0f, noteTolerance);
    EXPECT_EQ (frequencyToNote (0.0f), -1500.0f);
    EXPECT_EQ (frequencyToNote (-5.0f), -1500.0f);
    EXPECT_EQ (frequencyToNote (notANumber), -1500.0f);

    for (float note = -24.0f; note <= 136.0f; note += 3.5f)
    {
        SCOPED_TRACE (note);
        EXPECT_NEAR (frequencyToNote (noteToFrequency (note)), note, noteTolerance);
    }
}

TEST (MultiplyAddTest, InPlaceMatchesSeparateDestination)
{
    constexpr uint64_t n = 37; // not a multiple of any vector width
    std::vector<float> a (n), b (n), c (n);
    for (uint64_t i = 0; i < n; ++i)
    {
        a[i] = 0.5f + static_cast<float> (i);
        b[i] = -0.25f * static_cast<float> (i);
        c[i] = 3.0f - static_cast<float> (i) * 0.125f;
    }

    std::vector<float> separate (n);
    QuorinDSP::multiplyAdd (a.data(), b.data(), c.data(), separate.data(), n);
    // The reference is the plain single-precision expression a × b + c, compared exactly.
    for (uint64_t i = 0; i < n; ++i)
        EXPECT_EQ (separate[i], a[i] * b[i] + c[i]);

    for (size_t aliased = 0; aliased < 3; ++aliased)
    {
        SCOPED_TRACE (aliased);
        // Fresh copies each pass, so an earlier in-place write never changes a later pass's
        // inputs.
        auto inputs = std::array { a, b, c };
        // The output overwrites the first, second or third input in turn. The result must still
        // match the separate-output run.
        auto& target = inputs[aliased];
        QuorinDSP::multiplyAdd (inputs[0].data(), inputs[1].data(), inputs[2].data(), target.data(), n);
        EXPECT_EQ (target, separate);
    }

    std::vector<float> scalarSeparate (n);
    QuorinDSP::multiplyAddScalar (a.data(), 1.5f, c.data(), scalarSeparate.data(), n);
    for (uint64_t i = 0; i < n; ++i)
        EXPECT_EQ (scalarSeparate[i], a[i] * 1.5f + c[i]);

    auto addendInPlace = c;
    // The addend array is also the destination.
    QuorinDSP::multiplyAddScalar (a.data(), 1.5f, addendInPlace.data(), addendInPlace.data(), n);
    EXPECT_EQ (addendInPlace, scalarSeparate);
}

// Compares one addLanes call over every lane with one pass per lane. Each lane is added either
// through multiplyAddScalar with the level, or through Gain::addTo with the factor, the level and
// optional per-sample factors. Lanes are stored one after another, lane k at offset k × n.
TEST (AddLanesTest, OnePassGivesTheBitsOfAPassPerLane)
{
    // Full mantissas and both signs, so that any other grouping or order of the sums shows; lengths
    // around eight, and lane counts up to the voice's seven and beyond.
    constexpr uint64_t maxLanes = 7;
    constexpr uint64_t longest = 21;
    const auto value = [] (uint64_t k, uint64_t i)
    { return std::sin (1.7f * static_cast<float> (k) + 0.61f * static_cast<float> (i)) * (1.0f + 0.37f * k); };

    for (const uint64_t n : { uint64_t { 1 }, uint64_t { 8 }, uint64_t { 13 }, longest })
        for (const uint64_t count : { uint64_t { 1 }, uint64_t { 3 }, maxLanes, maxLanes + 2 })
            for (const int variant : { 0, 1, 2 }) // lane × level; (lane × factor) × level; per-sample factors
                for (const bool ontoZero : { false, true })
                {
                    if (variant != 0 && ontoZero)
                        continue; // the gain's passes only add onto a mix

                    SCOPED_TRACE (testing::Message() << n << " samples, " << count << " lanes, variant " << variant
                                                     << (ontoZero ? ", onto zero" : ""));
                    std::vector<float> lanes (count * n), factors (n), start (n);
                    for (uint64_t i = 0; i < n; ++i)
                    {
                        for (uint64_t k = 0; k < count; ++k)
                            lanes[k * n + i] = value (k, i);
                        factors[i] = 0.3f + value (9, i) * 0.1f;
                        start[i] = value (11, i);
                    }
                    const float level = 0.5773503f;
                    const float factor = 1.1220185f;
                    // Null for the first two variants, so only variant 2 passes per-sample
                    // factors.
                    const float* perSample = variant == 2 ? factors.data() : nullptr;

                    auto separate = start;
                    for (uint64_t k = 0; k < count; ++k)
                    {
                        const float* lane = lanes.data() + k * n;
                        if (variant != 0)
                            Gain::addTo (lane, separate.data(), n, perSample, factor, level);
                        else if (k == 0 && ontoZero)
                            for (uint64_t i = 0; i < n; ++i)
                                separate[i] = lane[i] * level + 0.0f;
                        else
                            QuorinDSP::multiplyAddScalar (lane, level, separate.data(), separate.data(), n);
                    }

                    auto joined = start;
                    // The fifth argument chooses the gain path for variants 1 and 2. joined starts
                    // as the same start values as separate.
                    QuorinDSP::addLanes (lanes.data(), count, n, variant != 0, perSample, factor, level, ontoZero,
                                         joined.data());
                    // memcmp compares bits, so the sign of zero and any NaN must match too, not
                    // just the values.
                    EXPECT_EQ (0, std::memcmp (joined.data(), separate.data(), n * sizeof (float)));
                }
}

// The reference adds step up to count times and stops right after the addition that reaches or
// passes the limit. That addition is counted. For example, 0 plus 0.5 reaches 128 exactly at the
// 256th addition, so all 256 are made. With start 10 and limit 10, the first addition already
// gives 10.25, so only one is made.
TEST (AddRepeatedlyTest, MatchesOneFloatAdditionAtATime)
{
    // Runs within a binade are counted at once; the value, and where a limit stops the additions,
    // must be the loop's to the bit: across binades, at exact ties (which round to even), with
    // steps below half a unit in the last place, and with values where no run applies.
    struct Case
    {
        const char* name;
        float start, step, limit;
        uint64_t count;
    };
    // Milliseconds per sample, about 0.0208 at 48 kHz.
    const float ms48k = 1000.0f / 48000.0f;
    const float ms44k = 1000.0f / 44100.0f;
    const std::array<Case, 18> cases { {
        { "timer below its limit", 3.0f, ms48k, 500.0f, 256 },
        { "timer reaching its limit", 499.9f, ms48k, 500.0f, 256 },
        { "a short block's timer", 3.0f, ms48k, 500.0f, 8 },
        { "a short block's timer reaching its limit", 499.99f, ms48k, 500.0f, 32 },
        { "limit at the count's last addition", 0.0f, 0.5f, 128.0f, 256 },
        { "from zero across many binades", 0.0f, ms44k, 1.0e9f, 300000 },
        { "odd step across binades", 0.001f, 0.0123457f, 5000.0f, 500000 },
        { "step a tie at 1", 1.0f, 3.0f * 5.9604645e-8f, 2.0f, 5000 },
        { "step a tie at 2", 2.0f, 0.5f * 2.3841858e-7f + 2.3841858e-7f, 3.0f, 5000 },
        { "step below half an ulp", 1.0e6f, 0.03f, 2.0e6f, 1000 },
        { "step of exactly half an ulp", 1.0f, 5.9604645e-8f, 2.0f, 1000 },
        { "limit at or below the start", 10.0f, 0.25f, 10.0f, 100 },
        { "negative start", -3.0f, 0.0123f, 5.0f, 2000 },
        { "subnormal start", 1.0e-40f, 1.0e-39f, 1.0f, 100 },
        { "NaN limit", 1.0f, 0.001f, notANumber, 3000 },
        { "infinite limit", 1.0f, 0.001f, infinity, 3000 },
        { "negative step", 100.0f, -0.01f, 200.0f, 300 },
        { "NaN start", notANumber, 0.5f, 1.0f, 10 },
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        float expected = c.start;
        uint64_t expectedCount = 0;
        while (expectedCount < c.count)
        {
            expected += c.step;
            ++expectedCount;
            if (expected >= c.limit)
                break;
        }

        float value = c.start;
        // value is updated in place and the number of additions made is returned.
        const uint64_t made = QuorinDSP::addRepeatedly (value, c.step, c.limit, c.count);
        EXPECT_EQ (made, expectedCount);
        // NaN compares unequal to itself, so a NaN result is checked with isnan. With a NaN start
        // or a NaN limit, every comparison with the limit is false, so all count additions are
        // made.
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (value));
        else
            EXPECT_EQ (value, expected);
    }
}

namespace
{
// Each note's base and detune are functions of its index i and the length n, so a case can single
// out the first or the last note. The captureless lambdas below convert to these plain function
// pointers.
struct DetunedNotesCase
{
    const char* name;
    float (*base) (uint64_t i, uint64_t n);
    float (*detune) (uint64_t i, uint64_t n);
};

const DetunedNotesCase detunedNotesCases[] = {
    { "held", [] (uint64_t, uint64_t) { return 60.3f; }, [] (uint64_t, uint64_t) { return 0.7f; } },
    { "gliding", [] (uint64_t i, uint64_t) { return 40.0f + 0.37f * static_cast<float> (i); },
      [] (uint64_t i, uint64_t) { return 0.5f - 0.01f * static_cast<float> (i); } },
    { "moves in the last note only", [] (uint64_t i, uint64_t n) { return i + 1 == n && n > 1 ? 61.0f : 60.0f; },
      [] (uint64_t, uint64_t) { return 0.25f; } },
    { "moves in the detune of the first note only", [] (uint64_t, uint64_t) { return 72.0f; },
      [] (uint64_t i, uint64_t) { return i == 0 ? 0.3f : 0.2f; } },
    { "beyond the fast exponential", [] (uint64_t i, uint64_t) { return 1450.0f + 9.0f * static_cast<float> (i); },
      [] (uint64_t, uint64_t) { return 1.0f; } },
    { "held below the lowest note", [] (uint64_t, uint64_t) { return -2000.0f; },
      [] (uint64_t, uint64_t) { return 1.0f; } },
    { "held NaN", [] (uint64_t, uint64_t) { return notANumber; }, [] (uint64_t, uint64_t) { return 1.0f; } },
    { "NaN in the last note", [] (uint64_t i, uint64_t n) { return i + 1 == n ? notANumber : 50.0f; },
      [] (uint64_t, uint64_t) { return 1.0f; } },
};
} // namespace

// detunedNotesToHz works in groups of eight, a last part group overlapping the one before (or, under
// eight, padded): for every length it must give the bits of the separate passes, a held note those
// of noteToFrequency, and say it held exactly when it took that shortcut.
TEST (BlockHelpersTest, DetunedNotesToHzMatchesTheSeparatePassesBitForBit)
{
    // Combined as base + detune × factor. For the held case that is 60.3 + 0.7 × -0.6 ≈ 59.88.
    constexpr float factor = -0.6f;
    for (const auto& c : detunedNotesCases)
    {
        for (uint64_t n = 1; n <= 41; ++n)
        {
            SCOPED_TRACE (testing::Message() << c.name << ", " << n << " notes");
            std::vector<float> base (n), detune (n), notes (n), expected (n);
            for (uint64_t i = 0; i < n; ++i)
            {
                base[i] = c.base (i, n);
                detune[i] = c.detune (i, n);
                notes[i] = base[i] + detune[i] * factor;
            }
            // Held means every note has the same bits as a non-NaN first note. A NaN anywhere
            // therefore rules it out. With n = 1, the case that moves only in its last note counts
            // as held.
            bool held = ! std::isnan (notes[0]);
            for (const float note : notes)
                held = held && std::memcmp (&note, notes.data(), sizeof note) == 0;
            if (held)
                std::fill (expected.begin(), expected.end(), noteToFrequency (notes[0]));
            else
                notesToHz (notes.data(), expected.data(), n);

            // One extra slot, preset to -1, catches a write past n.
            std::vector<float> hz (n + 1, -1.0f);
            // The returned flag must match whether the notes were held.
            EXPECT_EQ (detunedNotesToHz (base.data(), detune.data(), factor, hz.data(), n), held);
            for (uint64_t i = 0; i < n; ++i)
                ASSERT_EQ (std::memcmp (&hz[i], &expected[i], sizeof (float)), 0)
                    << "note " << i << ": " << hz[i] << " against " << expected[i];
            EXPECT_EQ (hz[n], -1.0f) << "wrote past the end";
        }
    }
}
