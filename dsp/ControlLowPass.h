#pragma once

#include "dsp/BiquadCoefficients.h"
#include "dsp/BiquadFourSampleRecursion.h"
#include "dsp/BiquadState.h"

#include <cassert>
#include <cstdint>
#include <memory>

namespace QuorinDSP
{

/** A low-pass for a control signal whose cutoff and resonance never move: one second-order
    section per lane, designed once per sample rate and run four samples at a time
    (BiquadSection::processLookAhead).

    The general BiquadFilter does work on every call for controls that may move (the test for a
    moved control, the sub-block loop, and the record of each section's last samples, which only a
    new design reads); a control smoother needs none of it. The four-sample recursion stays within
    rounding of the plain one (BiquadSection::process), whose output it may move by a unit in the
    last place of a float.

    `prepare` designs the section and makes the lanes, their delay lines at zero; nothing else
    allocates.
*/
class ControlLowPass
{
public:
    ControlLowPass (float cutoffHz, float resonanceDb) noexcept;

    void prepare (int32_t numLanes, double sampleRate);

    /** Filters numSamples (at least one) in place on a lane below the prepared count. Inline: a
        voice runs two of these on every block, and at a short block the call costs as much as the
        samples.
    */
    void process (float* samples, uint64_t numSamples, uint64_t lane) noexcept
    {
        if (lane >= numLanes)
        {
            assert (false && "ControlLowPass: lane beyond the prepared lanes");
            return;
        }

        auto& section = sections[lane];
        section.processLookAhead (samples, numSamples, coefficients, weights);
        section.endBlock();
    }

    /** Sets lane `lane`'s delay line to where a constant `input` leaves it (BiquadSection::settle). */
    void settle (uint64_t lane, float input) noexcept
    {
        if (lane < numLanes)
            sections[lane].settle (input, coefficients);
    }

    const BiquadCoefficients& getCoefficients() const noexcept { return coefficients; }

private:
    const float cutoffHz;
    const float resonanceDb;
    BiquadCoefficients coefficients;
    BiquadFourSampleRecursion weights;
    std::unique_ptr<BiquadSection[]> sections;
    uint64_t numLanes = 0;
};

} // namespace QuorinDSP
