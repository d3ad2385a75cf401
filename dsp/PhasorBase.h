#pragma once

#include "dsp/BlockParameters.h"
#include "dsp/ProcessBlock.h"
#include "dsp/ScratchBuffer.h"

#include <memory>
#include <vector>

class SyncDetector;
class Waveshaper;

/** The state and the final steps shared by phase accumulators: one running phase per lane, in
    cycles, and the offsets and phase-bend curve applied after the ramp is written.

    A derived phasor's `process` writes a lane's raw phase ramp and then calls `finishPhase`, which
    adds `phaseOffset`, the phase modulation and the lane's entry of the channel phase offsets, bends
    the phase with the shaper when a shape amount is given, and wraps the result with frac (so a
    negative phase stays negative). Hard sync is off until `setSyncEnabled` switches it on; the sync
    detector is created then, so call it off the audio thread.
*/
template <typename Params>
class PhasorBase : public MultiChannelProcessBlock<Params>
{
public:
    PhasorBase();
    ~PhasorBase() override;

    /** Keeps the phases of existing lanes; new lanes start at 0. */
    void prepare (int32_t newNumChannels, double newSampleRate) override;

    /** Every lane back to phase 0; the shaper's filter state cleared. */
    void reset() override;

    virtual void resetPhase (uint64_t lane) noexcept;

    /** A lane's stored phase in cycles, as the next call starts from it. */
    float getPhase (uint64_t lane) const noexcept;
    void setPhase (uint64_t lane, float phase) noexcept;
    bool isSyncEnabled() const noexcept { return syncEnabled; }

    virtual void setSyncEnabled (bool shouldBeEnabled);
    virtual void finishPhase (float* samples, uint64_t numSamples, uint64_t channel, const Params& params) noexcept;

    /** A constant offset in cycles added to every lane's phase. */
    float phaseOffset = 0.0f;

protected:
    std::unique_ptr<Waveshaper> shaper;
    std::unique_ptr<SyncDetector> syncDetector;
    bool syncEnabled = false;
    std::vector<float> phases;
    ScratchBuffer work;
};

extern template class PhasorBase<PhasorParameters>;
