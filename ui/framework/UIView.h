#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The base of every display view a container holds (a pad, a curve, a meter). The owning
    container copies its accent colour and inactive state in; the view draws with them.
*/
class UIView : public juce::Component
{
public:
    UIView();
    ~UIView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    bool inactive = false;
    juce::Colour accentColour { 0xff00b8f8 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UIView)
};
