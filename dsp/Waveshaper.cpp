#include "dsp/Waveshaper.h"

#include "dsp/BlockHelpers.h"
#include "dsp/VectorOps.h"

#include <cmath>

namespace
{
constexpr float pi = 3.14159265358979f;

// The add-on and the blocker: fixed settings of this block.
constexpr float addOnDepth = 0.3f;
constexpr float dcBlockerCutoffHz = 20.0f;
constexpr float dcBlockerResonanceDb = -3.0f; // Q = 10^(−3/20), close to Butterworth

void clampToUnit (float* x, uint64_t n) noexcept
{
    vec::thresholdBelow (x, -1.0f, x, n);
    vec::thresholdAbove (x, 1.0f, x, n);
}

/** dst = src × scale + offset: the per-sample form of a drive-derived coefficient. */
void scaleAndOffset (const float* src, float scale, float offset, float* dst, uint64_t n) noexcept
{
    vec::multiplyConstant (src, scale, dst, n);
    vec::addConstant (dst, offset, dst, n);
}

template <typename Polynomial>
void applyClampedPolynomial (float* x, uint64_t n, Polynomial&& polynomial) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        x[i] = polynomial (x[i]);

    clampToUnit (x, n);
}

bool isConstantZero (const ControlValue& control, uint64_t n) noexcept
{
    if (! control.isModulated)
        return control.value == 0.0f;

    for (uint64_t i = 0; i < n; ++i)
        if (control.samples[i] != 0.0f)
            return false;

    return true;
}
} // namespace

Waveshaper::Waveshaper()
    : dcBlocker (std::make_unique<BiquadFilter> (BiquadCoefficients::highPass, 1))
{
}

Waveshaper::~Waveshaper() = default;

void Waveshaper::prepare (int32_t newNumChannels, double newSampleRate)
{
    ProcessBlock::prepare (newNumChannels, newSampleRate);
    dcBlocker->prepare (newNumChannels, newSampleRate);
}

void Waveshaper::reset() { dcBlocker->reset(); }

void Waveshaper::process (float* samples, uint64_t numSamples, uint64_t channel,
                          const WaveshaperParameters& params) noexcept
{
    if (numSamples == 0)
        return;

    const auto& offset = params.inputOffset;

    if (offset.isModulated)
    {
        float* shift = scratch[1].data;
        vec::multiplyConstant (offset.samples, 0.01f, shift, numSamples);
        vec::add (samples, shift, samples, numSamples);
    }
    else if (offset.value != 0.0f)
    {
        vec::addConstant (samples, offset.value * 0.01f, samples, numSamples);
    }

    applyCurve (samples, numSamples, params.drive);

    if (addOnEnabled && type != hardClip)
        applyAddOn (samples, numSamples, params);

    if (dcBlockerEnabled)
    {
        BiquadFilterParameters blocker;
        blocker.cutoff.value = dcBlockerCutoffHz;
        blocker.resonance.value = dcBlockerResonanceDb;
        blocker.gain.value = 0.0f;
        dcBlocker->process (samples, numSamples, channel, blocker);
    }
}

void Waveshaper::applyCurve (float* x, uint64_t n, const ControlValue& drive) noexcept
{
    switch (type)
    {
        case hardClip:
            clampToUnit (x, n);
            break;

        case cubicSoftClip:
            clampToUnit (x, n);
            for (uint64_t i = 0; i < n; ++i)
                x[i] = 1.5f * (x[i] - x[i] * x[i] * x[i] / 3.0f);
            break;

        case tanhCurve:
            applyTanh (x, n, drive);
            break;

        case exponentialCurve:
            applyExponential (x, n, drive);
            break;

        case sineCurve:
            vec::multiplyConstant (x, pi * 0.5f, x, n);
            vec::sin (x, x, n);
            break;

        // Types 5 to 8 are the Chebyshev polynomials T2 … T5: on |x| ≤ 1 they turn a full-scale
        // sine into its 2nd … 5th harmonic.
        case chebyshev2:
            applyClampedPolynomial (x, n, [] (float v) { return 2.0f * v * v - 1.0f; });
            break;

        case chebyshev3:
            applyClampedPolynomial (x, n, [] (float v) { return 4.0f * v * v * v - 3.0f * v; });
            break;

        case chebyshev4:
            applyClampedPolynomial (x, n,
                                    [] (float v)
                                    {
                                        const float v2 = v * v;
                                        return 8.0f * v2 * v2 - 8.0f * v2 + 1.0f;
                                    });
            break;

        case chebyshev5:
            applyClampedPolynomial (x, n,
                                    [] (float v)
                                    {
                                        const float v2 = v * v;
                                        return 16.0f * v2 * v2 * v - 20.0f * v2 * v + 5.0f * v;
                                    });
            break;

        case phaseBend:
            applyPhaseBend (x, n, drive);
            break;

        case powerCurve:
            applyPower (x, n, drive);
            break;

        case arctangentCurve:
            applyArctangent (x, n, drive);
            break;

        case softKneeLimiter:
            applySoftKnee (x, n, drive);
            break;

        default:
            break; // no curve
    }
}

