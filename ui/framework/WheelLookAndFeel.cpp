/*
 * Paints a wheel slider as a translucent accent track across the whole slider, with a darker
 * accent thumb placed by the slider's value. The layout gives the entire slider to the track.
 */
#include "ui/framework/WheelLookAndFeel.h"

namespace
{
const juce::Colour accentColour { 0xff00b8f8 };
constexpr float cornerSize = 2.0f;
constexpr float thumbFraction = 0.2f;
} // namespace

WheelLookAndFeel::WheelLookAndFeel() = default;

WheelLookAndFeel::~WheelLookAndFeel() = default;

juce::Rectangle<float> WheelLookAndFeel::getThumbBounds (float width, float height, float value)
{
    const auto thumbHeight = thumbFraction * height;
    // The thumb moves over height minus its own height, top edge measured down from the top: for
    // height 100 the thumb is 20 tall, and values 0, 0.5 and 1 put it at y = 80, 40 and 0.
    return { 0.0f, (1.0f - value) * (height - thumbHeight), width, thumbHeight };
}

void WheelLookAndFeel::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                         juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The passed position and bounds are ignored; size and value come from the slider itself, and
    // the value is used directly as a 0..1 fraction.
    const auto w = static_cast<float> (slider.getWidth());
    const auto h = static_cast<float> (slider.getHeight());

    // An alpha of 0x33 is 51/255, or 0.2.
    g.setColour (accentColour.withAlpha (static_cast<juce::uint8> (0x33)));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerSize);

    // The accent with each channel scaled by 0.9090909 (darker (0.1)): 0xff00a7e1.
    g.setColour (accentColour.darker (0.1f));
    g.fillRoundedRectangle (getThumbBounds (w, h, static_cast<float> (slider.getValue())), cornerSize);
}

juce::Slider::SliderLayout WheelLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = slider.getLocalBounds();
    return layout;
}
