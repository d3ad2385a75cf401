#pragma once

#include <cstdint>

/** One control input of a block: either a value that holds for the whole call, or per-sample values.

    The caller sets `isModulated` exactly when it supplies `samples`. Each block decides how finely
    it follows a modulated control (per sample, per sub-block or once per call). A caller whose
    source knows that every sample of the call has one bit pattern (a ramp at rest) sets `holds`
    as well, so that a block takes its held-control path without scanning for it; `holds` false
    says nothing, and the block looks for itself.
*/
struct ControlValue
{
    float value = 0.0f;
    const float* samples = nullptr;
    bool isModulated = false;
    bool holds = false;

    /** The control at sample index i of the current call. */
    float at (uint64_t i) const noexcept { return isModulated ? samples[i] : value; }
};
