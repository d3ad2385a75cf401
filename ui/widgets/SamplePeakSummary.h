#pragma once

#include <cstdint>
#include <utility>
#include <vector>

/** The minima and maxima of a channel's samples over blocks of 16, 256, 4096 … samples, made once
    per loaded sample, so that the minimum and maximum of any span are found from a few dozen
    values however long the span is (a zoom drag over a long file asks for 800 spans per event).
    The answers equal a search over every sample of the span.
*/
class SamplePeakSummary
{
public:
    /** Summarises `count` samples (nothing for null or 0); the samples must stay while queried. */
    void build (const float* samples, uint64_t count);

    bool isBuiltFor (const float* samples, uint64_t count) const noexcept
    {
        return samples == source && count == sourceCount;
    }

    /** {minimum, maximum} of `count` (at least 1) samples from `start`; the span must lie inside
        the samples.
    */
    std::pair<float, float> findRange (uint64_t start, uint64_t count) const noexcept;

    static constexpr uint64_t blockFactor = 16;

private:
    struct Level
    {
        uint64_t blockSize;
        std::vector<float> minima;
        std::vector<float> maxima;
    };

    void accumulate (int level, uint64_t begin, uint64_t end, float& low, float& high) const noexcept;

    const float* source = nullptr;
    uint64_t sourceCount = 0;
    std::vector<Level> levels;
};
