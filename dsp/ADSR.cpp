#include "dsp/ADSR.h"

#include "dsp/FastMath.h"
#include "dsp/VectorClones.h"
#include "dsp/VectorOps.h"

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

bool sameBits (float a, float b) noexcept { return fastmath::bitsOf (a) == fastmath::bitsOf (b); }

/** Whether over n samples the gate is never zero, peak, sustain and decay each keep the bits of
    their first sample and (with `retrigger`) no retrigger arrives: the scans of a held note, in
    one pass over all the buffers.
*/
template <bool withRetrigger>
VANTREL_VECTOR_CLONES bool heldSteady (const float* gate, const float* peak, const float* sustain, const float* decay,
                                       const float* retrigger, uint64_t n) noexcept
{
    const uint32_t peakBits = fastmath::bitsOf (peak[0]);
    const uint32_t sustainBits = fastmath::bitsOf (sustain[0]);
    const uint32_t decayBits = fastmath::bitsOf (decay[0]);
    uint32_t changes = 0;

    for (uint64_t i = 0; i < n; ++i)
    {
        changes |= fastmath::flagOf (gate[i] == 0.0f) | (fastmath::bitsOf (peak[i]) ^ peakBits) |
                   (fastmath::bitsOf (sustain[i]) ^ sustainBits) | (fastmath::bitsOf (decay[i]) ^ decayBits);
        if constexpr (withRetrigger)
            changes |= fastmath::flagOf (retrigger[i] != 0.0f);
    }
    return changes == 0;
}

/** The inputs of one call as the per-sample step reads them. */
struct Inputs
{
    const float* gate;
    const float* peak;
    const float* retrigger; // null unless retriggering is on
    const float* attackRate;
    const float* decayRate;
    const float* releaseRate;
    const ControlValue& sustain;

    bool retriggered (uint64_t i) const noexcept { return retrigger != nullptr && retrigger[i] != 0.0f; }
};

/*  Runs of samples within one segment: from sample i on, while the gate stays as it was, no
    retrigger arrives and each step lands strictly inside its limits, a step is the plain sum that
    `stepped` would leave unclamped. The runs do the same arithmetic as the per-sample step in the
    same order; each returns the first sample it leaves to that step. With the level and the inputs
    in locals (registers: no store to `out` can change them) and the clamps as branches that hold
    for the whole run, each sample waits only on the sum.
*/
uint64_t runAttack (float* out, uint64_t i, uint64_t n, const Inputs& in, float& level) noexcept
{
    const float* const gate = in.gate;
    const float* const peak = in.peak;
    const float* const retrigger = in.retrigger;
    const float* const rate = in.attackRate;
    float lvl = level;

    for (; i < n; ++i)
    {
        const float p = peak[i];
        if (gate[i] == 0.0f || (retrigger != nullptr && retrigger[i] != 0.0f) || lvl >= p)
            break;

        const float next = lvl + p * rate[i];
        if (! (next < p && next > 0.0f))
            break;

        out[i] = lvl;
        lvl = next;
    }

    level = lvl;
    return i;
}

/** The decay's run, with the sustain read as a modulated or as a fixed control throughout (the
    choice is made once a run, not once a sample).
*/
template <bool modulatedSustain>
uint64_t runDecay (float* out, uint64_t i, uint64_t n, const Inputs& in, float& level) noexcept
{
    const float* const gate = in.gate;
    const float* const peak = in.peak;
    const float* const retrigger = in.retrigger;
    const float* const rate = in.decayRate;
    const float* const sustainSamples = in.sustain.samples;
    const float sustainValue = in.sustain.value;
    float lvl = level;

    for (; i < n; ++i)
    {
        if (gate[i] == 0.0f || (retrigger != nullptr && retrigger[i] != 0.0f))
            break;

        const float sustain = modulatedSustain ? sustainSamples[i] : sustainValue;
        const float target = sustain * peak[i];
        const float next = lvl + (target - lvl) * rate[i];
        const bool inside =
            lvl > target ? (next < 1.0f && next > target) : (lvl < target && next < target && next > 0.0f);
        if (! inside)
            break;

        out[i] = lvl;
        lvl = next;
    }

    level = lvl;
    return i;
}

