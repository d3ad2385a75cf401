/*
 * Builds the pack icon as one closed outline, scaled from the box size alone.
 */
#include "ui/product/PresetPackPath.h"

juce::Path PresetPackPath::getPath (float, float, float width, float height)
{
    juce::Path path;
    path.startNewSubPath (0.18f * width, 0.25f * height);
    path.lineTo (0.18f * width, 0.75f * height);
    path.lineTo (0.82f * width, 0.75f * height);
    path.lineTo (0.82f * width, 0.33f * height);
    // The rise at half the width forms the tab, 0.08 of the height above the body's top edge.
    path.lineTo (0.5f * width, 0.33f * height);
    path.lineTo (0.5f * width, 0.25f * height);
    path.closeSubPath();
    return path;
}
