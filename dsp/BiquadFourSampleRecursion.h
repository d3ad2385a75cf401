#pragma once

#include "dsp/BiquadCoefficients.h"

#include <cstdint>

namespace QuorinDSP
{

/** The recursion of one biquad section over four samples, written out for a run of samples that
    share a set of coefficients: each of the four outputs, and the delay line after them, as a
    weighted sum of the delay line before them and the four inputs. Only the delay line carries from
    one group of four to the next, so each group waits on one multiply and two adds instead of on
    four samples' steps; the outputs are computed side by side. The weights are in double, from the
    single-precision coefficients. It rounds differently from the sample-by-sample recursion, by a
    few units in the last place of double precision.
*/
struct BiquadFourSampleRecursion
{
    static constexpr uint64_t span = 4;
    static constexpr int sources = 2 + static_cast<int> (span); // z1, z2, then the inputs

    /** output[source][j]: weight of the source in output j. */
    double output[sources][span] = {};

    /** delayLine[source][k]: weight of the source in z1 (k = 0) and z2 (k = 1) after the group,
        and the same two again (k = 2, 3), so that a run reads them as one four-lane vector.
    */
    double delayLine[sources][span] = {};

    void calculate (const BiquadCoefficients& c) noexcept;

    /** Filters the whole groups of four in samples from … to, moving z1 and z2 on; returns where
        the groups end (the rest is fewer than four samples).
    */
    uint64_t run (float* samples, uint64_t from, uint64_t to, double& z1, double& z2) const noexcept;
};

} // namespace QuorinDSP
