/*
 * Checks the precomputed saw and triangle wavetables, stored as even rows numbered by their
 * highest harmonic in one flat array located through rowOffset. Sampled rows are compared with a
 * harmonic sum computed directly in double precision and normalised to a peak of 1. Row 0 must be
 * silent, and every row carries two entries after its cycle that repeat its start. rowForFrequency
 * must pick the highest even row whose harmonics stay under the limit, and threads reading the saw
 * table at the same time must get the same storage.
 */
#include "dsp/BandLimitedTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using QuorinDSP::BandLimitedTable;

namespace
{
// Single-precision storage of values up to 1, plus the rounding of 734 accumulated harmonics.
constexpr double entryTolerance = 1.0e-6;

using Kind = BandLimitedTable::Kind;

// Any kind other than saw gets the triangle table.
const float* tableOf (Kind kind)
{
    return kind == Kind::saw ? QuorinDSP::kBandLimitedSawTable.data() : QuorinDSP::kBandLimitedTriangleTable.data();
}

/** The row summed harmonic by harmonic with the library sine, as the reference. */
std::vector<double> directRow (Kind kind, uint64_t row)
{
    // 2π computed as twice acos(-1).
    const double twoPi = 2.0 * std::acos (-1.0);
    std::vector<double> sum (BandLimitedTable::rowLength, 0.0);

    for (uint64_t i = 0; i < sum.size(); ++i)
    {
        const double theta = twoPi * static_cast<double> (i) / static_cast<double> (BandLimitedTable::rowLength);

        // The row number is the highest harmonic summed. The saw adds sin(kθ)/k for every k; the
        // triangle adds only odd k over k², with signs alternating +, −, + for k = 1, 3, 5.
        for (uint64_t k = 1; k <= row; ++k)
        {
            const auto harmonic = static_cast<double> (k);

            if (kind == Kind::saw)
                sum[i] += std::sin (harmonic * theta) / harmonic;
            else if (k % 2 == 1)
                sum[i] += ((k / 2) % 2 == 0 ? 1.0 : -1.0) * std::sin (harmonic * theta) / (harmonic * harmonic);
        }
    }

    // Dividing by the largest value makes the reference peak at exactly 1, as the stored rows do.
    // Row 0 would divide by zero, so the cases start at 2.
    const double peak = *std::max_element (sum.begin(), sum.end());

    for (auto& value : sum)
        value /= peak;

    return sum;
}

testing::AssertionResult rowMatches (const float* table, int32_t row, const std::vector<double>& expected)
{
    for (uint64_t i = 0; i < expected.size(); ++i)
    {
        // rowOffset gives where the row starts in the flat table.
        const float actual = table[static_cast<uint64_t> (BandLimitedTable::rowOffset (row)) + i];

        if (std::abs (actual - expected[i]) > entryTolerance)
            return testing::AssertionFailure() << "entry " << i << " is " << actual << ", expected " << expected[i];
    }

    return testing::AssertionSuccess();
}
} // namespace

TEST (BandLimitedTableTest, RowsMatchTheirHarmonicSums)
{
    struct Case
    {
        Kind kind;
        int32_t row; // only even rows are stored
    };
    // The lowest rows, one middle row per kind, and the last row, 734.
    constexpr std::array cases { Case { Kind::saw, 2 },        Case { Kind::saw, 4 },       Case { Kind::saw, 38 },
                                 Case { Kind::saw, 734 },      Case { Kind::triangle, 2 },  Case { Kind::triangle, 4 },
                                 Case { Kind::triangle, 102 }, Case { Kind::triangle, 734 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.kind == Kind::saw ? "saw" : "triangle") << " row " << c.row);
        EXPECT_TRUE (rowMatches (tableOf (c.kind), c.row, directRow (c.kind, c.row)));
    }
}

TEST (BandLimitedTableTest, EveryRowPeaksAtOneAndStartsAtZero)
{
    for (const auto kind : { Kind::saw, Kind::triangle })
    {
        const float* table = tableOf (kind);
        // Row 0 is silence.
        EXPECT_TRUE (std::all_of (table, table + BandLimitedTable::rowLength, [] (float x) { return x == 0.0f; }));

        // Odd rows are not stored, so the loop steps by two.
        for (int32_t row = 2; row < static_cast<int32_t> (BandLimitedTable::numRows); row += 2)
        {
            SCOPED_TRACE (row);
            const float* start = table + BandLimitedTable::rowOffset (row);
            // Exact equality holds because normalising divides the peak by itself.
            EXPECT_EQ (*std::max_element (start, start + BandLimitedTable::rowLength), 1.0f);
            EXPECT_EQ (start[0], 0.0f);

            // The renderer reads one entry ahead: just below a phase of 1 it interpolates between the
            // copies of the row's first two entries that follow its cycle.
            EXPECT_EQ (start[BandLimitedTable::rowLength], start[0]);
            EXPECT_EQ (start[BandLimitedTable::rowLength + 1], start[1]);
        }
    }
}

TEST (BandLimitedTableTest, RowForFrequencyKeepsHarmonicsBelowTheLimit)
{
    struct Case
    {
        float frequencyHz;
        int32_t row;
    };
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // The harmonic count is 22050 / f, rounded down to an even row and capped at 734. For example,
    // 441 Hz gives 50, and 31 Hz gives 711.3 and so row 710. Zero counts as unlimited and takes
    // the last row, while negative, infinite and NaN frequencies give the silent row 0.
    constexpr std::array cases {
        Case { 20000.0f, 0 }, // one harmonic below 22050 Hz: odd, so silent
        Case { 11026.0f, 0 }, // just under two harmonics
        Case { 11025.0f, 2 }, // fundamental and second harmonic
        Case { 7350.0f, 2 },  // three harmonics fit, the third is dropped
        Case { 441.0f, 50 },  // exactly 50
        Case { 31.0f, 710 },  // 711.3 harmonics
        Case { 30.0f, 734 },  // 735 harmonics, limited to the last row
        Case { 1.0f, 734 },   //
        Case { 0.0f, 734 },   // infinitely many
        Case { -440.0f, 0 },  //
        Case { infinity, 0 }, //
        Case { std::numeric_limits<float>::quiet_NaN(), 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frequencyHz);
        EXPECT_EQ (BandLimitedTable::rowForFrequency (c.frequencyHz), c.row);
    }
}

TEST (BandLimitedTableTest, ConcurrentFirstUseSeesOneTable)
{
    std::array<const float*, 4> seen {};
    std::vector<std::thread> threads;

    // Each thread writes only its own slot, so the threads share no written data.
    for (auto& pointer : seen)
        threads.emplace_back ([&pointer] { pointer = QuorinDSP::kBandLimitedSawTable.data(); });

    for (auto& thread : threads)
        thread.join();

    // Every pointer read during concurrent first use must equal the one read after all threads
    // joined.
    for (const auto* pointer : seen)
        EXPECT_EQ (pointer, QuorinDSP::kBandLimitedSawTable.data());
}
