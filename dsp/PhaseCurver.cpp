#include "dsp/PhaseCurver.h"

#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>

namespace
{
float warp (float x, float c) noexcept
{
    // Both pieces are computed and one is selected, so that loops over buffers vectorise.
    const float lower = x * ((1.0f - c) / c);
    const float upperSlope = c / (1.0f - c);
    const float upper = x * upperSlope + (1.0f - upperSlope);
    return x <= c ? lower : upper;
}
} // namespace

bool PhaseCurver::holdsBreakpoint (const ControlValue& breakpoint, uint64_t numSamples) noexcept
{
    if (! breakpoint.isModulated)
        return true;

    // Ends that differ (a sweep) decide at once; one bit pattern throughout (not NaN) has its
    // minimum equal to its maximum: one cheap scan.
    const float* b = breakpoint.samples;
    if (b[0] < b[numSamples - 1] || b[0] > b[numSamples - 1])
        return false;

    return (! std::isnan (b[0]) && (breakpoint.holds || vec::holdsOneValue (b, numSamples))) ||
           vec::findMin (b, numSamples) == vec::findMax (b, numSamples);
}

void PhaseCurver::process (float* samples, uint64_t numSamples, const PhaseCurverParameters& params) noexcept
{
    if (numSamples == 0)
        return;

    const auto& breakpoint = params.breakpoint;

    if (holdsBreakpoint (breakpoint, numSamples))
    {
        const float c = std::clamp (breakpoint.at (0), minBreakpoint, maxBreakpoint);

        // Both pieces have slope 1 at one half (x × 1 and x × 1 + 0 give x back): nothing to warp.
        if (c == 0.5f)
            return;

        for (uint64_t i = 0; i < numSamples; ++i)
            samples[i] = warp (samples[i], c);

        return;
    }

    float* c = breakpoints.data;
    vec::thresholdBelow (breakpoint.samples, minBreakpoint, c, numSamples);
    vec::thresholdAbove (c, maxBreakpoint, c, numSamples);

    for (uint64_t i = 0; i < numSamples; ++i)
        samples[i] = warp (samples[i], c[i]);
}