uint64_t runRelease (float* out, uint64_t i, uint64_t n, const Inputs& in, float& level,
                     float releaseStartLevel) noexcept
{
    const float* const gate = in.gate;
    const float* const retrigger = in.retrigger;
    const float* const rate = in.releaseRate;
    float lvl = level;

    for (; i < n; ++i)
    {
        if (gate[i] != 0.0f || (retrigger != nullptr && retrigger[i] != 0.0f))
            break;

        if (lvl == 0.0f)
        {
            out[i] = 0.0f;
            continue;
        }

        const float next = lvl + -releaseStartLevel * rate[i];
        if (! (next < 1.0f && next > 0.0f))
            break;

        out[i] = lvl;
        lvl = next;
    }

    level = lvl;
    return i;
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

bool ADSR::rendersAlike (const ADSR& other) const noexcept
{
    return squareOutput == other.squareOutput && retriggerInput == other.retriggerInput &&
           perSampleAttack == other.perSampleAttack && sampleRate == other.sampleRate && stage == other.stage &&
           gateWasOn == other.gateWasOn && sameBits (level, other.level) &&
           sameBits (latchedAttack, other.latchedAttack) && sameBits (releaseStartLevel, other.releaseStartLevel);
}

void ADSR::capLevel (float peak) noexcept
{
    if (! (level > peak) || peak < 0.0f)
        return;

    if (stage == releaseStage && ! gateWasOn)
        releaseStartLevel *= peak / level;
    level = peak;
}

void ADSR::followState (const ADSR& other) noexcept
{
    stage = other.stage;
    latchedAttack = other.latchedAttack;
    level = other.level;
    gateWasOn = other.gateWasOn;
    releaseStartLevel = other.releaseStartLevel;
}

void ADSR::refillRates (FilledRate& filled, const ControlValue& time, float* rates, uint64_t n) noexcept
{
    // A fixed control and a modulated one that holds give one rate (each its own way, so the two
    // are told apart); a buffer that holds it from an earlier call over as many samples is kept.
    const bool fixedControl = ! time.isModulated;
    const bool holds = fixedControl || time.holds || vec::holdsOneValue (time.samples, n);
    const uint32_t timeBits = fastmath::bitsOf (time.at (0));
    if (holds && filled.length >= n && filled.timeBits == timeBits && filled.fixedControl == fixedControl)
        return;

    filled = holds ? FilledRate { timeBits, fixedControl, n } : FilledRate {};
    if (fixedControl)
        vec::set (constantRate (time.value), rates, n);
    else
        fillRates (time.samples, rates, n, holds);
}

inline void ADSR::fillAllRates (const ADSRParameters& params, uint64_t n) noexcept
{
    if (! (filledSampleRate == sampleRate))
    {
        filledAttack = filledDecay = filledRelease = FilledRate {};
        filledSampleRate = sampleRate;
    }

    if (perSampleAttack && params.attack.isModulated)
    {
        fillRatesOnce (filledAttack, params.attack, attackRates.data, n);
    }
    else
    {
        ControlValue latched;
        latched.value = latchedAttack;
        fillRatesOnce (filledAttack, latched, attackRates.data, n);
    }

    fillRatesOnce (filledDecay, params.decay, decayRates.data, n);
    fillRatesOnce (filledRelease, params.release, releaseRates.data, n);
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
        fillRates (time.samples, rates, n, time.holds);
    else
        vec::set (constantRate (time.value), rates, n);
}

void ADSR::fillRates (const float* times, float* rates, uint64_t n, bool holds) const noexcept
{
    // A time that holds over the call needs its rate once, with the bits each sample would get.
    if (n > 1 && (holds || vec::holdsOneValue (times, n)))
    {
        float rate = 0.0f;
        computeRates (times, &rate, 1);
        vec::set (rate, rates, n);
        return;
    }

    computeRates (times, rates, n);
}

inline bool ADSR::holdsStill (float* out, uint64_t numSamples, const float* gate, const float* peak,
                              const float* retrigger, const ADSRParameters& params) noexcept
{
    const bool retriggers = retriggerInput && retrigger != nullptr;

    // Idle: only a gate can start it, and a closed gate changes nothing.
    if (stage == releaseStage && level == 0.0f && ! gateWasOn)
    {
        if ((retriggers && ! vec::restsAtZero (retrigger, numSamples)) || ! vec::restsAtZero (gate, numSamples))
            return false;

        vec::zero (out, numSamples);
        return true;
    }

    // Sustaining: with the gate held and every input fixed, a level that one decay step leaves
    // exactly as it is stays so for the whole call. A fixed control stands in for itself in the
    // scan as the peak does, which is scanned anyway.
    if (stage != decayStage || ! gateWasOn)
        return false;

    float rate = 0.0f;
    fillRates (params.decay, &rate, 1);

    if (! sameBits (decayed (level, params.sustain.at (0) * peak[0], rate), level))
        return false;

    const float* sustain = params.sustain.isModulated && ! params.sustain.holds ? params.sustain.samples : peak;
    const float* decay = params.decay.isModulated && ! params.decay.holds ? params.decay.samples : peak;
    const bool steady = retriggers ? heldSteady<true> (gate, peak, sustain, decay, retrigger, numSamples)
                                   : heldSteady<false> (gate, peak, sustain, decay, nullptr, numSamples);
    if (! steady)
        return false;

    vec::set (squareOutput ? level * level : level, out, numSamples);
    return true;
}

bool ADSR::holdsStillOrFillRates (float* out, uint64_t numSamples, const float* gate, const float* peak,
                                  const float* retrigger, const ADSRParameters& params) noexcept
{
    if (holdsStill (out, numSamples, gate, peak, retrigger, params))
        return true;

    fillAllRates (params, numSamples);
    return false;
}

void ADSR::process (float* out, uint64_t numSamples, const float* gate, const float* peak, const float* retrigger,
                    const ADSRParameters& params) noexcept
{
    if (numSamples == 0)
        return;

    if (stage == releaseStage)
        latchedAttack = params.attack.at (0);

    if (holdsStillOrFillRates (out, numSamples, gate, peak, retrigger, params))
        return;

    const Inputs in {
        gate,          peak, retriggerInput ? retrigger : nullptr, attackRates.data, decayRates.data, releaseRates.data,
        params.sustain
    };

    float lvl = level;
    int32_t stg = stage;
    bool wasOn = gateWasOn;
    float releaseFrom = releaseStartLevel;

    for (uint64_t i = 0; i < numSamples; ++i)
    {
        if (stg == attackStage && wasOn)
            i = runAttack (out, i, numSamples, in, lvl);
        else if (stg == decayStage && wasOn)
            i = params.sustain.isModulated ? runDecay<true> (out, i, numSamples, in, lvl)
                                           : runDecay<false> (out, i, numSamples, in, lvl);
        else if (stg == releaseStage && ! wasOn)
            i = runRelease (out, i, numSamples, in, lvl, releaseFrom);

        if (i == numSamples)
            break;

        const float g = gate[i];
        const float p = peak[i];

        if (g == 0.0f && wasOn)
        {
            releaseFrom = lvl;
            stg = releaseStage;
        }
        else if ((g == 1.0f && ! wasOn) || in.retriggered (i))
        {
            stg = attackStage;
        }

        wasOn = g != 0.0f;

        // A start at or above its peak has nothing to rise to: it decays toward its own sustain
        // level instead of holding the louder level for the whole note.
        if (stg == attackStage && lvl >= p)
            stg = decayStage;

        out[i] = lvl;

        if (stg == releaseStage)
        {
            if (lvl == 0.0f)
            {
                out[i] = 0.0f;
                continue;
            }

            lvl = stepped (lvl, -releaseFrom * in.releaseRate[i], 0.0f, 1.0f);
        }
        else if (stg == attackStage)
        {
            lvl = stepped (lvl, p * in.attackRate[i], 0.0f, p);
        }
        else
        {
            lvl = decayed (lvl, params.sustain.at (i) * p, in.decayRate[i]);
        }
    }

    level = lvl;
    stage = stg;
    gateWasOn = wasOn;
    releaseStartLevel = releaseFrom;

    if (squareOutput)
        vec::square (out, out, numSamples);
}

} // namespace QuorinDSP
