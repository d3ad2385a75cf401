#include "ui/widgets/BitFlagsContainer.h"

#include "ui/framework/HostParameterGesture.h"

#include <cmath>

BitFlagsContainer::BitFlagsContainer (Parameter* flagsParameter, std::vector<std::string> options, int bitMask)
    : OnOffContainer (flagsParameter, std::string(), std::move (options))
    , mask (bitMask)
{
}

BitFlagsContainer::~BitFlagsContainer() = default;

int BitFlagsContainer::withBit (int bits, int bitMask, bool set) { return set ? (bits | bitMask) : (bits & ~bitMask); }

void BitFlagsContainer::parameterChanged (const juce::String&, float newValue)
{
    const auto bits = std::isfinite (newValue) ? static_cast<int> (std::lround (newValue)) : 0;
    isOn.store ((bits & mask) != 0, std::memory_order_relaxed);
    pendingChange.store (true, std::memory_order_release);
}

void BitFlagsContainer::toggle()
{
    const bool wasOn = isOn.load (std::memory_order_relaxed);
    isOn.store (! wasOn, std::memory_order_relaxed);

    if (state == nullptr || hostParameter == nullptr)
        return;

    const auto bits = static_cast<int> (hostParameter->convertFrom0to1 (hostParameter->getValue()));
    EditorHelpers::writeHostParameter (*state, *hostParameter, static_cast<float> (withBit (bits, mask, ! wasOn)));
}
