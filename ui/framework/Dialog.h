#pragma once

#include "ui/product/PresetButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The base of the small boxes shown inside the preset browser: it dims its whole area and draws
    a dark accent-tinted box around `boxBounds`, which the subclass lays out; the subclasses set
    `buttonLookAndFeel` on their buttons.
*/
class Dialog : public juce::Component
{
public:
    Dialog();
    ~Dialog() override;

    void paint (juce::Graphics& g) override;

    PresetButtonLookAndFeel buttonLookAndFeel;
    juce::Rectangle<float> boxBounds;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dialog)
};
