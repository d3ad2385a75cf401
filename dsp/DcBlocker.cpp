/*
 * Prepare designs a second-order section from the fixed cutoff and makes one default state record
 * per channel; reset returns them all to that default.
 */
#include "dsp/DcBlocker.h"

#include <algorithm>
#include <cmath>

namespace QuorinDSP
{

DcBlocker::DcBlocker (double cutoff)
    : cutoffHz (cutoff)
{
}

void DcBlocker::prepare (int32_t newNumChannels, double newSampleRate)
{
    ProcessBlock::prepare (newNumChannels, newSampleRate);

    // The bilinear transform of 1 / (s² + √2·s + 1), prewarped to the cutoff.
    const double pi = std::acos (-1.0);
    // Without a finite rate above twice the cutoff, k is 0, giving b0 = 1, a1 = −2, a2 = 1.
    const double k = std::isfinite (newSampleRate) && newSampleRate > 2.0 * cutoffHz
                         ? std::tan (pi * cutoffHz / newSampleRate)
                         : 0.0;
    const double kk = k * k;
    const double norm = 1.0 / (1.0 + std::sqrt (2.0) * k + kk);
    b0 = norm;
    a1 = 2.0 * (kk - 1.0) * norm;
    a2 = (1.0 - std::sqrt (2.0) * k + kk) * norm;

    // A negative channel count gives no lanes.
    lanes.assign (static_cast<size_t> (std::max (newNumChannels, 0)), Lane {});
}

void DcBlocker::reset() { std::fill (lanes.begin(), lanes.end(), Lane {}); }

} // namespace QuorinDSP
