#pragma once

#include <cstddef>
#include <vector>

namespace vantrel::test
{

/** Magnitudes of the discrete Fourier transform of n samples, bins 0 … n / 2, computed directly in
    double precision (for the short analysis windows of tests; the cost grows with n²). Bin k is at
    k × sampleRate / n Hz; a sinusoid of amplitude A on bin k (0 < k < n / 2) shows A × n / 2.
*/
std::vector<double> dftMagnitudes (const float* samples, std::size_t n);

} // namespace vantrel::test
