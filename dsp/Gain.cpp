#include "dsp/Gain.h"

#include "dsp/BlockHelpers.h"
#include "dsp/VectorClones.h"
#include "dsp/VectorOps.h"

#include <cmath>
#include <cstring>

namespace
{
/** dst[i] = (src[i] × factor) × scale + dst[i], each step rounded as separate passes round it. */
VANTREL_VECTOR_CLONES void addScaled (const float* src, float factor, float scale, float* dst, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        dst[i] = (src[i] * factor) * scale + dst[i];
}

/** dst[i] = (src[i] × factors[i]) × scale + dst[i], each step rounded as separate passes round it. */
VANTREL_VECTOR_CLONES void addScaled (const float* src, const float* factors, float scale, float* dst,
                                      uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        dst[i] = (src[i] * factors[i]) * scale + dst[i];
}
} // namespace

void Gain::process (float* samples, uint64_t numSamples, const GainParameters& params) noexcept
{
    float factor = 0.0f;
    if (findFactors (params, numSamples, factor))
        vec::multiplyConstant (samples, factor, samples, numSamples);
    else
        vec::multiply (samples, factors.data, samples, numSamples);
}

void Gain::addTo (const float* src, float* dst, uint64_t numSamples, const GainParameters& params) noexcept
{
    // Each product is rounded before the addition, exactly as `process` and an addition in turn
    // round them.
    float factor = 0.0f;
    if (findFactors (params, numSamples, factor))
        QuorinDSP::multiplyAddScalar (src, factor, dst, dst, numSamples);
    else
        QuorinDSP::multiplyAdd (src, factors.data, dst, dst, numSamples);
}

void Gain::addTo (const float* src, float* dst, uint64_t numSamples, const GainParameters& params, float scale) noexcept
{
    float factor = 0.0f;
    const float* const found = factorsFor (params, numSamples, factor);
    addTo (src, dst, numSamples, found, factor, scale);
}

void Gain::addTo (const float* src, float* dst, uint64_t numSamples, const float* perSample, float factor,
                  float scale) noexcept
{
    if (perSample == nullptr)
        addScaled (src, factor, scale, dst, numSamples);
    else
        addScaled (src, perSample, scale, dst, numSamples);
}

bool Gain::findFactors (const GainParameters& params, uint64_t numSamples, float& factor) noexcept
{
    // 10^(dB / 20) = e^(dB × ln 10 / 20)
    if (! params.gain.isModulated || numSamples == 0)
    {
        factor = static_cast<float> (std::exp (static_cast<double> (params.gain.value) * 0.1151292546));
        return true;
    }

    // A gain that holds over the call needs its factor once: the vector exponential's, so that it is
    // the factor each sample would get, found with a vectorised scan.
    const float* gains = params.gain.samples;
    if (params.gain.holds || vec::holdsOneValue (gains, numSamples))
    {
        factor = heldFactor (gains[0]);
        return true;
    }

    vec::multiplyConstant (gains, 0.115129255f, factors.data, numSamples);
    vec::exp (factors.data, factors.data, numSamples);
    return false;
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
