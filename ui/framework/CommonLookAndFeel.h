#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Parameter;

/** The base of the editor's look-and-feels: the owning container's accent colour and inactive
    state, which it copies in whenever they change, and the parameter whose text the slider look
    shows. An inactive control is drawn at alpha 0x66.
*/
class CommonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CommonLookAndFeel();
    ~CommonLookAndFeel() override;

    /** The colour with alpha 0x66 while inactive, else unchanged. */
    juce::Colour applyInactiveAlpha (juce::Colour colour) const;

    juce::Colour accentColour { 0xff00b8f8 };
    Parameter* parameter = nullptr;
    bool inactive = false;

    static constexpr juce::uint8 inactiveAlpha = 0x66;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommonLookAndFeel)
};
