#include "dsp/Gain.h"

#include "dsp/VectorOps.h"

#include <cmath>
#include <cstring>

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

    // A gain that holds over the call needs its factor once: the vector exponential's, so that it is
    // the factor each sample would get, found with a vectorised scan.
    const float* gains = params.gain.samples;
    if (vec::holdsOneValue (gains, numSamples))
    {
        vec::multiplyConstant (samples, heldFactor (gains[0]), samples, numSamples);
        return;
    }

    vec::multiplyConstant (gains, 0.115129255f, factors.data, numSamples);
    vec::exp (factors.data, factors.data, numSamples);
    vec::multiply (samples, factors.data, samples, numSamples);
}

float Gain::heldFactor (float gainDb) noexcept
{
    uint32_t bits = 0;
    std::memcpy (&bits, &gainDb, sizeof (bits));

    if (! hasLastHeld || bits != lastHeldBits)
    {
        float factor = gainDb * 0.115129255f;
        vec::exp (&factor, &factor, 1);
        lastHeldBits = bits;
        lastHeldFactor = factor;
        hasLastHeld = true;
    }

    return lastHeldFactor;
}
