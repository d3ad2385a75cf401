#pragma once

#include "dsp/BlockParameters.h"
#include "dsp/ProcessBlock.h"
#include "dsp/ScratchBuffer.h"

/** Warps a phase ramp in place for pulse width: with breakpoint c, the phase 0 … c maps linearly
    onto 0 … 1 − c and c … 1 onto 1 − c … 1, so a square taken at half of the warped phase changes
    state at c. The breakpoint is limited to 0.01 … 0.99 (the slopes grow without bound towards 0
    and 1); a breakpoint of 0.5 leaves the phase unchanged.

    A modulated breakpoint is followed per sample; a block whose breakpoint samples are all equal
    takes the constant path. The caller's breakpoint buffer is only read.
*/
class PhaseCurver : public MonoProcessBlock<PhaseCurverParameters>
{
public:
    void process (float* samples, uint64_t numSamples, const PhaseCurverParameters& params) noexcept override;

    /** Whether `process` takes the constant path for this breakpoint over numSamples (at least
        one): the breakpoint is not modulated, or its samples are all equal. Its first sample is
        then the breakpoint of the whole call.
    */
    static bool holdsBreakpoint (const ControlValue& breakpoint, uint64_t numSamples) noexcept;

    static constexpr float minBreakpoint = 0.01f;
    static constexpr float maxBreakpoint = 0.99f;

private:
    ScratchBuffer breakpoints;
};
