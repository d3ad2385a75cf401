/*
 * Builds the external-link icon from two open strokes, in fractions of the box size.
 */
#include "ui/product/WebUrlPath.h"

juce::Path WebUrlPath::getPath (float, float, float width, float height)
{
    juce::Path path;
    // The box outline stops at half the width on top and half the height on the right, which
    // leaves its top-right corner open.
    path.startNewSubPath (0.5f * width, 0.15f * height);
    path.lineTo (0.15f * width, 0.15f * height);
    path.lineTo (0.15f * width, 0.85f * height);
    path.lineTo (0.85f * width, 0.85f * height);
    path.lineTo (0.85f * width, 0.5f * height);

    path.startNewSubPath (0.5f * width, 0.5f * height);
    // The arrow runs from the centre to that corner. The head's arms retrace 0.225 of the size
    // along the top and right edges.
    path.lineTo (0.85f * width, 0.15f * height);
    path.lineTo (0.625f * width, 0.15f * height);
    path.lineTo (0.85f * width, 0.15f * height);
    path.lineTo (0.85f * width, 0.375f * height);
    return path;
}
