/*
 * Builds the floor grid once per size in `resized` and strokes it in `paint`. The grid uses the
 * same x/z, y/z mapping as `GrainsComponent::project`, with fixed floor coordinates, so the floor
 * and the grains share one perspective.
 */
#include "ui/widgets/GranulizerViewBackground.h"

GranulizerViewBackground::GranulizerViewBackground() = default;

GranulizerViewBackground::~GranulizerViewBackground() = default;

juce::Colour GranulizerViewBackground::gridColour() { return juce::Colour (0xff00b8f8).darker (0.4f); }

juce::Path GranulizerViewBackground::buildGrid (float width, float height)
{
    juce::Path path;

    for (int i = -8; i <= 8; ++i)
    {
        const auto x = static_cast<float> (3 * i);
        // Each converging line is the floor point (x, −4) projected from depth 0.1 (20.5 × height,
        // far below the view) to depth 14 (9/14 of the height), for x = −24, −21 … 24.
        path.startNewSubPath ((x / 0.1f + 1.0f) * 0.5f * width, 20.5f * height);
        path.lineTo ((x / 14.0f + 1.0f) * 0.5f * width, 0.64285713f * height);
    }

    for (int i = 1; i <= 7; ++i)
    {
        const auto c = static_cast<float> (2 * i);
        // Cross line at depth c = 2, 4 … 14 on the floor y = −4, spanning x from −24 to 24.
        // Example: c 14 gives y = (1 − (1 − 4/14) × 0.5) × height ≈ 0.643 × height, the far end of
        // the converging lines.
        const auto y = (1.0f - (1.0f - 4.0f / c) * 0.5f) * height;
        path.startNewSubPath ((1.0f - 24.0f / c) * 0.5f * width, y);
        path.lineTo ((24.0f / c + 1.0f) * 0.5f * width, y);
    }

    return path;
}

void GranulizerViewBackground::resized()
{
    // The path depends only on the size, so it is rebuilt here and `paint` just strokes the kept
    // path.
    grid = buildGrid (static_cast<float> (getWidth()), static_cast<float> (getHeight()));
}

void GranulizerViewBackground::paint (juce::Graphics& g)
{
    g.setColour (gridColour());
    g.strokePath (grid, juce::PathStrokeType (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
