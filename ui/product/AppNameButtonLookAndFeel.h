#pragma once

#include "ui/product/PresetButtonLookAndFeel.h"

/** The header's title button: the product title with its version beneath, whatever text the
    button holds.
*/
class AppNameButtonLookAndFeel : public PresetButtonLookAndFeel
{
public:
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
};
