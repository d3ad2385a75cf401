#pragma once

#include "dsp/BlockParameters.h"
#include "dsp/ProcessBlock.h"
#include "dsp/ScratchBuffer.h"

#include <cstdint>

/** Multiplies a buffer in place by a gain in decibels, constant or per sample. */
class Gain : public MonoProcessBlock<GainParameters>
{
public:
    void process (float* samples, uint64_t numSamples, const GainParameters& params) noexcept override;

    /** The per-sample factors of a modulated gain. */
    ScratchBuffer factors;

private:
    /** The factor of a gain that holds over a call. The last one is kept: most gains hold for
        long stretches, and the exponential gives the same bits again.
    */
    float heldFactor (float gainDb) noexcept;

    uint32_t lastHeldBits = 0;
    float lastHeldFactor = 0.0f;
    bool hasLastHeld = false;
};
