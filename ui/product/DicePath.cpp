/*
 * Draws a rounded square, 64% of the box height on a side and centred in the box, with five round
 * pips: one at the centre and four on the diagonals, a quarter of the side away. For a 50-high box
 * the side is 32, the corner radius 3.2, the pip offset 8 and the pip radius 1.
 */
#include "ui/product/DicePath.h"

juce::Path DicePath::getPath (float, float, float width, float height)
{
    const auto edge = 0.64f * height;
    const auto pipOffset = edge / 4.0f;
    const auto pipRadius = 0.02f * height;
    const juce::Point<float> centre { width / 2.0f, height / 2.0f };

    juce::Path path;
    path.addRoundedRectangle ((width - edge) / 2.0f, (height - edge) / 2.0f, edge, edge, 0.1f * edge, 0.1f * edge, true,
                              true, true, true);

    const juce::Point<float> pips[] { centre, centre + juce::Point<float> (-pipOffset, -pipOffset),
                                      centre + juce::Point<float> (-pipOffset, pipOffset),
                                      centre + juce::Point<float> (pipOffset, -pipOffset),
                                      centre + juce::Point<float> (pipOffset, pipOffset) };

    for (const auto& pip : pips)
    {
        path.startNewSubPath (pip);
        path.addCentredArc (pip.x, pip.y, pipRadius, pipRadius, 0.0f, 0.0f, juce::MathConstants<float>::twoPi);
    }

    return path;
}
