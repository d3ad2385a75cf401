/*
 * Used only for the inactive tint, which replaces the colour's alpha rather than scaling it.
 */
#include "ui/framework/CommonLookAndFeel.h"

CommonLookAndFeel::CommonLookAndFeel() = default;

CommonLookAndFeel::~CommonLookAndFeel() = default;

juce::Colour CommonLookAndFeel::applyInactiveAlpha (juce::Colour colour) const
{
    return inactive ? colour.withAlpha (inactiveAlpha) : colour;
}
