/*
 * Computes what a slider draws from its drawing arguments alone: the value text, the bars, handles
 * and text boxes of linear sliders, the ring and modulation arc of knobs, and the centre-style
 * pictures. The knob functions share the centre, radius and pointer angle that knobFrame computes
 * once. The waveform picture takes three steps: parseWaveformStyle turns a style name into
 * waveform ids and a duty flag, morphMix turns those and the value into a weight per waveform and
 * a pulse threshold, and waveformMorph blends five sampled waveforms with those weights. No
 * function keeps state between calls or paints anything itself.
 */
#include "ui/framework/SliderGeometry.h"

#include "engine/Parameter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace SliderGeometry
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// Half the ring's opening at the bottom: 18 degrees either side of six o'clock.
constexpr float ringHalfSpan = 2.8274336f;

// Empty text both without a parameter and when the parameter throws std::out_of_range for the
// value, so callers never see the exception.
std::string parameterText (const Parameter* parameter, float value)
{
    if (parameter == nullptr)
        return {};

    try
    {
        return parameter->getText (value);
    }
    catch (const std::out_of_range&)
    {
        // A value beyond the parameter's own label list: nothing to name it by.
        return {};
    }
}
} // namespace

std::string valueText (double sliderValue, const juce::String& fixedText, const std::vector<std::string>& valueLabels,
                       const Parameter* parameter)
{
    // A fixed text wins over labels and the parameter, whatever the value.
    if (fixedText.isNotEmpty())
        return fixedText.toStdString();

    const auto value = static_cast<float> (sliderValue);

    if (valueLabels.empty())
        return parameterText (parameter, value);

    // Truncation picks the label, so 2.7 shows label 2; -0.5 truncates to -0, which passes the
    // test below and shows label 0.
    const auto index = std::trunc (value);

    if (index >= 0.0f && index < static_cast<float> (valueLabels.size()))
        return valueLabels[static_cast<size_t> (index)];

    return parameterText (parameter, value);
}

juce::Path linearBar (int x, int y, int width, int height, float sliderPos, bool horizontal, bool centredBar)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    juce::Path bar;

    if (horizontal && centredBar)
    {
        // The centre is width / 2 in integers plus x, and the rectangle's width is the signed
        // distance from it to sliderPos.
        const auto centre = static_cast<float> (width / 2 + x);
        bar.addRectangle (centre, static_cast<float> (y), sliderPos - centre, h);
    }
    else if (horizontal)
    {
        bar.addRectangle (static_cast<float> (x), static_cast<float> (y), sliderPos, h);
    }
    else
    {
        // The bar ends at y + height: with y = 10, height = 100 and sliderPos = 40 it is 70 tall.
        bar.addRectangle (static_cast<float> (x), sliderPos, w, h - (sliderPos - static_cast<float> (y)));
    }

    return bar;
}

juce::Path linearModulationBar (int x, int y, int width, int height, float sliderPos, bool horizontal,
                                float modulationValue)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    juce::Path bar;

    // The bar is a tenth of the cross size, offset by 0.45 of it to sit centred. It runs from
    // sliderPos to modulationValue of the length; vertically the proportion counts from the top as
    // 1 - modulationValue, so height 100, modulation 0.25 and sliderPos 40 give a bar 35 tall.
    if (horizontal)
        bar.addRectangle (sliderPos, static_cast<float> (y) + (h - 0.1f * h) * 0.5f, w * modulationValue - sliderPos,
                          0.1f * h);
    else
        bar.addRectangle (static_cast<float> (x) + (w - 0.1f * w) * 0.5f, sliderPos, 0.1f * w,
                          (1.0f - modulationValue) * h - sliderPos);

    return bar;
}

juce::Rectangle<float> centredBarHandle (int y, int height, float sliderPos, float lineThickness)
{
    const auto h = static_cast<float> (height);
    // Two line thicknesses wide, centred on sliderPos, covering the middle 70% of the height.
    return { sliderPos - lineThickness, static_cast<float> (y) + 0.15f * h, 2.0f * lineThickness, 0.7f * h };
}

juce::Rectangle<int> linearTextBox (int x, int y, int width, int height, float sliderPos, bool horizontal,
                                    float fontHeight, float unclampedFontHeight)
{
    juce::ignoreUnused (x);

    if (horizontal)
    {
        // The fit test uses the unclamped height while the offset and width use the drawn one, so
        // the box goes left of the bar's end only when twice the unclamped height fits before it.
        const auto boxX = 2.0f * unclampedFontHeight <= sliderPos ? static_cast<int> (sliderPos - 2.0f * fontHeight)
                                                                  : static_cast<int> (sliderPos);
        return { boxX, y, static_cast<int> (2.0f * fontHeight), height };
    }

    // Above the bar's end when the unclamped height fits there, else starting at it; the box spans
    // the full width from 0.
    const auto boxY =
        unclampedFontHeight <= sliderPos ? static_cast<int> (sliderPos - fontHeight) : static_cast<int> (sliderPos);
    return { 0, boxY, width, static_cast<int> (fontHeight) };
}

