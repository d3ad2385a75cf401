#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws an on-screen wheel: a faint accent track over the whole slider and a solid thumb a fifth
    of its height tall, at the bottom for 0 and at the top for 1.
*/
class WheelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    WheelLookAndFeel();
    ~WheelLookAndFeel() override;

    /** The thumb's rectangle for a slider of the given size showing a value 0..1. */
    static juce::Rectangle<float> getThumbBounds (float width, float height, float value);

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    /** The whole slider is the track; there is no text box. */
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WheelLookAndFeel)
};
