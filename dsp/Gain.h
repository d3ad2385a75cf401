#pragma once

#include "dsp/BlockParameters.h"
#include "dsp/ProcessBlock.h"
#include "dsp/ScratchBuffer.h"

#include <cstdint>
#include <cstring>

/** Multiplies a buffer in place by a gain in decibels, constant or per sample. */
class Gain : public MonoProcessBlock<GainParameters>
{
public:
    void process (float* samples, uint64_t numSamples, const GainParameters& params) noexcept override;

    /** dst += src at the gain, with the bits of `process` on a copy of src followed by an addition,
        in one pass and without touching src.
    */
    void addTo (const float* src, float* dst, uint64_t numSamples, const GainParameters& params) noexcept;

    /** As `addTo`, with the scaled copy multiplied by `scale` before the addition (a mix level):
        the bits of `process`, a multiplication and an addition in turn.
    */
    void addTo (const float* src, float* dst, uint64_t numSamples, const GainParameters& params, float scale) noexcept;

    /** As `addTo` with a scale, at factors found once by `factorsFor` (`perSample`, or `factor`
        where that is null): for an owner that adds several sources at one gain in a call. With
        `lanes` above 1, src holds that many sources one after another (lane k at src + k ×
        numSamples), added in turn as a call for each would add them.
    */
    static void addTo (const float* src, float* dst, uint64_t numSamples, const float* perSample, float factor,
                       float scale, uint64_t lanes = 1) noexcept;

    /** The factors of a call, for an owner that applies them in a pass of its own: null with the
        one factor of the whole call in `factor` (a gain that holds), or the per-sample factors.
        Multiplying by them gives the bits of `process`.
    */
    const float* factorsFor (const GainParameters& params, uint64_t numSamples, float& factor) noexcept
    {
        // A gain that holds at the value of the last held call has its factor kept.
        if (params.gain.isModulated && params.gain.holds && numSamples > 0 && hasLastHeld &&
            sameBits (params.gain.samples[0], lastHeldBits))
        {
            factor = lastHeldFactor;
            return nullptr;
        }

        return findFactors (params, numSamples, factor) ? nullptr : factors.data;
    }

    /** The per-sample factors of a modulated gain. */
    ScratchBuffer factors;

private:
    /** The factor of a gain that holds over a call. The last one is kept: most gains hold for
        long stretches, and the exponential gives the same bits again.
    */
    float heldFactor (float gainDb) noexcept;

    /** The factor of the whole call in `factor` (true), or the per-sample factors in `factors`. */
    bool findFactors (const GainParameters& params, uint64_t numSamples, float& factor) noexcept;

    static bool sameBits (float value, uint32_t bits) noexcept
    {
        uint32_t valueBits = 0;
        std::memcpy (&valueBits, &value, sizeof (valueBits));
        return valueBits == bits;
    }

    uint32_t lastHeldBits = 0;
    float lastHeldFactor = 0.0f;
    bool hasLastHeld = false;
};