KnobFrame knobFrame (int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle,
                     float rotaryEndAngle)
{
    KnobFrame frame;
    frame.centreX = static_cast<float> (width) * 0.5f + static_cast<float> (x);
    frame.centreY = static_cast<float> (height) * 0.5f + static_cast<float> (y);
    // Halved in integers before the minimum, so 61 × 80 gives min (40, 30) = 30.
    frame.radius = static_cast<float> (std::min (height / 2, width / 2));
    // Linear in the proportion: 0 gives the start angle, 1 the end angle.
    frame.angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    return frame;
}

juce::Path knobRing (const KnobFrame& frame, float doubleMargin)
{
    const auto r = frame.radius - doubleMargin;
    const auto dot = 0.18f * r;

    juce::Path ring;
    // Built around twelve o'clock, the arc leaves its gap at six o'clock, and the dot, 18% of r
    // across, sits just above the gap inside the ring.
    ring.addCentredArc (frame.centreX, frame.centreY, r, r, 0.0f, -ringHalfSpan, ringHalfSpan, true);
    ring.addEllipse (frame.centreX - dot / 2.0f, frame.centreY + r - 2.0f * dot, dot, dot);
    // Turning by angle - pi brings the gap and the dot from six o'clock onto the pointer.
    ring.applyTransform (juce::AffineTransform::rotation (frame.angle - pi, frame.centreX, frame.centreY));
    return ring;
}

juce::Path knobModulationArc (const KnobFrame& frame, float doubleMargin, float sliderPosProportional,
                              float modulationValue, float rotaryStartAngle, float rotaryEndAngle)
{
    // Only 0.4 of the double margin is taken off, against the ring's whole one, so the arc lies
    // outside the ring.
    const auto r = frame.radius - 0.4f * doubleMargin;
    const auto delta = modulationValue - sliderPosProportional;
    const auto span = rotaryEndAngle - rotaryStartAngle;

    juce::Path arc;
    // Built from zero, one end is always at the pointer after the rotation; with a span of 5 rad
    // and delta -0.1 it runs from -0.5 rad to 0, backwards from the pointer.
    arc.addCentredArc (frame.centreX, frame.centreY, r, r, 0.0f, span * std::min (0.0f, delta),
                       span * std::max (0.0f, delta), true);
    arc.applyTransform (juce::AffineTransform::rotation (frame.angle, frame.centreX, frame.centreY));
    return arc;
}

juce::Rectangle<int> knobTextBox (int width, float centreY, float fontHeight)
{
    return { static_cast<int> (static_cast<float> (width) * 0.25f), static_cast<int> (centreY - fontHeight * 0.5f),
             static_cast<int> (static_cast<float> (width) * 0.5f), static_cast<int> (fontHeight) };
}

juce::Path doubleFilterStyle (float w, float h, float v)
{
    // Above 0.5 the left shoulder moves right, below 0.5 the right one moves left, by 0.364 w per
    // unit: v = 0.75 puts the left at 0.451 w and keeps the right at 0.64 w.
    const auto left = 0.36f * w + std::max (v - 0.5f, 0.0f) * 0.28f * w * 1.3f;
    const auto right = 0.64f * w - (0.5f - std::min (v, 0.5f)) * 0.28f * w * 1.3f;
    const auto m = 0.04f * w;

    juce::Path path;
    path.startNewSubPath (left - m, 0.64f * h);
    path.quadraticTo (left, 0.36f * h, left + m, 0.36f * h);
    path.lineTo (right - m, 0.36f * h);
    path.quadraticTo (right, 0.36f * h, right + m, 0.64f * h);
    return path;
}

juce::Path shapeStyle (int x, int y, int width, int height, float v)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    // o falls from 10 at v = 0 to 20 / 12 at v = 100, and u grows from 0 to about 0.42.
    const auto o = 20.0f / ((v / 100.0f * 5.0f + 1.0f) * 2.0f);
    const auto u = (1.0f - o * 2.0f / 20.0f) * 0.5f;
    const auto baseY = 0.6f * h + static_cast<float> (y);
    const auto centreX = static_cast<float> (x + width / 2);

    juce::Path path;

    for (int j = -20; j <= 20; ++j)
    {
        const auto b = (static_cast<float> (j) / 40.0f) * 2.0f * o / 20.0f;
        // The outer ends always land at centreX ± w / 6, because o / 20 + u is 0.5 for any v; a
        // larger v only pushes the inner points apart, opening a gap in the middle of the bell.
        const auto px = w * (j < 0 ? b - u : b + u) / 3.0f + centreX;
        // A raised cosine: the ends sit on baseY and the middle peaks a quarter of the height
        // above it.
        const auto py = baseY - (std::cos (twoPi * static_cast<float> (j) / 40.0f) + 1.0f) * 0.5f * h * 0.25f;

        if (j == -20)
            path.startNewSubPath (px, py);
        else
            path.lineTo (px, py);
    }

    return path;
}

