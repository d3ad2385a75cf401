#include "ui/framework/SliderLookAndFeel.h"
#include "ui/framework/CustomSlider.h"
#include "ui/framework/SliderGeometry.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::Colour accent { 0xff00b8f8 };
const juce::Colour darkerAccent { 0xff005c7c };
const juce::Colour clear { 0x00000000 };
const juce::Colour white { 0xffffffff };

/** A slider drawn by its own look-and-feel, at metrics for a 360-pixel editor (line 1.5, margin
    2.2, font 20).
*/
class SliderLookAndFeelTest : public ::testing::Test
{
protected:
    SliderLookAndFeelTest() { slider.setLookAndFeel (&lookAndFeel); }
    ~SliderLookAndFeelTest() override { slider.setLookAndFeel (nullptr); }

    void make (juce::Slider::SliderStyle style, int width, int height, double value)
    {
        slider.setSliderStyle (style);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setRange (0.0, 1.0);
        slider.setBounds (0, 0, width, height);
        slider.setValue (value, juce::dontSendNotification);
    }

    void makeFader (double value) { make (juce::Slider::LinearVertical, 40, 200, value); }
    void makeKnob (double value) { make (juce::Slider::RotaryHorizontalVerticalDrag, 200, 200, value); }

    void modulate (float value)
    {
        lookAndFeel.modulationActive = true;
        lookAndFeel.modulationValue = value;
        lookAndFeel.clearPaths();
    }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    SliderLookAndFeel lookAndFeel;
    CustomSlider slider;
};

// The point at `angle` (JUCE: clockwise from twelve o'clock) and `radius` from the knob's centre (100, 100).
juce::Point<int> onKnob (float angleDegrees, float radius)
{
    const auto a = juce::degreesToRadians (angleDegrees);
    return { static_cast<int> (std::floor (100.0f + radius * std::sin (a))),
             static_cast<int> (std::floor (100.0f - radius * std::cos (a))) };
}

