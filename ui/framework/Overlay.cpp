/*
 * Paints a translucent dark rounded panel over contentBounds, which resized resets to the whole
 * component, and hides the overlay on any press outside that area.
 */
#include "ui/framework/Overlay.h"

#include <cmath>

Overlay::Overlay() = default;

Overlay::~Overlay() = default;

void Overlay::mouseDown (const juce::MouseEvent& e)
{
    if (! contentBounds.contains (e.getEventRelativeTo (this).getPosition()))
        setVisible (false);
}

juce::uint8 Overlay::alphaFor (float opacity)
{
    // Also catches NaN, which fails every comparison, so NaN and anything at or below 0 give 0.
    // For example, 0.85 gives lround (216.75) = 217.
    if (! (opacity > 0.0f))
        return 0;

    if (opacity >= 1.0f)
        return 255;

    return static_cast<juce::uint8> (std::lround (opacity * 255.0f));
}

void Overlay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff1d1d1d).withAlpha (alphaFor (backgroundAlpha)));
    g.fillRoundedRectangle (contentBounds.toFloat(), 0.015f * static_cast<float> (contentBounds.getHeight()));
}

void Overlay::resized() { contentBounds = getLocalBounds(); }
