#include "dsp/BandLimitedTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace QuorinDSP
{
namespace
{
constexpr uint64_t rowMask = BandLimitedTable::rowLength - 1;
static_assert ((BandLimitedTable::rowLength & rowMask) == 0, "the harmonic index wraps with a mask");

/** sin(2π·j / rowLength), built from its first quarter so that the symmetries are exact: the entries
    at 0 and half a cycle are exactly 0, and the second half is exactly the negated first half.
*/
std::array<double, BandLimitedTable::rowLength> makeSineCycle()
{
    constexpr auto quarter = BandLimitedTable::rowLength / 4;
    constexpr auto half = BandLimitedTable::rowLength / 2;
    const double twoPi = 2.0 * std::acos (-1.0);

    std::array<double, BandLimitedTable::rowLength> sine {};

    for (uint64_t j = 0; j <= quarter; ++j)
    {
        const double value =
            std::sin (twoPi * static_cast<double> (j) / static_cast<double> (BandLimitedTable::rowLength));
        sine[j] = value;
        sine[half - j] = value;
    }

    for (uint64_t j = 1; j < half; ++j)
        sine[half + j] = -sine[half - j];

    return sine;
}

void addHarmonic (const std::array<double, BandLimitedTable::rowLength>& sine, uint64_t harmonic, double amplitude,
                  std::vector<double>& sum)
{
    uint64_t index = 0;

    for (auto& value : sum)
    {
        value += amplitude * sine[index];
        index = (index + harmonic) & rowMask;
    }
}

void storeNormalised (const std::vector<double>& sum, float* row)
{
    double peak = 0.0;

    for (const auto value : sum)
        peak = std::max (peak, value);

    const double scale = peak > 0.0 ? 1.0 / peak : 0.0;

    for (uint64_t i = 0; i < BandLimitedTable::rowLength; ++i)
        row[i] = static_cast<float> (sum[i] * scale);
}

struct Tables
{
    Tables()
        : saw (BandLimitedTable::numEntries)
        , triangle (BandLimitedTable::numEntries)
    {
        BandLimitedTable::build (saw.data(), triangle.data());
    }

    std::vector<float> saw;
    std::vector<float> triangle;
};

const Tables& getTables()
{
    static const Tables tables; // thread-safe initialisation, once per process
    return tables;
}
} // namespace

const float* BandLimitedTable::data() const
{
    const auto& tables = getTables();

    switch (kind)
    {
        case Kind::saw:
            return tables.saw.data();
        case Kind::triangle:
            return tables.triangle.data();
    }

    return tables.saw.data();
}

void BandLimitedTable::build (float* saw, float* triangle)
{
    const auto sine = makeSineCycle();
    std::vector<double> sawSum (rowLength, 0.0);
    std::vector<double> triangleSum (rowLength, 0.0);

    std::fill (saw, saw + rowLength, 0.0f);
    std::fill (triangle, triangle + rowLength, 0.0f);

    for (uint64_t r = 1; r < numRows; ++r)
    {
        float* sawRow = saw + r * rowLength;
        float* triangleRow = triangle + r * rowLength;

        addHarmonic (sine, r, 1.0 / static_cast<double> (r), sawSum);
        storeNormalised (sawSum, sawRow);

        if (r % 2 == 1)
        {
            const double sign = (r / 2) % 2 == 0 ? 1.0 : -1.0;
            addHarmonic (sine, r, sign / static_cast<double> (r * r), triangleSum);
            storeNormalised (triangleSum, triangleRow);
        }
        else
        {
            std::copy (triangleRow - rowLength, triangleRow, triangleRow);
        }
    }
}

} // namespace QuorinDSP
