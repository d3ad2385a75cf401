/*
 * Draws the compressor views' dashed diagonal and the transfer curve, with its frame and a level
 * shade clipped to the area under the curve.
 */
#include "ui/widgets/CompressorCurveDrawing.h"

#include "ui/framework/UIMetrics.h"

void drawReferenceDiagonal (juce::Graphics& g, float width, float height, juce::Colour colour)
{
    const auto line = getScaledLineThickness();
    const juce::PathStrokeType stroke (0.5f * line, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const float dash[] { 5.0f * line };

    juce::Path diagonal;
    diagonal.startNewSubPath (0.0f, height);
    diagonal.lineTo (width, 0.0f);
    // The dashes replace the diagonal in the same path before it is stroked.
    stroke.createDashedStroke (diagonal, diagonal, dash, 1);

    g.setColour (colour);
    g.strokePath (diagonal, stroke);
}

void drawTransferCurve (juce::Graphics& g, juce::Path curve, float width, float height, juce::Colour curveColour,
                        juce::Colour frameColour, juce::Colour shadeColour, double levelFraction)
{
    const auto line = getScaledLineThickness();
    g.setColour (curveColour);
    g.strokePath (curve, juce::PathStrokeType (line, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The curve arrives by value, so closing it along the bottom changes only this copy. The
    // result is the region under the curve, used as the clip.
    curve.lineTo (width, height);
    curve.lineTo (0.0f, height);
    curve.closeSubPath();

    const juce::Rectangle<float> frame (0.0f, 0.0f, width, height);
    g.setColour (frameColour);
    // Drawn before the clip so the whole frame shows.
    g.drawRect (frame, 0.5f * line);
    g.reduceClipRegion (curve);

    // With width 200 and level fraction 0.5, the shade covers x 0 to 100, but only under the
    // curve.
    if (levelFraction > 0.01)
    {
        g.setColour (shadeColour);
        g.fillRect (0.0f, 0.0f, width * static_cast<float> (levelFraction), height);
    }

    // Clipped now, this frame redraws only the edges inside the curve region, above the shade.
    g.setColour (frameColour);
    g.drawRect (frame, 0.5f * line);
}
