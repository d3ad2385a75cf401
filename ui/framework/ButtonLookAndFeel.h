#pragma once

#include "ui/framework/CommonLookAndFeel.h"

/** Draws the containers' buttons: pill-shaped text buttons with black text, and toggles as a
    filled (on) or outlined (off) box with text, as a vector icon named by the button's text
    (`iconMode`, see createNamedIcon), or as a power or record symbol without a box.
*/
class ButtonLookAndFeel : public CommonLookAndFeel
{
public:
    ButtonLookAndFeel();
    ~ButtonLookAndFeel() override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    /** The square or whole area a toggle of this size draws in (see the members below). */
    juce::Rectangle<float> getToggleArea (float width, float height) const;

    /** The text a toggle shows: its own, or onText / offText when empty, cut to `maxCharacters`. */
    juce::String getToggleText (const juce::String& buttonText, bool isOn) const;

    /** The power symbol for a drawing area: a stroke from the centre up and a ring open 72° at the top. */
    static juce::Path createPowerSymbol (juce::Rectangle<float> area);

    juce::String onText { "ON" };
    juce::String offText { "OFF" };
    bool useCustomColours = false;
    juce::Colour onTextColour { 0xff000000 };
    juce::Colour offTextColour { 0xff000000 };
    juce::Colour onFillColour { 0xff000000 };
    juce::Colour offFillColour { 0xff000000 };
    bool squareArea = false;
    bool powerIcon = false;
    bool recordIcon = false;
    bool iconMode = false;
    bool outlineWhenOff = true;
    bool gradientWhenOff = false;
    bool largeText = false;
    int maxCharacters = -1;

private:
    void drawIcon (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area, bool isOn) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonLookAndFeel)
};
