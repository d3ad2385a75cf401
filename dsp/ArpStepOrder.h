#pragma once

#include "dsp/ArpPattern.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QuorinDSP
{

/** The order in which an arpeggiator plays n steps: the index list that a pattern's algorithm
    builds from the steps 0 ... n − 1, then reversed and extended there-and-back as its option bits
    say (reverse first).

    The storage is sized in the constructor; `build` never allocates and stops appending once the
    order holds `capacity` indices, so every algorithm ends even for parameters that would make it
    run forever. Indices are always in 0 ... n − 1.
*/
class ArpStepOrder
{
public:
    explicit ArpStepOrder (std::size_t maxIndices);

    /** The algorithm for a stored algorithm number; out-of-range numbers are clamped into 0 ... 17. */
    static ArpAlgorithm toAlgorithm (int32_t algorithmNumber) noexcept;

    /** Rebuilds the order for numSteps steps. parameter is the Trance figure size minus one (below 0
        counts as 0); optionBits is an OR of ArpOption bits. Returns false when the order was cut at
        the capacity.
    */
    bool build (ArpAlgorithm algorithm, int32_t parameter, int32_t numSteps, int32_t optionBits) noexcept;

    std::size_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    std::size_t capacity() const noexcept { return indices.size(); }
    int32_t operator[] (std::size_t i) const noexcept { return indices[i]; }

private:
    bool play (int32_t index) noexcept;
    void playInOrder (int32_t numSteps) noexcept;
    void playWithOffsets (int32_t first, const int32_t* offsets, int32_t numOffsets, int32_t numSteps) noexcept;
    void reorder (ArpAlgorithm algorithm, int32_t parameter, int32_t n) noexcept;

    std::vector<int32_t> indices;
    std::size_t count = 0;
    bool cut = false;
};

} // namespace QuorinDSP
