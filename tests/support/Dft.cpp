#include "support/Dft.h"

#include <cmath>
#include <complex>

namespace vantrel::test
{

std::vector<double> dftMagnitudes (const float* samples, std::size_t n)
{
    std::vector<double> magnitudes;

    if (n == 0)
        return magnitudes;

    // One cycle of the basis, indexed by (k·j) mod n, keeps the phases exact for every bin.
    const double twoPi = 2.0 * std::acos (-1.0);
    std::vector<std::complex<double>> basis (n);

    for (std::size_t j = 0; j < n; ++j)
        basis[j] = std::polar (1.0, -twoPi * static_cast<double> (j) / static_cast<double> (n));

    for (std::size_t k = 0; k <= n / 2; ++k)
    {
        std::complex<double> sum;

        for (std::size_t j = 0; j < n; ++j)
            sum += static_cast<double> (samples[j]) * basis[(k * j) % n];

        magnitudes.push_back (std::abs (sum));
    }

    return magnitudes;
}

} // namespace vantrel::test
