/*
 * Keeps the fixed cutoff and resonance, and designs the low-pass for them once per prepare, making
 * one section per lane.
 */
#include "dsp/ControlLowPass.h"

#include <algorithm>

namespace QuorinDSP
{

ControlLowPass::ControlLowPass (float cutoff, float resonance) noexcept
    : cutoffHz (cutoff)
    , resonanceDb (resonance)
{
}

void ControlLowPass::prepare (int32_t lanes, double sampleRate)
{
    coefficients.sampleRate = static_cast<float> (sampleRate);
    coefficients.calculate (cutoffHz, resonanceDb, 0.0f, BiquadCoefficients::lowPass);
    // The four-sample weights derive from the coefficients, so they must follow calculate.
    weights.calculate (coefficients);

    numLanes = static_cast<uint64_t> (std::max (lanes, 0));
    sections = std::make_unique<BiquadSection[]> (numLanes);
}

} // namespace QuorinDSP
