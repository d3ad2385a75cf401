#include "dsp/ADSR.h"

#include "dsp/VectorOps.h"

#include <limits>

namespace QuorinDSP
{

void ADSR::prepare (int32_t newNumChannels, double newSampleRate)
{
    ProcessBlock::prepare (newNumChannels, newSampleRate);
    level = 0.0f;
}

void ADSR::reset()
{
    level = 0.0f;
    stage = releaseStage;
    gateWasOn = false;
}

void ADSR::computeRates (const float* times, float* rates, uint64_t n) const noexcept
{
    constexpr float shortest = 0.01f;
    constexpr float longest = std::numeric_limits<float>::max();
    const auto rate = static_cast<float> (sampleRate);

    for (uint64_t i = 0; i < n; ++i)
    {
        float t = times[i] > shortest ? times[i] : shortest;
        t = t < longest ? t : longest;
        rates[i] = 1000.0f / (t * rate);
    }
}

float ADSR::constantRate (float timeMs) const noexcept
{
    if (timeMs == 0.0f)
        return 1.0f;

    const double t = timeMs > 0.01f ? static_cast<double> (timeMs) : 0.01;
    return static_cast<float> (1000.0 / (t * sampleRate));
}

void ADSR::fillRates (const ControlValue& time, float* rates, uint64_t n) const noexcept
{
    if (time.isModulated)
        computeRates (time.samples, rates, n);
    else
        vec::set (constantRate (time.value), rates, n);
}

void ADSR::process (float* out, uint64_t numSamples, const float* gate, const float* peak, const float* retrigger,
                    const ADSRParameters& params) noexcept
{
    if (numSamples == 0)
        return;

    if (stage == releaseStage)
        latchedAttack = params.attack.at (0);

    if (perSampleAttack && params.attack.isModulated)
        computeRates (params.attack.samples, attackRates.data, numSamples);
    else
        vec::set (constantRate (latchedAttack), attackRates.data, numSamples);

    fillRates (params.decay, decayRates.data, numSamples);
    fillRates (params.release, releaseRates.data, numSamples);

    const float* attackRate = attackRates.data;
    const float* decayRate = decayRates.data;
    const float* releaseRate = releaseRates.data;

    for (uint64_t i = 0; i < numSamples; ++i)
    {
        const float g = gate[i];
        const float p = peak[i];
        const bool retriggered = retriggerInput && retrigger != nullptr && retrigger[i] != 0.0f;

        if (g == 0.0f && gateWasOn)
        {
            releaseStartLevel = level;
            stage = releaseStage;
        }
        else if ((g == 1.0f && ! gateWasOn) || retriggered)
        {
            stage = attackStage;
        }

        gateWasOn = g != 0.0f;

        // A start at or above its peak has nothing to rise to: it decays toward its own sustain
        // level instead of holding the louder level for the whole note.
        if (stage == attackStage && level >= p)
            stage = decayStage;

        float lo = 0.0f;
        float hi = 1.0f;
        float inc = 0.0f;

        if (stage == releaseStage)
        {
            if (level == 0.0f)
            {
                out[i] = 0.0f;
                continue;
            }

            inc = -releaseStartLevel * releaseRate[i];
        }
        else if (stage == attackStage)
        {
            inc = p * attackRate[i];
            hi = p;
        }
        else
        {
            const float target = params.sustain.at (i) * p;

            if (level > target)
            {
                inc = (target - level) * decayRate[i];
                lo = target;
            }
            else if (level < target)
            {
                inc = (target - level) * decayRate[i];
                hi = target;
            }
        }

        out[i] = level;
        const float next = level + inc;
        const float upper = next < hi ? next : hi;
        level = upper > lo ? upper : lo;
    }

    if (squareOutput)
        vec::square (out, out, numSamples);
}

} // namespace QuorinDSP
