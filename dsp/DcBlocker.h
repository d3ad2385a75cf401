#pragma once

#include "dsp/ProcessBlock.h"

#include <vector>

namespace QuorinDSP
{

/** A second-order Butterworth high-pass far below the audio band that takes the direct current off a
    signal, as a coupling capacitor would, one state per lane.

    Its poles lie within a few millionths of z = 1 at the high rates, closer than single-precision
    coefficients can place them (they land on or outside the unit circle at 176.4 kHz and the filter
    runs away), so the coefficients and the state are kept in double precision.
*/
class DcBlocker : public ProcessBlock
{
public:
    explicit DcBlocker (double cutoffHz);

    /** Designs the filter for the rate and makes one silent lane per channel. */
    void prepare (int32_t newNumChannels, double newSampleRate) override;

    void reset() override;

    /** Filters numSamples in place on a lane below the prepared channel count. Inline: a voice runs
        two of these on every block, and at a short block the call costs as much as the samples.
    */
    void process (float* samples, uint64_t numSamples, uint64_t lane) noexcept
    {
        if (lane >= lanes.size())
            return;

        auto s = lanes[lane];
        for (uint64_t i = 0; i < numSamples; ++i)
        {
            const double x = samples[i];
            const double y = b0 * (x - 2.0 * s.x1 + s.x2) - a1 * s.y1 - a2 * s.y2;
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
            samples[i] = static_cast<float> (y);
        }
        lanes[lane] = s;
    }

    const double cutoffHz;

private:
    struct Lane
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };

    double b0 = 1.0, a1 = 0.0, a2 = 0.0;
    std::vector<Lane> lanes;
};

} // namespace QuorinDSP
