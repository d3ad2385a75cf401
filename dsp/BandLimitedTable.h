#pragma once

#include <cstdint>

namespace QuorinDSP
{

/** One of the two additive tables from which the oscillator draws its band-limited triangle, saw and
    square.

    A row r holds one cycle of r harmonics in rowLength entries. With θ = 2π·i / rowLength:
    - saw row r: Σ sin(kθ) / k over k = 1 … r, a falling saw of r harmonics;
    - triangle row r: Σ (−1)^((k − 1) / 2) · sin(kθ) / k² over odd k ≤ r, starting at 0 and peaking at
      a quarter cycle;
    and every row is divided by its own largest entry, so its maximum is exactly 1 (row 0 is all zeros).

    Only the even rows 0, 2, … numRows − 1 are stored, since only they are read (see rowForFrequency):
    row r starts at entry rowOffset (r) and is followed by its own first two entries again, so that a
    read of any phase up to one entry ahead interpolates within the row. A row's harmonics then lie
    below a fifth of the entries' rate, where linear interpolation leaves its images more than 80 dB
    below a saw's fundamental.

    Both tables are built together, once per process, by the first call of `data()` on either of them,
    from any thread. Call it off the audio thread first: the oscillator does so in its constructor.
*/
class BandLimitedTable
{
public:
    static constexpr uint64_t numRows = 735;
    static constexpr uint64_t rowLength = 4096;
    static constexpr uint64_t rowStride = rowLength + 2; // a cycle, then its first two entries again
    static constexpr uint64_t numStoredRows = (numRows + 1) / 2;
    static constexpr uint64_t numEntries = numStoredRows * rowStride;

    /** The rows hold the harmonics of their frequency that lie below this from 44.1 kHz up. */
    static constexpr float harmonicLimitHz = 22050.0f;

    /** The limit below which the rows read at a sample rate keep their harmonics: harmonicLimitHz, or
        half the rate where that is lower, so that no harmonic lies above Nyquist.
    */
    static float harmonicLimitAt (double sampleRate) noexcept
    {
        return sampleRate < 2.0 * static_cast<double> (harmonicLimitHz) ? static_cast<float> (0.5 * sampleRate)
                                                                        : harmonicLimitHz;
    }

    enum class Kind
    {
        saw,
        triangle
    };

    constexpr explicit BandLimitedTable (Kind tableKind) noexcept
        : kind (tableKind)
    {
    }

    /** The numEntries values of this table. */
    const float* data() const;

    /** Where the even row r starts in the table. */
    static constexpr int32_t rowOffset (int32_t row) noexcept { return (row >> 1) * static_cast<int32_t> (rowStride); }

    /** The row a frequency reads: its number of harmonics below limitHz (see harmonicLimitAt), rounded
        down to an even count and limited to the table. Frequencies above half the limit read the
        silent row 0; so do negative and NaN frequencies. 0 Hz reads the last row.
    */
    static int32_t rowForFrequency (float frequencyHz, float limitHz = harmonicLimitHz) noexcept
    {
        constexpr auto lastRow = static_cast<float> (numRows - 1);
        const float harmonics = limitHz / frequencyHz;

        // Written as selections, without early returns, so that a loop over a buffer vectorises.
        const float limited = harmonics >= 0.0f ? (harmonics < lastRow ? harmonics : lastRow) : 0.0f;

        // Only even rows are read: an odd harmonic count drops its top harmonic.
        return static_cast<int32_t> (limited) & ~int32_t { 1 };
    }

    /** Computes both tables into caller storage of numEntries floats each. The harmonics are added one
        by one to running sums, each entry's next harmonic found by turning its last one by the entry's
        angle, so no sine is evaluated per entry; a row is stored whenever the sums reach it.
    */
    static void build (float* saw, float* triangle);

private:
    Kind kind;
};

inline constexpr BandLimitedTable kBandLimitedSawTable { BandLimitedTable::Kind::saw };
inline constexpr BandLimitedTable kBandLimitedTriangleTable { BandLimitedTable::Kind::triangle };

} // namespace QuorinDSP
