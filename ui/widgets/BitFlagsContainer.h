#pragma once

#include "ui/framework/OnOffContainer.h"

/** The switch of one bit of an integer parameter: it shows whether the bit is
   set and a click sets or clears that bit only. The click follows the state the
   switch shows, not the bit read from the value.
*/
class BitFlagsContainer : public OnOffContainer
{
public:
    BitFlagsContainer (Parameter* flagsParameter, std::vector<std::string> options, int bitMask);
    ~BitFlagsContainer() override;

    void toggle() override;
    bool showsOn (float plainValue) const override;

    /** The value with the bit set (when `set`) or cleared. */
    static int withBit (int bits, int bitMask, bool set);

    int mask;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BitFlagsContainer)
};
