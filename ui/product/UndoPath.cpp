#include "ui/product/UndoPath.h"

// Builds the undo arrow from the height, centred on the width: a triangular head at the circle's
// top left, then a shaft curving round the right half.
juce::Path UndoPath::getPath (float, float, float width, float height)
{
    // For height 50: radius 10 and head 6.
    const auto radius = 0.4f * height * 0.5f;
    const auto head = 0.3f * (0.4f * height);
    const auto centreX = width / 2.0f;
    const auto centreY = height / 2.0f;
    const auto left = centreX - radius;
    const auto top = centreY - radius;

    juce::Path path;
    path.startNewSubPath (left, top);
    path.lineTo (left + head, top - head / 2.0f);
    path.lineTo (left + head, top + head / 2.0f);
    path.closeSubPath();

    path.startNewSubPath (left, top);
    path.lineTo (centreX, top);
    // In JUCE angle 0 is the top and pi the bottom, so the arc runs clockwise through the right
    // side from the shaft's end.
    path.addCentredArc (centreX, centreY, radius, radius, 0.0f, 0.0f, juce::MathConstants<float>::pi);
    path.lineTo (left + head / 2.0f, centreY + radius);
    return path;
}
