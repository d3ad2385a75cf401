#pragma once

#include "dsp/ScratchBuffer.h"

#include <cstdint>
#include <vector>

/** Finds the hard-sync triggers of a phasor in a block of its sync source.

    Peak search records the successive positive maxima of the source (a train of positive pulses
    gives one trigger per pulse); zero-crossing search records the rising crossings of the source
    (minus 0.5 while `offsetInput` is set), remembering the previous block's last sample. The trigger
    list has room for a whole block, so detection never allocates.
*/
class SyncDetector
{
public:
    enum class Mode
    {
        peakSearch,
        risingZeroCrossings
    };

    SyncDetector();

    /** Clears `triggers` and fills it from the source in the current mode. */
    void detect (const float* source, uint64_t numSamples) noexcept;

    bool offsetInput = true;
    Mode mode = Mode::peakSearch;

    /** Sample indices of the triggers of the last detection, in increasing order. */
    std::vector<uint64_t> triggers;

private:
    void detectPeaks (const float* source, uint64_t numSamples) noexcept;
    void detectZeroCrossings (const float* source, uint64_t numSamples) noexcept;

    ScratchBuffer work;
    float lastSample = 0.0f;
};
