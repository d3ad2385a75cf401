/*
 * Builds one BitFlagsContainer per bit of a shared parameter, and lets a header button set all
 * bits or clear them. Each switch edits its own bit. flags binds only in attach, so buttonClicked
 * does nothing before attach.
 */
#include "ui/widgets/BitFlagsGroupContainer.h"

#include "engine/Parameter.h"
#include "ui/widgets/BitFlagsContainer.h"

#include <cmath>

BitFlagsGroupContainer::BitFlagsGroupContainer (Parameter* flagsParameter, std::string titleText,
                                                std::vector<std::string> labels)
    : OnOffGroupContainerBase ({ flagsParameter }, std::move (titleText), labels)
{
    // A null parameter gives a group with no switches.
    const auto bits = flagsParameter != nullptr ? bitCount (flagsParameter->maxValue) : 0;

    for (int i = 0; i < bits; ++i)
    {
        std::vector<std::string> options;

        // Bits past the end of the label list get an empty option list.
        if (static_cast<size_t> (i) < labels.size())
            options.push_back (labels[static_cast<size_t> (i)]);

        // All switches share the parameter; only the mask, 1 << i, differs.
        addMemberSwitch (std::make_unique<BitFlagsContainer> (flagsParameter, options, 1 << i));
    }
}

BitFlagsGroupContainer::~BitFlagsGroupContainer() = default;

int BitFlagsGroupContainer::bitCount (float maximum)
{
    const auto bits = std::log2 (static_cast<double> (maximum) + 1.0);
    // Maximum 7 gives log2 8 = 3 bits. Maximum 10 gives about 3.46, truncated to 3. Maximum 0
    // gives none, and so does any value under 1.
    return bits >= 1.0 ? static_cast<int> (std::min (bits, 24.0)) : 0;
}

void BitFlagsGroupContainer::attach (juce::AudioProcessorValueTreeState& newState)
{
    OnOffGroupContainerBase::attach (newState);
    flags.bind (newState, parameter);
}

void BitFlagsGroupContainer::buttonClicked (SimpleButtonContainer*)
{
    if (! flags.isBound())
        return;

    const auto end = flags.range().end;
    // For a 2^n − 1 maximum the range end has every bit set. With end 7, value 7 goes to 0, and
    // any other value, such as 5, goes to 7.
    flags.set (flags.plainValue() == end ? 0.0f : end);
}
