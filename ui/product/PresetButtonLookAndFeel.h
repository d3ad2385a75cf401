#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the preset browser's dialog buttons and of the control editor's buttons and value
    field: rectangles with a rounded corner of a quarter of the height, filled in the button colour
    (the button-on colour while pressed, slightly brighter under the mouse), outlined in the text-on
    colour, darker while disabled; the text in the embedded typeface at 0.7 × the height. Text
    editors keep JUCE's drawing with the colours their owner sets.
*/
class PresetButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PresetButtonLookAndFeel();
    ~PresetButtonLookAndFeel() override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetButtonLookAndFeel)
};
