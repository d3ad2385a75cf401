#include "dsp/ADSR.h"

#include "dsp/VectorOps.h"

#include <cstring>
#include <limits>

namespace QuorinDSP
{
namespace
{
/** One step of the level: the level before it is output, then it moves by inc within lo … hi. */
float stepped (float level, float inc, float lo, float hi) noexcept
{
    const float next = level + inc;
    const float upper = next < hi ? next : hi;
    return upper > lo ? upper : lo;
}

/** The decay step toward target: from either side, without passing it. */
float decayed (float level, float target, float rate) noexcept
{
    if (level > target)
        return stepped (level, (target - level) * rate, target, 1.0f);

    if (level < target)
        return stepped (level, (target - level) * rate, 0.0f, target);

    return stepped (level, 0.0f, 0.0f, 1.0f);
}

bool sameBits (float a, float b) noexcept
{
    uint32_t x = 0;
    uint32_t y = 0;
    std::memcpy (&x, &a, sizeof (x));
    std::memcpy (&y, &b, sizeof (y));
    return x == y;
}

// The scans count in integers: GCC leaves a loop that ORs bools scalar.
bool allZero (const float* samples, uint64_t n) noexcept
{
    uint32_t nonZero = 0;
    for (uint64_t i = 0; i < n; ++i)
        nonZero |= samples[i] != 0.0f ? 1u : 0u;
    return nonZero == 0;
}

bool noneZero (const float* samples, uint64_t n) noexcept
{
    uint32_t zero = 0;
    for (uint64_t i = 0; i < n; ++i)
        zero |= samples[i] == 0.0f ? 1u : 0u;
    return zero == 0;
}

bool controlHoldsOneValue (const ControlValue& control, uint64_t n) noexcept
{
    return ! control.isModulated || vec::holdsOneValue (control.samples, n);
}
} // namespace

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

bool ADSR::holdsStill (float* out, uint64_t numSamples, const float* gate, const float* peak, const float* retrigger,
                       const ADSRParameters& params) noexcept
{
    if (retriggerInput && retrigger != nullptr && ! allZero (retrigger, numSamples))
        return false;

    // Idle: only a gate can start it, and a closed gate changes nothing.
    if (stage == releaseStage && level == 0.0f && ! gateWasOn)
    {
        if (! allZero (gate, numSamples))
            return false;

        vec::zero (out, numSamples);
        return true;
    }

    // Sustaining: with the gate held and every input fixed, a level that one decay step leaves
    // exactly as it is stays so for the whole call.
    if (stage != decayStage || ! gateWasOn || ! noneZero (gate, numSamples) ||
        ! vec::holdsOneValue (peak, numSamples) || ! controlHoldsOneValue (params.sustain, numSamples) ||
        ! controlHoldsOneValue (params.decay, numSamples))
        return false;

    float rate = 0.0f;
    fillRates (params.decay, &rate, 1);

    if (! sameBits (decayed (level, params.sustain.at (0) * peak[0], rate), level))
        return false;

    vec::set (squareOutput ? level * level : level, out, numSamples);
    return true;
}

void ADSR::process (float* out, uint64_t numSamples, const float* gate, const float* peak, const float* retrigger,
                    const ADSRParameters& params) noexcept
{
    if (numSamples == 0)
        return;

    if (stage == releaseStage)
        latchedAttack = params.attack.at (0);

    if (holdsStill (out, numSamples, gate, peak, retrigger, params))
        return;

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

        out[i] = level;

        if (stage == releaseStage)
        {
            if (level == 0.0f)
            {
                out[i] = 0.0f;
                continue;
            }

            level = stepped (level, -releaseStartLevel * releaseRate[i], 0.0f, 1.0f);
        }
        else if (stage == attackStage)
        {
            level = stepped (level, p * attackRate[i], 0.0f, p);
        }
        else
        {
            level = decayed (level, params.sustain.at (i) * p, decayRate[i]);
        }
    }

    if (squareOutput)
        vec::square (out, out, numSamples);
}

} // namespace QuorinDSP
