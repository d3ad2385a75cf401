#pragma once

#include "dsp/BiquadFilter.h"
#include "dsp/BlockParameters.h"
#include "dsp/ProcessBlock.h"
#include "dsp/ScratchBuffer.h"

#include <array>
#include <cstdint>
#include <memory>

/** A static transfer curve applied in place, with an optional input offset, a sine add-on and a
    direct-current blocker after the curve.

    Per call: samples += inputOffset × 0.01 (percent of full scale); then the curve of `type`, with
    d the drive (per sample when modulated); then, when `addOnEnabled` and the type is not 0,
    samples += 0.3 × sin(5π × y × (5F + 0.1)) × A with y the curve's output, F and A the per-sample
    add-on frequency and level (always read as buffers then); then, when `dcBlockerEnabled`, a
    20 Hz second-order high-pass on the lane given by `channel`.

    Curves (clamp limits to −1 … 1):
     0 clamp(x)                       7 clamp(8x⁴ − 8x² + 1)
     1 1.5 (c − c³/3), c = clamp(x)   8 clamp(16x⁵ − 20x³ + 5x)
     2 tanh(kx) / tanh(k), k = 10d + 0.5
     3 1 − e^(−kx) for x ≥ 0, e^(kx) − 1 below, k = 10d + 0.5
     4 sin(πx / 2), not limited
     5 clamp(2x² − 1)                 6 clamp(4x³ − 3x)
     9 phase bend: x (1 − a) / (1 + a − 2a|x|), a = ±0.98 d (sign from `positiveAmount`); maps
       −1 … 1 onto −1 … 1 with slope (1 − a)/(1 + a) at 0; samples beyond ±1 pass unchanged,
       and so does every sample at a drive of exactly 0
    10 sign(x) |x|^(1 − 0.75d)
    11 an arctangent curve with an even-harmonic bump (see Waveshaper.cpp), K = 6d + 1
    12 a soft-knee limiter at 0 dBFS with a knee half-width of d dB
    13 or more (and negative): no curve

    The owner sets `type` and the flags directly after construction. Memoryless apart from the
    blocker's delay lines.
*/
class Waveshaper : public MultiChannelProcessBlock<WaveshaperParameters>
{
public:
    /** The values of `type`. */
    enum CurveType : int32_t
    {
        hardClip = 0,
        cubicSoftClip = 1,
        tanhCurve = 2,
        exponentialCurve = 3,
        sineCurve = 4,
        chebyshev2 = 5,
        chebyshev3 = 6,
        chebyshev4 = 7,
        chebyshev5 = 8,
        phaseBend = 9,
        powerCurve = 10,
        arctangentCurve = 11,
        softKneeLimiter = 12,
        noCurve = 13
    };

    Waveshaper();
    ~Waveshaper() override;

    void prepare (int32_t newNumChannels, double newSampleRate) override;

    /** Clears the blocker's state. */
    void reset() override;

    void process (float* samples, uint64_t numSamples, uint64_t channel,
                  const WaveshaperParameters& params) noexcept override;

    int32_t type = 0;
    bool addOnEnabled = false;
    bool dcBlockerEnabled = false;
    bool positiveAmount = false;

private:
    void applyCurve (float* x, uint64_t n, const ControlValue& drive) noexcept;
    void applyTanh (float* x, uint64_t n, const ControlValue& drive) noexcept;
    void applyExponential (float* x, uint64_t n, const ControlValue& drive) noexcept;
    void applyPhaseBend (float* x, uint64_t n, const ControlValue& drive) noexcept;
    void applyPower (float* x, uint64_t n, const ControlValue& drive) noexcept;
    void applyArctangent (float* x, uint64_t n, const ControlValue& drive) noexcept;
    void applySoftKnee (float* x, uint64_t n, const ControlValue& drive) noexcept;
    void applyAddOn (float* y, uint64_t n, const WaveshaperParameters& params) noexcept;

    std::array<ScratchBuffer, 6> scratch;
    std::unique_ptr<BiquadFilter> dcBlocker;
};
