/*
 * Builds a pyramid of block minima and maxima over a channel, each level summarising the one below
 * in groups of 16, and answers span queries from it. findRange starts at the coarsest level, takes
 * the blocks wholly inside the span, and recurses one level finer for the ragged ends. At level -1
 * it reads the raw samples. The summary keeps a pointer to the samples, so they must outlive any
 * query.
 */
#include "ui/widgets/SamplePeakSummary.h"

#include "dsp/VectorOps.h"

#include <algorithm>
#include <limits>

void SamplePeakSummary::build (const float* samples, uint64_t count)
{
    source = samples;
    sourceCount = count;
    levels.clear();

    if (samples == nullptr || count == 0)
        return;

    // Each level summarises the one below (the samples for the first) in blocks of blockFactor;
    // a last block shorter than that covers what is left.
    const float* belowMinima = samples;
    const float* belowMaxima = samples;
    uint64_t belowCount = count;
    uint64_t blockSize = blockFactor;

    // Levels stop once 16 or fewer values remain: 1000 samples give 63 blocks of 16, then 4 blocks
    // of 256, then stop. 16 or fewer samples give no level, and queries scan the raw samples.
    while (belowCount > blockFactor)
    {
        Level level;
        level.blockSize = blockSize;
        const auto blocks = (belowCount + blockFactor - 1) / blockFactor;
        level.minima.resize (blocks);
        level.maxima.resize (blocks);

        for (uint64_t b = 0; b < blocks; ++b)
        {
            const auto first = b * blockFactor;
            const auto n = std::min (blockFactor, belowCount - first);
            level.minima[b] = vec::findMin (belowMinima + first, n);
            level.maxima[b] = vec::findMax (belowMaxima + first, n);
        }

        levels.push_back (std::move (level));
        belowMinima = levels.back().minima.data();
        belowMaxima = levels.back().maxima.data();
        belowCount = blocks;
        blockSize *= blockFactor;
    }
}

void SamplePeakSummary::accumulate (int level, uint64_t begin, uint64_t end, float& low, float& high) const noexcept
{
    if (begin >= end)
        return;

    // Level -1 is the raw samples.
    if (level < 0)
    {
        low = std::min (low, vec::findMin (source + begin, end - begin));
        high = std::max (high, vec::findMax (source + begin, end - begin));
        return;
    }

    const auto& l = levels[static_cast<size_t> (level)];
    // blockSize is counted in samples. Span 10 … 100 with blocks of 16 gives blocks 1 to 5,
    // covering samples 16 … 96. The ends 10 … 16 and 96 … 100 go one level finer.
    const auto firstWhole = (begin + l.blockSize - 1) / l.blockSize;
    const auto lastWhole = end / l.blockSize; // one past the last block that lies wholly inside

    // No whole block fits, so the whole span goes one level finer.
    if (firstWhole >= lastWhole)
    {
        accumulate (level - 1, begin, end, low, high);
        return;
    }

    low = std::min (low, vec::findMin (l.minima.data() + firstWhole, lastWhole - firstWhole));
    high = std::max (high, vec::findMax (l.maxima.data() + firstWhole, lastWhole - firstWhole));
    accumulate (level - 1, begin, firstWhole * l.blockSize, low, high);
    accumulate (level - 1, lastWhole * l.blockSize, end, low, high);
}

std::pair<float, float> SamplePeakSummary::findRange (uint64_t start, uint64_t count) const noexcept
{
    // Starting at ±infinity lets every std::min and std::max take the first real value.
    auto low = std::numeric_limits<float>::infinity();
    auto high = -std::numeric_limits<float>::infinity();
    accumulate (static_cast<int> (levels.size()) - 1, start, start + count, low, high);
    return { low, high };
}
