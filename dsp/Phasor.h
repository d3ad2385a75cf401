#pragma once

#include "dsp/PhasorBase.h"

/** The phase accumulator of the oscillators: writes each lane's phase ramp in cycles.

    A constant frequency adds value / sampleRate per sample. A modulated frequency is accumulated in
    Hz (one frequency sample per step) and scaled by 1 / sampleRate, so the ramp follows the buffer
    exactly; with hard sync on, the accumulation restarts at 0 at every trigger of the sync source.
    The stored phase is in cycles on every path, so a lane continues smoothly when its frequency
    switches between constant and modulated from one block to the next. A constant frequency never
    syncs. A phase that became infinite or NaN (from such a frequency) is stored as 0, so one bad
    block cannot silence a lane for good.
*/
class Phasor : public PhasorBase<PhasorParameters>
{
public:
    void process (float* samples, uint64_t numSamples, uint64_t channel,
                  const PhasorParameters& params) noexcept override;

    /** `process` for each of `lanes` lanes in one call: lane k is channel firstChannel + k ×
        channelStride at frequencies[k] (params.frequency gives way), its phase written at
        samples + k × numSamples.
    */
    void processLanes (float* samples, uint64_t numSamples, const ControlValue* frequencies, uint64_t lanes,
                       uint64_t firstChannel, uint64_t channelStride, const PhasorParameters& params) noexcept;

    /** Moves lane `channel`'s phase on by numSamples to the bits `process` would leave, for a caller
        that has no use for this block's ramp. A modulated frequency with no sync and nothing for
        finishPhase but wrapping moves it without writing; any other frequency runs `process` into
        samples.
    */
    void advance (float* samples, uint64_t numSamples, uint64_t channel, const PhasorParameters& params) noexcept;

private:
    /** processLanes with sync on or more for finishPhase to do than wrapping, a lane at a time: kept
        out of processLanes, so that the common call does not set up for it.
    */
    [[gnu::noinline]] void runLanes (float* samples, uint64_t numSamples, const ControlValue* frequencies,
                                     uint64_t lanes, uint64_t firstChannel, uint64_t channelStride,
                                     const PhasorParameters& params) noexcept;
    /** One lane of runLanes at `frequency`, numSamples above 0: the ramp or accumulation, then
        finishPhase.
    */
    void runLane (float* samples, uint64_t numSamples, uint64_t channel, const ControlValue& frequency,
                  const PhasorParameters& params) noexcept;
    /** Fills work[from + 1 … to − 1] by accumulating frequencies from work[from]. */
    void accumulate (const float* frequencies, bool frequencyIsConstant, uint64_t from, uint64_t to) noexcept;
    /** Writes the accumulation from `start` (in Hz × samples) scaled by perSample into samples, as
        accumulate and a multiplication would, and returns its last unscaled value.
    */
    float accumulateScaled (float start, const float* frequencies, bool frequencyIsConstant, float perSample,
                            float* samples, uint64_t numSamples) noexcept;
    /** Whether finishPhase would only add the lane's phase offsets and wrap: no constant offset, phase
        modulation or bend.
    */
    bool onlyWraps (const PhasorParameters& params) const noexcept;
    void processSynced (const float* frequencies, bool frequencyIsConstant, const float* syncSource, uint64_t channel,
                        uint64_t numSamples) noexcept;
};
