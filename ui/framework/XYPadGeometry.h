#pragma once

#include <juce_graphics/juce_graphics.h>

/** The pad's maths: pixel position to the normalised position and back, pure functions shared by
    the pad's mouse handling, its paint and the tests. Positions are 0..1 on both axes, y = 1 at the
    top edge.
*/
namespace XYPadGeometry
{
/** The position under pixel (px, py) of a pad width × height, clamped to the pad's edges. An empty
    pad gives (0, 0).
*/
juce::Point<float> positionAt (int px, int py, float width, float height);

/** The handle's centre for position (x, y): kept half a handle (`handleSize` / 2) inside each edge. */
juce::Point<float> handleCentre (float x, float y, float width, float height, float handleSize);

/** The value in user units for normalised v on an axis minValue..maxValue (linear). */
float valueFromNormalised (float v, float minValue, float maxValue);

/** The normalised position of value on an axis minValue..maxValue; 0 for an empty axis. */
float normalise (float value, float minValue, float maxValue);
} // namespace XYPadGeometry
