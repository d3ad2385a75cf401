#pragma once

#include "ui/framework/ButtonLookAndFeel.h"
#include "ui/framework/UIContainer.h"
#include "ui/widgets/SimpleButtonContainerDelegate.h"

#include <memory>

class Parameter;

/** A push button labelled with the container's title. It writes no parameter: each click goes to
    the owner's `delegate`, and without one a click does nothing. A right click still opens the
    control editor for the bound parameter.
*/
class SimpleButtonContainer : public UIContainer, public juce::Button::Listener
{
public:
    SimpleButtonContainer (Parameter* boundParameter, std::string titleText);
    ~SimpleButtonContainer() override;

    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool shouldBeInactive) override;

    /** Nothing to bind: the button shows no parameter. */
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void resized() override;
    void buttonClicked (juce::Button* clicked) override;

    SimpleButtonContainerDelegate* delegate = nullptr;
    std::unique_ptr<juce::TextButton> button;
    ButtonLookAndFeel lookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleButtonContainer)
};
