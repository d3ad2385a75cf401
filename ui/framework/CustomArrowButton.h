#pragma once

#include "ui/framework/IgnoresRightButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The dropdown's "previous" and "next" arrows: a filled triangle with a soft shadow, nudged by a
    pixel while pressed. Direction 0 points right, 0.5 left (fractions of a full turn). The right
    mouse button belongs to the container (the control editor), so it never presses the arrow.
*/
class CustomArrowButton : public IgnoresRightButton<juce::ArrowButton>
{
public:
    CustomArrowButton (const juce::String& name, float direction, juce::Colour arrowColour);
    ~CustomArrowButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The arrow scaled into the button, as paintButton fills it. */
    juce::Path getArrowShape (bool down) const;

    juce::Colour colour;
    juce::Path arrowPath;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomArrowButton)
};
