/*
 * Switches one bit of an integer parameter. The on/off base draws the state that showsOn reads
 * from the value, and toggle writes back the value with only the mask bits changed.
 */
#include "ui/widgets/BitFlagsContainer.h"

#include <cmath>

BitFlagsContainer::BitFlagsContainer (Parameter* flagsParameter, std::vector<std::string> options, int bitMask)
    : OnOffContainer (flagsParameter, std::string(), std::move (options))
    , mask (bitMask)
{
}

BitFlagsContainer::~BitFlagsContainer() = default;

// Mask 4 set on 3 gives 7; cleared from 7 it gives 3.
int BitFlagsContainer::withBit (int bits, int bitMask, bool set) { return set ? (bits | bitMask) : (bits & ~bitMask); }

bool BitFlagsContainer::showsOn (float plainValue) const
{
    // A non-finite value reads as all bits clear. Others round, so 4.6 tests as 5.
    const auto bits = std::isfinite (plainValue) ? static_cast<int> (std::lround (plainValue)) : 0;
    return (bits & mask) != 0;
}

void BitFlagsContainer::toggle()
{
    if (! binding.isBound())
        return;

    const auto bits = static_cast<int> (binding.plainValue());
    binding.set (static_cast<float> (withBit (bits, mask, ! isOn())));
}
