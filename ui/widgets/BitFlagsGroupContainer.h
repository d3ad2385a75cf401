#pragma once

#include "ui/framework/ParameterValueBinding.h"
#include "ui/widgets/OnOffGroupContainerBase.h"
#include "ui/widgets/SimpleButtonContainerDelegate.h"

class Parameter;

/** One switch per bit of an integer parameter whose maximum is 2^n − 1: n =
   log2 (maximum + 1), truncated. Switch i sets or clears bit i and shows label
   i (or "ON" / "OFF" without one). An owner's header button, with this group as
   its delegate, switches all bits on, or all off when all are on.
*/
class BitFlagsGroupContainer : public OnOffGroupContainerBase, public SimpleButtonContainerDelegate
{
public:
    BitFlagsGroupContainer (Parameter* flagsParameter, std::string titleText, std::vector<std::string> labels);
    ~BitFlagsGroupContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void buttonClicked (SimpleButtonContainer* sender) override;

    /** The number of bits of a parameter with this maximum (at most 24, which a
     * float holds exactly). */
    static int bitCount (float maximum);

    ParameterValueBinding flags;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BitFlagsGroupContainer)
};
