/*
 * Turns a block of sync source into trigger indices. Zero-crossing search keeps the block's last
 * offset-adjusted sample, so a crossing on a block boundary is still found.
 */
#include "dsp/SyncDetector.h"

#include "dsp/VectorOps.h"

namespace
{
int signOf (float x) noexcept { return (x > 0.0f) - (x < 0.0f); }
} // namespace

SyncDetector::SyncDetector() { triggers.reserve (maxBlockSamples); }

void SyncDetector::detect (const float* source, uint64_t numSamples) noexcept
{
    triggers.clear();

    switch (mode)
    {
        case Mode::peakSearch:
            detectPeaks (source, numSamples);
            break;
        case Mode::risingZeroCrossings:
            detectZeroCrossings (source, numSamples);
            break;
    }
}

void SyncDetector::detectPeaks (const float* source, uint64_t numSamples) noexcept
{
    for (uint64_t start = 0; start < numSamples;)
    {
        // Each peak is the first maximum of what remains, so values never rise. For example, [0,
        // 3, 1, 2] gives index 1, then 3. A maximum of zero or below, or NaN, ends the search.
        const auto peak = start + vec::findMaxIndex (source + start, numSamples - start);

        if (! (source[peak] > 0.0f))
            return;

        triggers.push_back (peak);
        start = peak + 1;
    }
}

void SyncDetector::detectZeroCrossings (const float* source, uint64_t numSamples) noexcept
{
    if (numSamples == 0)
        return;

    const float* d = source;

    if (offsetInput)
    {
        vec::subtractConstant (source, 0.5f, work.data, numSamples);
        d = work.data;
    }

    // lastSample starts at 0, so the first block never triggers at index 0.
    if (lastSample < 0.0f && d[0] >= 0.0f)
        triggers.push_back (0);

    for (uint64_t k = 1; k < numSamples; ++k)
        if (signOf (d[k]) != signOf (d[k - 1]) && d[k] >= 0.0f)
            triggers.push_back (k);

    lastSample = d[numSamples - 1];
}
