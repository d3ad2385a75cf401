#include "dsp/Gain.h"

#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>

void Gain::process (float* samples, uint64_t numSamples, const GainParameters& params) noexcept
{
    // 10^(dB / 20) = e^(dB × ln 10 / 20)
    if (! params.gain.isModulated)
    {
        const auto factor = static_cast<float> (std::exp (static_cast<double> (params.gain.value) * 0.1151292546));
        vec::multiplyConstant (samples, factor, samples, numSamples);
        return;
    }

    if (numSamples == 0)
        return;

    // A gain that holds over the call needs its factor once: the same value, at a fraction of the cost.
    const float* gains = params.gain.samples;
    const float first = gains[0];
    if (std::all_of (gains + 1, gains + numSamples, [first] (float g) { return g == first; }))
    {
        vec::multiplyConstant (samples, std::exp (first * 0.115129255f), samples, numSamples);
        return;
    }

    vec::multiplyConstant (gains, 0.115129255f, factors.data, numSamples);
    vec::exp (factors.data, factors.data, numSamples);
    vec::multiply (samples, factors.data, samples, numSamples);
}
