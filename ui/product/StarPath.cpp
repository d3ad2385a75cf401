/*
 * Builds a five-point star with radii 0.15 and 0.35 of the height, centred half a height in.
 */
#include "ui/product/StarPath.h"

juce::Path StarPath::getPath (float, float, float, float height)
{
    juce::Path path;
    path.addStar ({ 0.5f * height, 0.5f * height }, 5, 0.15f * height, 0.35f * height, 0.0f);
    return path;
}
