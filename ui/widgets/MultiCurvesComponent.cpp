/*
 * Animates sine curves from a millisecond clock. `update` advances `clock` on each frame unless
 * paused, and `resized` caches `halfHeight`, `stepX` and `phaseStep`. `paint` fills the tinted
 * background and strokes every curve, back layer first, from paths built from the clock and those
 * cached values. A mouse down toggles `paused`.
 */
#include "ui/widgets/MultiCurvesComponent.h"

#include "ui/framework/UIMetrics.h"

#include <algorithm>
#include <cmath>

MultiCurvesComponent::MultiCurvesComponent()
{
    // Each palette colour is paired with its darker form. `curveColour` uses index 0 for layer 0
    // and index 1 for every later layer.
    for (const juce::uint32 argb : { 0xff00b8f8u, 0xff54bd61u, 0xffffa600u, 0xffff6759u })
    {
        const juce::Colour colour (argb);
        colourPairs.push_back ({ colour, colour.darker (0.4f) });
    }

    setOpaque (false);
    setFramesPerSecond (60);
}

MultiCurvesComponent::~MultiCurvesComponent() = default;

void MultiCurvesComponent::update() { advanceClock (getMillisecondsSinceLastUpdate()); }

void MultiCurvesComponent::advanceClock (int elapsedMs)
{
    if (! paused)
        clock += static_cast<float> (elapsedMs);
}

void MultiCurvesComponent::mouseDown (const juce::MouseEvent&) { paused = ! paused; }

void MultiCurvesComponent::resized()
{
    // The height is halved in integers before conversion, so a height of 101 gives 50.
    halfHeight = static_cast<float> (getHeight() / 2);
    stepX = static_cast<float> (getWidth()) / pointCount;
    // 4π over `pointCount` steps, so a curve spans two periods across the width; 70 points give
    // about 0.18 rad per step.
    phaseStep = ((pi + pi) + (pi + pi)) / pointCount;
}

juce::Colour MultiCurvesComponent::backgroundColour() const
{
    // `backgroundLevel` 1 brightens by 2.9; higher levels brighten less, and 30 not at all.
    return juce::Colour (0xff00b8f8).darker (0.4f).brighter ((30.0f - backgroundLevel) / 10.0f).withAlpha (0.05f);
}

juce::Colour MultiCurvesComponent::curveColour (int layer, int curve) const
{
    // A curve index outside the palette falls back to white.
    if (curve < 0 || static_cast<size_t> (curve) >= colourPairs.size() ||
        colourPairs[static_cast<size_t> (curve)].empty())
        return juce::Colours::white;

    const auto& pair = colourPairs[static_cast<size_t> (curve)];
    // The layer is clamped into the pair: negative layers take the palette colour, and layers
    // above 1 take the darker one.
    return pair[std::min (static_cast<size_t> (std::max (layer, 0)), pair.size() - 1)];
}

juce::Path MultiCurvesComponent::buildCurve (int layer, int curve) const
{
    // Layer 1 gets full amplitude and the others 0.4, unless `uniformAmplitude` is set.
    const auto amplitude = (layer == 1 || uniformAmplitude) ? layerOneAmplitude : otherLayerAmplitude;
    const auto twoPi = pi + pi;
    // Each layer shifts by −π × `layerSpread` and each curve by −π × `curveSpread` / `curveCount`.
    // Example: layer 1, curve 2 gives −0.6π − 0.2π = −0.8π.
    const auto phase = twoPi * (-layerSpread * static_cast<float> (layer) * 0.5f +
                                (-curveSpread * static_cast<float> (curve) * 0.5f) / static_cast<float> (curveCount));
    // Offset in points: speed 5 gives √5/30 × 0.4 ≈ 0.03 points per millisecond, about 30 points a
    // second. Subtracting it below moves the wave to the right.
    const auto offset = std::pow (speed, 0.5f) / 30.0f * clock * 0.4f;

    juce::Path path;
    path.startNewSubPath (0.0f, halfHeight);

    // Runs 0…`pointCount` inclusive, 71 points for 70. The path starts and ends on the midline.
    for (int k = 0; static_cast<float> (k) <= pointCount; ++k)
    {
        const auto x = static_cast<float> (k) * stepX;
        const auto y =
            std::sin (phase + (static_cast<float> (k) - offset) * phaseStep) * halfHeight * amplitude + halfHeight;
        path.lineTo (x, y);
    }

    path.lineTo (static_cast<float> (getWidth()), halfHeight);
    return path;
}

void MultiCurvesComponent::paint (juce::Graphics& g)
{
    g.setColour (backgroundColour());
    g.fillRect (0, 0, getWidth(), getHeight());

    const auto lineThickness = getScaledLineThickness();
    // With the default factor of 0.5, curves are stroked at 1.5 × the scaled line thickness.
    const juce::PathStrokeType stroke ((thicknessFactor + 1.0f) * lineThickness, juce::PathStrokeType::mitered,
                                       juce::PathStrokeType::butt);

    // Reverse order draws layer 0 and curve 0 last, on top.
    for (int layer = layerCount - 1; layer >= 0; --layer)
    {
        for (int curve = curveCount - 1; curve >= 0; --curve)
        {
            g.setColour (curveColour (layer, curve));
            g.strokePath (buildCurve (layer, curve), stroke);
        }
    }

    g.setColour (juce::Colours::white);
    g.drawRect (getLocalBounds(), static_cast<int> (lineThickness));
}
