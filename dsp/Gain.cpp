#include "dsp/Gain.h"

#include "dsp/VectorOps.h"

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

    vec::multiplyConstant (params.gain.samples, 0.115129255f, factors.data, numSamples);
    vec::exp (factors.data, factors.data, numSamples);
    vec::multiply (samples, factors.data, samples, numSamples);
}
