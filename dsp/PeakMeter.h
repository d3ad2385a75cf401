#pragma once

#include "dsp/BlockParameters.h"
#include "dsp/ProcessBlock.h"
#include "dsp/ScratchBuffer.h"

#include <array>
#include <cstdint>

/** The peak level of the last `windowLength` samples of channel 0 and channel 1, in decibels.

    `process` reads the samples without changing them and updates levels[channel] once per chunk
    of at most windowLength samples, so the level always covers the latest windowLength samples
    received on that channel, however the calls split them. The kernel reads `levels` directly.
    `prepare` and `reset` keep the windows and the levels.
*/
class PeakMeter : public MultiChannelProcessBlock<ProcessBlockParameters>
{
public:
    static constexpr int64_t windowLength = 1024;

    /** channel is 0 or 1. */
    void process (float* samples, uint64_t numSamples, uint64_t channel,
                  const ProcessBlockParameters& params) noexcept override;

    /** Forgets every sample received: the windows count as silence from here on, as before the
        first call. The levels stay until the next call. Allocates nothing.
    */
    void forget() noexcept;

    /** The recent samples of each channel, kept as a ring: the first windowLength entries are used. */
    std::array<ScratchBuffer, 2> windows;

    std::array<float, 2> levels { -120.0f, -120.0f };

    /** Store levels as dB + 100, floored at 0 (the editor's meter scale). */
    bool meterScale = false;

private:
    // The window is scanned in segments whose peaks are kept, so a call rescans only the segments
    // it wrote to.
    static constexpr uint64_t segmentLength = 64;
    static constexpr uint64_t segmentCount = static_cast<uint64_t> (windowLength) / segmentLength;
    static_assert (segmentCount * segmentLength == static_cast<uint64_t> (windowLength));

    std::array<uint64_t, 2> writePositions {};
    std::array<std::array<float, segmentCount>, 2> segmentPeaks {};
};