bool isClear (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace

TEST_F (SliderLookAndFeelTest, FaderDrawsItsBarOutlineAndModulation)
{
    makeFader (0.8);
    const auto position = static_cast<int> (slider.getPositionOfValue (0.8));
    ASSERT_LT (position, 60);

    auto image = uitest::render (slider);
    uitest::writePngIfAsked (image, "slider-fader-active");
    // Above the gradient's start the bar is the plain accent.
    EXPECT_TRUE (uitest::pixelIs (image, 8, 80, accent));
    // The outline lies over the bar's left edge: white shows through.
    EXPECT_GT (image.getPixelAt (0, 150).getRed(), 0x40);
    EXPECT_EQ (image.getPixelAt (8, 150).getRed(), 0);

    // Modulated down to 0.3 (y = 140): a 4-pixel darker bar down the middle from the position.
    modulate (0.3f);
    image = uitest::render (slider);
    uitest::writePngIfAsked (image, "slider-fader-modulated");
    EXPECT_TRUE (uitest::pixelIs (image, 20, 100, darkerAccent));
    EXPECT_FALSE (uitest::pixelIs (image, 20, 150, darkerAccent, 4)); // below the modulated value

    // Inactive: the bar at alpha 0x66 and no modulation.
    lookAndFeel.inactive = true;
    lookAndFeel.clearPaths();
    image = uitest::render (slider);
    uitest::writePngIfAsked (image, "slider-fader-inactive");
    EXPECT_TRUE (uitest::pixelNear (image, 8, 80, accent.withAlpha (static_cast<juce::uint8> (0x66))));
    EXPECT_TRUE (uitest::pixelNear (image, 20, 80, accent.withAlpha (static_cast<juce::uint8> (0x66))));
}

TEST_F (SliderLookAndFeelTest, KnobRingOpensAtThePointerAndShowsTheModulationArc)
{
    // Value 0.5 points straight up. Ring radius 100 − 4.4 = 95.6, stroke 1.5.
    makeKnob (0.5);
    auto image = uitest::render (slider);
    uitest::writePngIfAsked (image, "slider-knob-active");
    EXPECT_TRUE (uitest::pixelIs (image, 99, 195, accent)); // the ring at six o'clock
    EXPECT_TRUE (uitest::pixelIs (image, 99, 4, clear));    // the gap at the pointer
    const auto left = onKnob (270.0f, 95.6f);
    EXPECT_TRUE (uitest::pixelIs (image, left.x, left.y, accent, 40)); // at nine o'clock, edge-smoothed

    // Modulated to 0.75: an arc of radius 98.24 (stroke 3.52) from twelve o'clock to 72°.
    modulate (0.75f);
    image = uitest::render (slider);
    uitest::writePngIfAsked (image, "slider-knob-modulated");
    const auto onArc = onKnob (36.0f, 98.24f);
    EXPECT_TRUE (uitest::pixelIs (image, onArc.x, onArc.y, darkerAccent));
    const auto beyondArc = onKnob (108.0f, 98.24f);
    EXPECT_TRUE (uitest::pixelIs (image, beyondArc.x, beyondArc.y, clear));

    // Inactive: ring at alpha 0x66, no arc.
    lookAndFeel.inactive = true;
    lookAndFeel.clearPaths();
    image = uitest::render (slider);
    uitest::writePngIfAsked (image, "slider-knob-inactive");
    EXPECT_TRUE (uitest::pixelNear (image, 99, 195, accent.withAlpha (static_cast<juce::uint8> (0x66))));
    EXPECT_TRUE (uitest::pixelIs (image, onArc.x, onArc.y, clear));
}

TEST_F (SliderLookAndFeelTest, PathsAreRebuiltOnlyWhenValueBoundsOrModulationChange)
{
    makeKnob (0.25);
    lookAndFeel.modulationActive = true;
    lookAndFeel.modulationValue = 0.5f;
    uitest::render (slider);
    const auto arc = lookAndFeel.modulationPath.getBounds();
    ASSERT_FALSE (arc.isEmpty());

    // A repaint for another reason reuses the paths, whatever the members say meanwhile.
    lookAndFeel.modulationValue = 0.9f;
    uitest::render (slider);
    EXPECT_EQ (lookAndFeel.modulationPath.getBounds(), arc);

    // The owner's contract: a modulation change clears the paths.
    lookAndFeel.clearPaths();
    uitest::render (slider);
    EXPECT_NE (lookAndFeel.modulationPath.getBounds(), arc);

    // A new value or new bounds clear them too.
    const auto ring = lookAndFeel.valuePath.getBounds();
    slider.setValue (0.75, juce::dontSendNotification);
    uitest::render (slider);
    EXPECT_NE (lookAndFeel.valuePath.getBounds(), ring);
    slider.setBounds (0, 0, 100, 100);
    uitest::render (slider);
    EXPECT_LT (lookAndFeel.valuePath.getBounds().getWidth(), 100.0f);
}

TEST_F (SliderLookAndFeelTest, CentreStylesReplaceTheValueText)
{
    makeKnob (0.5);
    lookAndFeel.fixedText = "TEXT";
    const juce::Rectangle<int> textBox { 50, 90, 100, 20 };
    EXPECT_FALSE (isClear (uitest::render (slider), textBox)); // the value text

    lookAndFeel.hasCentreStyle = true;
    lookAndFeel.centreStyle = "bogus"; // no such style: neither a picture nor the text
    lookAndFeel.clearPaths();
    EXPECT_TRUE (isClear (uitest::render (slider), textBox));

    // The product's waveform knob at 0.9: the narrowed square, high (y 68) then low (y 132).
    lookAndFeel.centreStyle = "waveform|sin|tri|saw|sqr|duty";
    slider.setValue (0.9, juce::dontSendNotification);
    const auto image = uitest::render (slider);
    uitest::writePngIfAsked (image, "slider-knob-waveform");
    EXPECT_TRUE (uitest::pixelIs (image, 77, 67, white, 8) || uitest::pixelIs (image, 77, 68, white, 8));
    EXPECT_TRUE (uitest::pixelIs (image, 116, 131, white, 8) || uitest::pixelIs (image, 116, 132, white, 8));
    EXPECT_TRUE (uitest::pixelIs (image, 77, 131, clear));
}
