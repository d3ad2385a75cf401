#pragma once

#include "ui/framework/UIContainer.h"
#include "ui/widgets/LEDView.h"

#include <memory>

class ParameterUI;

/** Shows one engine display value as an `LEDView` lamp. The editor's timer polls it; in pulse mode
    (a section's header LED) each new value lights the lamp, which then fades.
*/
class LEDContainer : public UIContainer
{
public:
    LEDContainer (ParameterUI* displayParameter, std::string titleText);
    ~LEDContainer() override;

    /** Takes the engine's display values of the bound parameter; without any the lamp stays unlit. */
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void refreshFromParameter() override;
    void resized() override;

    std::unique_ptr<LEDView> view;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LEDContainer)
};
