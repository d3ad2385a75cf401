#pragma once

#include "ui/framework/ButtonLookAndFeel.h"
#include "ui/framework/UIContainer.h"

#include <string>

class ParameterBase;

/** The base of the containers that show their parameter as toggle buttons drawn by one shared
    look-and-feel: the container's accent colour and inactive state reach the drawing through it.
    Message thread only.
*/
class ButtonContainer : public UIContainer
{
public:
    ButtonContainer (ParameterBase* shownParameter, std::string titleText);
    ~ButtonContainer() override;

    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool shouldBeInactive) override;

    /** Public so that the owner can set its drawing flags (squareArea, iconMode and the like). The
        subclass's buttons are its members, so they are gone before it is.
    */
    ButtonLookAndFeel buttonLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonContainer)
};