void Waveshaper::applyTanh (float* x, uint64_t n, const ControlValue& drive) noexcept
{
    if (! drive.isModulated)
    {
        const float k = 10.0f * drive.value + 0.5f;
        vec::multiplyConstant (x, k, x, n);
        vec::tanh (x, x, n);
        vec::divideConstant (x, std::tanh (k), x, n);
        return;
    }

    float* k = scratch[0].data;
    scaleAndOffset (drive.samples, 10.0f, 0.5f, k, n);
    vec::multiply (x, k, x, n);
    vec::tanh (x, x, n);
    vec::tanh (k, k, n);
    vec::divide (x, k, x, n);
}

void Waveshaper::applyExponential (float* x, uint64_t n, const ControlValue& drive) noexcept
{
    // 1 − e^(−k·max(x, 0)) + e^(k·min(x, 0)) − 1: one branch-free expression for both halves.
    float* rising = scratch[1].data;
    float* falling = scratch[2].data;
    vec::thresholdBelow (x, 0.0f, rising, n);
    vec::thresholdAbove (x, 0.0f, falling, n);

    if (drive.isModulated)
    {
        float* k = scratch[0].data;
        scaleAndOffset (drive.samples, 10.0f, 0.5f, k, n);
        vec::multiply (rising, k, rising, n);
        vec::multiplyConstant (rising, -1.0f, rising, n);
        vec::multiply (falling, k, falling, n);
    }
    else
    {
        const float k = 10.0f * drive.value + 0.5f;
        vec::multiplyConstant (rising, -k, rising, n);
        vec::multiplyConstant (falling, k, falling, n);
    }

    vec::exp (rising, rising, n);
    vec::exp (falling, falling, n);
    vec::subtractFromConstant (1.0f, rising, x, n);
    vec::add (x, falling, x, n);
    vec::subtractConstant (x, 1.0f, x, n);
}

void Waveshaper::applyPhaseBend (float* x, uint64_t n, const ControlValue& drive) noexcept
{
    // Zero drive is the identity; skipping it keeps an unbent phase bit-exact.
    if (isConstantZero (drive, n))
        return;

    const float bendSign = positiveAmount ? 1.0f : -1.0f;

    // The curve maps −1 … 1 onto itself and returns ±1 at the ends. Beyond full scale its
    // denominator reaches zero for a positive bend (at |x| = (1 + a) / 2a), so samples there pass
    // unchanged, as they do at zero drive: continuous in x and in the drive.
    const auto bend = [] (float v, float a)
    {
        const float magnitude = std::abs (v);
        return magnitude < 1.0f ? v * (1.0f - a) / (1.0f + a - 2.0f * a * magnitude) : v;
    };

    if (! drive.isModulated)
    {
        const float a = bendSign * 0.98f * drive.value;
        for (uint64_t i = 0; i < n; ++i)
            x[i] = bend (x[i], a);
        return;
    }

    for (uint64_t i = 0; i < n; ++i)
        x[i] = bend (x[i], bendSign * 0.98f * drive.samples[i]);
}

void Waveshaper::applyPower (float* x, uint64_t n, const ControlValue& drive) noexcept
{
    float* magnitude = scratch[1].data;
    vec::abs (x, magnitude, n);

    if (drive.isModulated)
    {
        float* exponent = scratch[0].data;
        scaleAndOffset (drive.samples, -0.75f, 1.0f, exponent, n);
        vec::pow (magnitude, exponent, magnitude, n);
    }
    else
    {
        vec::powConstant (magnitude, 1.0f - 0.75f * drive.value, magnitude, n);
    }

    // sign(x): −1 below 0, +1 above the smallest normal float, x itself in between, so 0 stays 0.
    constexpr float smallestNormal = 1.1754944e-38f;
    for (uint64_t i = 0; i < n; ++i)
    {
        const float v = x[i];
        const float sign = v < 0.0f ? -1.0f : (v > smallestNormal ? 1.0f : v);
        x[i] = sign * magnitude[i];
    }
}

