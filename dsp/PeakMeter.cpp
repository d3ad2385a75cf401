/*
 * Keeps the last windowLength samples of each of two channels in a ring and turns their peak into
 * a level in dB. Each chunk is copied in, only the 64-sample segments it touched are rescanned,
 * and the largest kept segment peak gives the level.
 */
#include "dsp/PeakMeter.h"

#include "dsp/VectorOps.h"

#include <algorithm>
#include <cassert>
#include <cmath>

static_assert (PeakMeter::windowLength <= static_cast<int64_t> (maxBlockSamples),
               "the window lives in a scratch buffer");

void PeakMeter::process (float* samples, uint64_t numSamples, uint64_t channel, const ProcessBlockParameters&) noexcept
{
    if (channel >= windows.size())
    {
        assert (false && "PeakMeter measures channels 0 and 1 only");
        return;
    }

    constexpr auto length = static_cast<uint64_t> (windowLength);
    float* window = windows[channel].data;
    uint64_t& position = writePositions[channel];
    auto& peaks = segmentPeaks[channel];

    for (uint64_t start = 0; start < numSamples; start += length)
    {
        const uint64_t chunk = std::min (length, numSamples - start);

        // A ring holds the same set of samples as shifting the window by the chunk, without the move.
        const uint64_t first = std::min (chunk, length - position);
        vec::copy (samples + start, window + position, first);
        vec::copy (samples + start + first, window, chunk - first);

        const uint64_t firstSegment = position / segmentLength;
        const uint64_t lastSegment = (position + chunk - 1) / segmentLength; // may pass the end: wraps

        // With position 1000 and a chunk of 100, segments 15, 16 and 17 are rescanned as 15, 0 and
        // 1. The cap of segmentCount stops a full chunk from scanning any segment twice.
        for (uint64_t segment = firstSegment; segment <= std::min (lastSegment, firstSegment + segmentCount - 1);
             ++segment)
        {
            const uint64_t s = segment % segmentCount;
            peaks[s] = vec::findMaxMagnitude (window + s * segmentLength, segmentLength);
        }

        position = (position + chunk) % length;

        const float peak = *std::max_element (peaks.begin(), peaks.end());
        constexpr float floor = 1.0e-6f; // −120 dB
        float level = 20.0f * std::log10 (peak > floor ? peak : floor);

        // With meterScale set, −120 dB is stored as 0 and 0 dB as 100.
        if (meterScale)
            level = std::max (level + 100.0f, 0.0f);

        levels[channel] = level;
    }
}

void PeakMeter::forget() noexcept
{
    for (auto& window : windows)
        vec::zero (window.data, static_cast<uint64_t> (windowLength));

    // The zeroed peaks match the zeroed windows. The write positions can stay where they are,
    // because every slot of the ring is now silent.
    segmentPeaks = {};
}
