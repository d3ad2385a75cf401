#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The flat look of the header, the preset browser, its dialogs and the control editor's rows.
    Text buttons: a rectangle rounded by a quarter of the height, filled in the button colour (the
    button-on colour while pressed, slightly brighter under the mouse) and outlined in the text-on
    colour (darker while disabled), the text in the embedded typeface at 0.7 × the height. Toggle
    buttons: a pill in the button or button-on colour, outlined in the text-off colour unless that
    is 0x00000000, with white centred text. Labels: the embedded typeface at 0.8 × their height.
    Text editors keep JUCE's drawing with the colours their owner sets. Every colour comes from the
    button being drawn.
*/
class PresetButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PresetButtonLookAndFeel();
    ~PresetButtonLookAndFeel() override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    juce::Font getLabelFont (juce::Label& label) override;

    /** Each of red, green and blue moved towards 255: 255 − (255 − c) × 0.9259259, truncated. */
    static juce::Colour lightened (juce::Colour c);
    /** Each of red, green and blue scaled by 5/7, truncated. */
    static juce::Colour dimmed (juce::Colour c);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetButtonLookAndFeel)
};
