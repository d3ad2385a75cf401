/*
 * Configures a rotary knob, dragged either horizontally or vertically, whose look-and-feel draws
 * the named centre style in place of its value.
 */
#include "ui/framework/WaveformKnobContainer.h"

WaveformKnobContainer::WaveformKnobContainer (Parameter* shownParameter, std::string titleText, std::string styleName)
    : KnobContainer (shownParameter, std::move (titleText), {})
{
    sliderLookAndFeel.hasCentreStyle = true;
    sliderLookAndFeel.centreStyle = std::move (styleName);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
}

WaveformKnobContainer::~WaveformKnobContainer() = default;