/*  Arctangent curve, with K = 6d + 1:
        A = atan(Kx) / ((1 + 0.1d) atan(K))                      a normalised soft clip, a little below full scale
        B = 1 − 0.15d (1 + atan(2x + 1) / atan(2))               a tilt that compresses the positive half more
        C = 0.26d (1 − cos(6π · min(max(x, 0), 1/3)))            a bump on 0 … 1/3 that adds even harmonics
        output = A·B + C
*/
void Waveshaper::applyArctangent (float* x, uint64_t n, const ControlValue& drive) noexcept
{
    float* softClip = scratch[1].data;
    float* tilt = scratch[2].data;
    float* bump = scratch[3].data;

    vec::multiplyConstant (x, 2.0f, tilt, n);
    vec::addConstant (tilt, 1.0f, tilt, n);
    vec::atan (tilt, tilt, n);
    vec::divideConstant (tilt, std::atan (2.0f), tilt, n);
    vec::addConstant (tilt, 1.0f, tilt, n);

    vec::thresholdBelow (x, 0.0f, bump, n);
    vec::thresholdAbove (bump, 1.0f / 3.0f, bump, n);
    vec::multiplyConstant (bump, 6.0f * pi, bump, n);
    vec::cos (bump, bump, n);
    vec::subtractFromConstant (1.0f, bump, bump, n);

    if (! drive.isModulated)
    {
        const float d = drive.value;
        const float k = 6.0f * d + 1.0f;
        vec::multiplyConstant (x, k, softClip, n);
        vec::atan (softClip, softClip, n);
        vec::divideConstant (softClip, (1.0f + 0.1f * d) * std::atan (k), softClip, n);
        vec::multiplyConstant (tilt, 0.15f * d, tilt, n);
        vec::multiplyConstant (bump, 0.26f * d, bump, n);
    }
    else
    {
        const float* d = drive.samples;
        float* k = scratch[0].data;
        float* perSample = scratch[4].data;

        scaleAndOffset (d, 6.0f, 1.0f, k, n);
        vec::multiply (x, k, softClip, n);
        vec::atan (softClip, softClip, n);
        vec::atan (k, k, n);
        scaleAndOffset (d, 0.1f, 1.0f, perSample, n);
        vec::multiply (perSample, k, perSample, n);
        vec::divide (softClip, perSample, softClip, n);

        vec::multiplyConstant (d, 0.15f, perSample, n);
        vec::multiply (tilt, perSample, tilt, n);
        vec::multiplyConstant (d, 0.26f, perSample, n);
        vec::multiply (bump, perSample, bump, n);
    }

    vec::subtractFromConstant (1.0f, tilt, tilt, n);
    QuorinDSP::multiplyAdd (softClip, tilt, bump, x, n);
}

/*  Soft-knee limiter with its ceiling at 0 dBFS and a knee half-width of k = d dB. With L the
    level in dB, the gain in dB is −L above the knee (every sample brought to magnitude 1),
    −(L + k)² / 4k inside it and 0 below −k dB; continuous at both ends of the knee.
*/
void Waveshaper::applySoftKnee (float* x, uint64_t n, const ControlValue& drive) noexcept
{
    constexpr float levelFloor = 1.0e-6f;          // −120 dB, keeps log10 finite at silence
    constexpr float dbToNaturalLog = 0.115129255f; // ln(10) / 20: e^(g × this) = 10^(g/20)

    float* gain = scratch[1].data;
    vec::abs (x, gain, n);
    vec::thresholdBelow (gain, levelFloor, gain, n);
    vec::log10 (gain, gain, n);
    vec::multiplyConstant (gain, 20.0f, gain, n);

    const auto kneeGain = [] (float levelDb, float kneeDb)
    {
        if (levelDb >= kneeDb)
            return -levelDb;

        if (levelDb > -kneeDb) // only reachable for kneeDb > 0
        {
            const float over = levelDb + kneeDb;
            return -over * over / (4.0f * kneeDb);
        }

        return 0.0f;
    };

    for (uint64_t i = 0; i < n; ++i)
        gain[i] = kneeGain (gain[i], drive.at (i));

    vec::multiplyConstant (gain, dbToNaturalLog, gain, n);
    vec::exp (gain, gain, n);
    vec::multiply (x, gain, x, n);
}

void Waveshaper::applyAddOn (float* y, uint64_t n, const WaveshaperParameters& params) noexcept
{
    float* addOn = scratch[1].data;
    scaleAndOffset (params.addOnFrequency.samples, 5.0f, 0.1f, addOn, n);
    vec::multiply (y, addOn, addOn, n);
    vec::multiplyConstant (addOn, 5.0f * pi, addOn, n);
    vec::sin (addOn, addOn, n);
    vec::multiplyConstant (addOn, addOnDepth, addOn, n);
    vec::multiply (addOn, params.addOnLevel.samples, addOn, n);
    vec::add (y, addOn, y, n);
}
