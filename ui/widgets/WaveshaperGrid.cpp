/*
 * Builds the grid path only while it is empty and strokes it in grey on every call. Lines
 * therefore move only after the caller clears the path.
 */
#include "ui/widgets/WaveshaperGrid.h"

#include "ui/framework/UIMetrics.h"

void drawWaveshaperGrid (juce::Graphics& g, juce::Path& grid, float width, float height,
                         std::initializer_list<float> xs, std::initializer_list<float> ys)
{
    if (grid.isEmpty())
    {
        for (const auto x : xs)
        {
            grid.startNewSubPath (x, 0.0f);
            grid.lineTo (x, height);
        }

        for (const auto y : ys)
        {
            grid.startNewSubPath (0.0f, y);
            grid.lineTo (width, y);
        }
    }

    g.setColour (juce::Colour (0xff808080));
    g.strokePath (grid, juce::PathStrokeType (getScaledLineThickness() * 0.5f, juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
}
