/*
 * Keeps the shared button look-and-feel in step with the container. The constructor copies in the
 * starting accent colour and inactive flag, and each setter passes the new value on after the base
 * class has stored it.
 */
#include "ui/framework/ButtonContainer.h"

ButtonContainer::ButtonContainer (ParameterBase* shownParameter, std::string titleText)
    : UIContainer (shownParameter, std::move (titleText))
{
    buttonLookAndFeel.accentColour = accentColour;
    buttonLookAndFeel.inactive = inactive;
}

ButtonContainer::~ButtonContainer() = default;

void ButtonContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    buttonLookAndFeel.accentColour = colour;
}

void ButtonContainer::setInactive (bool shouldBeInactive)
{
    UIContainer::setInactive (shouldBeInactive);
    buttonLookAndFeel.inactive = shouldBeInactive;
    // A repaint is needed because the buttons pick up the inactive alpha only through the
    // look-and-feel when they redraw.
    repaint();
}