juce::Path warmthStyle (int x, int y, int width, int height, float v)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    // The 0.01 keeps tanh (drive) from being zero at v = 0, where it divides below; drive reaches
    // 5.01 at v = 100.
    const auto drive = v / 100.0f * 0.5f * 10.0f + 0.01f;
    const auto centreX = static_cast<float> (x + width / 2);
    const auto centreY = static_cast<float> (y + height / 2);

    juce::Path path;

    for (int j = -20; j <= 20; ++j)
    {
        const auto t = static_cast<float> (j) / 20.0f;
        const auto px = centreX + w * t * 0.15f;
        // Dividing by tanh (drive) pins the ends to ± 0.15 h for any drive, so only the bend
        // changes: nearly straight at low drive, an S at high drive.
        const auto py = centreY - std::tanh (t * drive) / std::tanh (drive) * h * 0.15f;

        if (j == -20)
            path.startNewSubPath (px, py);
        else
            path.lineTo (px, py);
    }

    return path;
}

bool isWaveformStyle (const std::string& styleName) { return styleName.rfind ("waveform", 0) == 0; }

WaveformStyle parseWaveformStyle (const std::string& styleName)
{
    juce::StringArray tokens;
    // Splits on "|", with double quotes grouping; the first token is the style's own name and is
    // skipped below.
    tokens.addTokens (juce::String (styleName), "|", "\"");

    WaveformStyle style;

    if (tokens.size() < 2)
    {
        style.ids = { sinWave, triWave, sawWave, sqrWave };
        return style;
    }

    // Unknown names are ignored and repeated ones are pushed again.
    for (int i = 1; i < tokens.size(); ++i)
    {
        const auto token = tokens[i].unquoted();

        if (token == "cos")
            style.ids.push_back (cosWave);
        else if (token == "sin")
            style.ids.push_back (sinWave);
        else if (token == "tri")
            style.ids.push_back (triWave);
        else if (token == "saw")
            style.ids.push_back (sawWave);
        else if (token == "sqr")
            style.ids.push_back (sqrWave);
        else if (token == "duty")
            style.withDuty = true;
    }

    return style;
}

MorphMix morphMix (const WaveformStyle& style, float v)
{
    MorphMix mix;
    const auto count = static_cast<float> (style.ids.size());
    auto position = v;

    if (style.withDuty)
    {
        // With four waveforms morphShare is 0.8: v = 0.4 gives position 0.5, and v = 0.9 gives
        // position 1 and a threshold of 0.5 - 0.5 × 0.35 = 0.325, reaching 0.15 at v = 1.
        const auto morphShare = count / (count + 1.0f);
        mix.pulseThreshold =
            0.5f - (std::max (std::min (v, 1.0f), morphShare) - morphShare) / (1.0f - morphShare) * 0.7f * 0.5f;
        position = std::max (std::min (v / morphShare, 1.0f), 0.0f);
    }

    for (size_t t = 0; t < style.ids.size(); ++t)
    {
        const auto id = style.ids[t];
        // Only ids inside the weight table get a weight; a repeated id keeps the weight of its
        // last position.
        if (id < 0 || id >= static_cast<int> (mix.weights.size()))
            continue;

        // The waveforms sit at even steps of position × (count - 1) with a triangular weight: four
        // waveforms at position 0.5 give 1.5, so the second and third weigh 0.5 each; a single
        // waveform always weighs 1.
        mix.weights[static_cast<size_t> (id)] =
            std::max (0.0f, 1.0f - std::abs (position * (count - 1.0f) - static_cast<float> (t)));
    }

    return mix;
}

juce::Path waveformMorph (int width, int height, float v, const WaveformStyle& style)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    const auto mix = morphMix (style, v);
    // Negative because screen y grows downward, so positive waveform values are drawn upwards.
    const auto amplitude = (0.34f * h - 0.66f * h) * 0.5f;
    const auto centre = 0.5f * h;

    juce::Path path;

    for (int i = 0; i <= 40; ++i)
    {
        const auto phase = static_cast<float> (i) / 40.0f;
        const auto px = 0.34f * w + static_cast<float> (i) * 0.32f * w / 40.0f;

        // The quarter shift starts the triangle at the centre line rising, like the sine.
        auto tri = phase + 0.25f;
        if (tri > 1.0f)
            tri -= 1.0f;
        tri = std::min (tri, 1.0f - tri);

        // The half shift starts the saw at the centre line.
        auto saw = phase + 0.5f;
        if (saw > 1.0f)
            saw -= 1.0f;

        float square = centre;
        // The square's first and last points stay on the centre line, as the sine, triangle and
        // saw do.
        if (i != 0 && i != 40)
            square = phase <= mix.pulseThreshold ? centre + amplitude : centre - amplitude;

        const std::array<float, 5> values { centre + amplitude * std::cos (twoPi * phase),
                                            centre + amplitude * std::sin (twoPi * phase),
                                            centre + (4.0f * tri - 1.0f) * amplitude,
                                            centre + (2.0f * saw - 1.0f) * amplitude, square };

        float py = 0.0f;
        // The point is the weighted sum of the five values, so waveforms without weight add
        // nothing.
        for (size_t id = 0; id < values.size(); ++id)
            py += mix.weights[id] * values[id];

        if (i == 0)
            path.startNewSubPath (px, py);
        else
            path.lineTo (px, py);
    }

    return path;
}
} // namespace SliderGeometry
