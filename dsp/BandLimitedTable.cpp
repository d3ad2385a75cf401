#include "dsp/BandLimitedTable.h"

#include "dsp/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace QuorinDSP
{
namespace
{
constexpr uint64_t halfCycle = BandLimitedTable::rowLength / 2;
static_assert (BandLimitedTable::rowLength % 4 == 0, "the sine cycle is built from its first quarter");

/** sin(2π·j / rowLength), built from its first quarter so that the symmetries are exact: the entries
    at 0 and half a cycle are exactly 0, and the second half is exactly the negated first half.
*/
std::vector<double> makeSineCycle()
{
    constexpr auto quarter = BandLimitedTable::rowLength / 4;
    const double twoPi = 2.0 * std::acos (-1.0);

    std::vector<double> sine (BandLimitedTable::rowLength, 0.0);

    for (uint64_t j = 0; j <= quarter; ++j)
    {
        const double value =
            std::sin (twoPi * static_cast<double> (j) / static_cast<double> (BandLimitedTable::rowLength));
        sine[j] = value;
        sine[halfCycle - j] = value;
    }

    for (uint64_t j = 1; j < halfCycle; ++j)
        sine[halfCycle + j] = -sine[halfCycle - j];

    return sine;
}

/** The first half cycle of every row, entries 0 … halfCycle, as running sums over the harmonics. A
    row is an odd function of its angle, so the second half is the first half negated.
*/
struct HalfCycleSums
{
    explicit HalfCycleSums (const std::vector<double>& sineCycle)
        : cosine (halfCycle + 1)
        , sine (halfCycle + 1)
        , harmonicCosine (halfCycle + 1)
        , harmonicSine (halfCycle + 1, 0.0)
        , saw (halfCycle + 1, 0.0)
        , triangle (halfCycle + 1, 0.0)
    {
        constexpr uint64_t quarter = BandLimitedTable::rowLength / 4;

        for (uint64_t i = 0; i <= halfCycle; ++i)
        {
            sine[i] = sineCycle[i];
            cosine[i] = sineCycle[(i + quarter) % BandLimitedTable::rowLength];
            harmonicCosine[i] = 1.0;
        }
    }

    std::vector<double> cosine, sine;                 // of each entry's angle
    std::vector<double> harmonicCosine, harmonicSine; // of the last harmonic added
    std::vector<double> saw, triangle;
};

/** Turns every entry's harmonic on by one and adds it to both sums. The entries at 0 and half a
    cycle turn by exactly 0 and π, so they stay exactly 0.
*/
VANTREL_VECTOR_CLONES void addNextHarmonic (HalfCycleSums& sums, double sawAmplitude, double triangleAmplitude) noexcept
{
    const double* cosine = sums.cosine.data();
    const double* sine = sums.sine.data();
    double* harmonicCosine = sums.harmonicCosine.data();
    double* harmonicSine = sums.harmonicSine.data();
    double* saw = sums.saw.data();
    double* triangle = sums.triangle.data();

    for (uint64_t i = 0; i <= halfCycle; ++i)
    {
        const double s = harmonicSine[i] * cosine[i] + harmonicCosine[i] * sine[i];
        harmonicCosine[i] = harmonicCosine[i] * cosine[i] - harmonicSine[i] * sine[i];
        harmonicSine[i] = s;
        saw[i] += sawAmplitude * s;
        triangle[i] += triangleAmplitude * s;
    }
}

/** A row from its first half cycle: divided by its largest entry, the second half negated, and the
    first two entries repeated at the end.
*/
void storeRow (const std::vector<double>& halfSum, float* row)
{
    double peak = 0.0;

    for (const auto value : halfSum)
        peak = std::max (peak, std::abs (value));

    const double scale = peak > 0.0 ? 1.0 / peak : 0.0;

    for (uint64_t i = 0; i <= halfCycle; ++i)
    {
        const auto value = static_cast<float> (halfSum[i] * scale);
        row[i] = value;

        if (i > 0 && i < halfCycle)
            row[BandLimitedTable::rowLength - i] = -value;
    }

    row[BandLimitedTable::rowLength] = row[0];
    row[BandLimitedTable::rowLength + 1] = row[1];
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
    HalfCycleSums sums (makeSineCycle());

    std::fill (saw, saw + rowStride, 0.0f);
    std::fill (triangle, triangle + rowStride, 0.0f);

    for (uint64_t k = 1; k < numRows; ++k)
    {
        const auto harmonic = static_cast<double> (k);
        const double triangleSign = (k / 2) % 2 == 0 ? 1.0 : -1.0;
        addNextHarmonic (sums, 1.0 / harmonic, k % 2 == 1 ? triangleSign / (harmonic * harmonic) : 0.0);

        if (k % 2 == 0)
        {
            const auto offset = static_cast<uint64_t> (rowOffset (static_cast<int32_t> (k)));
            storeRow (sums.saw, saw + offset);
            storeRow (sums.triangle, triangle + offset);
        }
    }
}

} // namespace QuorinDSP
