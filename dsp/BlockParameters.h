#pragma once

#include "dsp/ControlValue.h"

#include <limits>

/** The parameter records of the templated blocks, in the units the blocks expect.

    Pointers that "may be null" mean the input is absent for this call; a per-channel array
    (float**) is indexed by state lane, and each of its entries may be null too.
*/

/** For blocks that take no parameters (the peak meter). */
struct ProcessBlockParameters
{
};

struct GainParameters
{
    ControlValue gain; // dB
};

struct PhaseCurverParameters
{
    ControlValue breakpoint; // fraction of a cycle
};

struct PhasorParameters
{
    float** channelPhaseOffsets = nullptr;  // per lane, per sample, in cycles
    const float* phaseModulation = nullptr; // per sample, in cycles
    const float* shapeAmount = nullptr;     // per-sample bend of the phase curve
    const float* syncSource = nullptr;      // hard-sync trigger signal
    ControlValue frequency;                 // Hz
};

struct WaveshaperParameters
{
    ControlValue drive;          // the curve's amount, 0 to 1 for most types
    ControlValue addOnLevel;     // only samples are read
    ControlValue addOnFrequency; // only samples are read
    ControlValue inputOffset;    // percent of full scale
};

struct BiquadFilterParameters
{
    ControlValue cutoff;    // Hz
    ControlValue resonance; // dB; also the gain of the shelving types
    ControlValue gain;      // dB; the peak type's gain
};

namespace QuorinDSP
{

struct OscillatorParameters
{
    ControlValue frequency;                // Hz
    ControlValue shape;                    // pulse-width breakpoint or phase bend, by the shape mode
    float** channelPhaseOffsets = nullptr; // the frequency-modulation input, as in PhasorParameters
    bool phaseIsInput = false;             // the samples already hold the phase: the oscillator runs no phasor
    const float* rowStarts = nullptr;      // the table rows for these frequencies, when a group found them once
};

/** The oscillator's fields, then one per-sample gain buffer in dB per member (a null entry is 0 dB). */
struct OscillatorBankParameters : OscillatorParameters
{
    float** memberGains = nullptr;

    /** Null, or one flag per member: set when that member's gain buffer holds one value for the
        whole call (as `ControlValue::holds`); a clear flag leaves the block to look for itself.
    */
    const bool* memberGainsHold = nullptr;

    /** A member whose gain buffer holds exactly this value for the whole call is not drawn; its
        state still moves on. NaN, the default, matches no gain.
    */
    float silentGainDb = std::numeric_limits<float>::quiet_NaN();
};

/** The oscillator's fields, then the position (0 to 1); the group reads only its samples. */
struct MultitimbralOscillatorParameters : OscillatorParameters
{
    ControlValue position;
};

} // namespace QuorinDSP
