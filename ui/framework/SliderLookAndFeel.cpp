/*
 * Paints linear faders and rotary knobs from three cached paths: the value bar or ring, the
 * modulation bar or arc, and the centre picture. Each paint first calls updatePathCache, which
 * empties all three paths when the slider's value or bounds have changed. The draw method then
 * rebuilds any empty path through SliderGeometry, fills or strokes it in accentColour or its
 * darker form, and writes the value text. Because modulationPath is rebuilt only together with
 * valuePath, a change to modulationActive or modulationValue shows up only after clearPaths.
 * Greying (inactive) lowers alpha and hides modulation entirely.
 */
#include "ui/framework/SliderLookAndFeel.h"

#include "ui/framework/SliderGeometry.h"
#include "ui/framework/UIMetrics.h"

#include <algorithm>

namespace
{
// Text heights are clamped into this range before use, so a zero or negative cap from a tiny
// control never reaches the font.
constexpr float minimumFontHeight = 0.1f;
constexpr float maximumFontHeight = 10000.0f;

// Butt caps end each stroke exactly at its endpoints, so arcs and rings do not grow by half the
// stroke width at their ends.
juce::PathStrokeType butt (float thickness)
{
    return { thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
}
} // namespace

SliderLookAndFeel::SliderLookAndFeel() = default;

SliderLookAndFeel::~SliderLookAndFeel() = default;

juce::Colour SliderLookAndFeel::getDarkerAccent() const
{
    // Integer halving rounds down, so a channel of 0xff becomes 0x7f; alpha is kept unchanged.
    const auto half = [] (juce::uint8 c) { return static_cast<juce::uint8> (c / 2); };
    return juce::Colour (half (accentColour.getRed()), half (accentColour.getGreen()), half (accentColour.getBlue()),
                         accentColour.getAlpha());
}

void SliderLookAndFeel::clearPaths()
{
    valuePath.clear();
    stylePath.clear();
    modulationPath.clear();
}

void SliderLookAndFeel::updatePathCache (juce::Slider& slider, int x, int y, int width, int height)
{
    const auto value = static_cast<float> (slider.getValue());
    const juce::Rectangle<int> bounds { x, y, width, height };

    // The comparison is exact, so any value change rebuilds the paths, while a repaint at the same
    // value and bounds reuses them even if the modulation members changed.
    if (value != cachedValue || bounds != cachedBounds)
    {
        cachedValue = value;
        cachedBounds = bounds;
        clearPaths();
    }
}

std::string SliderLookAndFeel::getValueText (juce::Slider& slider) const
{
    return SliderGeometry::valueText (slider.getValue(), fixedText, valueLabels, parameter);
}

juce::Slider::SliderLayout SliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    // The slider area is the whole component, with no room kept for a text box.
    layout.sliderBounds = slider.getLocalBounds();
    return layout;
}

void SliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    updatePathCache (slider, x, y, width, height);

    const auto horizontal = style == juce::Slider::LinearHorizontal;
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    // A greyed control never shows modulation, even when modulationActive is set.
    const auto showsModulation = ! inactive && modulationActive;

    // The modulation path is built only here, alongside the value path.
    if (valuePath.isEmpty())
    {
        valuePath = SliderGeometry::linearBar (x, y, width, height, sliderPos, horizontal, centredBar);

        if (showsModulation)
            modulationPath =
                SliderGeometry::linearModulationBar (x, y, width, height, sliderPos, horizontal, modulationValue);
    }

    // Both ends of the gradient use the accent colour: full (or inactiveAlpha when greyed) at half
    // height, fading to alpha 0x99, or 0x1a when greyed, at the bottom.
    const auto top = inactive ? accentColour.withAlpha (inactiveAlpha) : accentColour;
    const auto bottom = accentColour.withAlpha (static_cast<juce::uint8> (inactive ? 0x1a : 0x99));
    g.setGradientFill (juce::ColourGradient (top, 0.0f, h / 2.0f, bottom, 0.0f, h, false));
    g.fillPath (valuePath);

    if (showsModulation)
    {
        g.setColour (getDarkerAccent());
        g.fillPath (modulationPath);
    }

    g.setColour (applyInactiveAlpha (juce::Colours::white));
    g.drawRect (juce::Rectangle<float> (static_cast<float> (x), static_cast<float> (y), w, h), getScaledHalfLine());

    // A centred bar shows no value text; only a horizontal one also draws a handle.
    if (centredBar)
    {
        if (horizontal)
        {
            const auto k = getScaledLineThickness();
            // The corner radius follows the line thickness: a thickness of 2 gives a radius of
            // 1.6.
            g.fillRoundedRectangle (SliderGeometry::centredBarHandle (y, height, sliderPos, k), 0.8f * k);
        }
        return;
    }

    auto font = getScaledFont();
    const auto unclampedHeight = font.getHeight();
    // The height is capped at 45% of the width so the text fits a narrow fader: a width of 40
    // allows at most 18.
    font.setHeight (std::clamp (std::min (unclampedHeight, 0.45f * w), minimumFontHeight, maximumFontHeight));
    g.setFont (font);

    // The text box is placed using both the capped and the uncapped height.
    const auto box =
        SliderGeometry::linearTextBox (x, y, width, height, sliderPos, horizontal, font.getHeight(), unclampedHeight);
    g.drawFittedText (getValueText (slider), box, juce::Justification::centred, 2, 0.0f);
}

void SliderLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                          juce::Slider& slider)
{
    updatePathCache (slider, x, y, width, height);

    // The frame is computed on every paint because the text box needs its centreY even when the
    // paths are cached.
    const auto frame =
        SliderGeometry::knobFrame (x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle);
    const auto doubleMargin = getScaledDoubleMargin();
    const auto showsModulation = ! inactive && modulationActive;

    if (valuePath.isEmpty())
    {
        valuePath = SliderGeometry::knobRing (frame, doubleMargin);

        if (showsModulation)
            modulationPath = SliderGeometry::knobModulationArc (frame, doubleMargin, sliderPosProportional,
                                                                modulationValue, rotaryStartAngle, rotaryEndAngle);
    }

    // The modulation arc is stroked first so the value ring lies on top of it.
    if (showsModulation)
    {
        g.setColour (getDarkerAccent());
        g.strokePath (modulationPath, butt (0.8f * doubleMargin));
    }

    g.setColour (applyInactiveAlpha (accentColour));
    g.strokePath (valuePath, butt (getScaledLineThickness()));

    g.setColour (applyInactiveAlpha (juce::Colours::white));
    auto font = getScaledFont();
    // Here the cap is 40% of the knob's height.
    font.setHeight (std::clamp (std::min (font.getHeight(), 0.4f * static_cast<float> (height)), minimumFontHeight,
                                maximumFontHeight));
    g.setFont (font);

    // A centre picture replaces the value text; it is stroked in the white set just above.
    if (hasCentreStyle)
    {
        drawCentreStyle (g, x, y, width, height, slider);
        return;
    }

    g.drawFittedText (getValueText (slider), SliderGeometry::knobTextBox (width, frame.centreY, font.getHeight()),
                      juce::Justification::centred, 2, 0.0f);
}

void SliderLookAndFeel::drawCentreStyle (juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider)
{
    // The picture is built once per cached value; an unknown style name leaves stylePath empty, so
    // nothing is drawn and the build is retried on every paint.
    if (stylePath.isEmpty())
    {
        const auto v = static_cast<float> (slider.getValue());

        if (centreStyle == "doublefilter")
        {
            // This style is built from the width and height alone, without x and y.
            stylePath = SliderGeometry::doubleFilterStyle (static_cast<float> (width), static_cast<float> (height), v);
        }
        else if (centreStyle == "shape")
        {
            stylePath = SliderGeometry::shapeStyle (x, y, width, height, v);
        }
        else if (centreStyle == "warmth")
        {
            stylePath = SliderGeometry::warmthStyle (x, y, width, height, v);
        }
        else if (SliderGeometry::isWaveformStyle (centreStyle))
        {
            auto style = SliderGeometry::parseWaveformStyle (centreStyle);
            // The style string is parsed into waveform ids and a duty flag, which
            // drawWaveformMorph turns into the path.
            drawWaveformMorph (width, height, slider, std::move (style.ids), style.withDuty);
        }
    }

    // Needed because an unknown style leaves the path empty.
    if (! stylePath.isEmpty())
        g.strokePath (stylePath, butt (2.0f * getScaledLineThickness()));
}

void SliderLookAndFeel::drawWaveformMorph (int width, int height, juce::Slider& slider, std::vector<int> waveformIds,
                                           bool withDuty)
{
    // An existing picture is kept until clearPaths or a value or bounds change empties it.
    if (! stylePath.isEmpty())
        return;

    SliderGeometry::WaveformStyle style;
    style.ids = std::move (waveformIds);
    style.withDuty = withDuty;
    stylePath = SliderGeometry::waveformMorph (width, height, static_cast<float> (slider.getValue()), style);
}
