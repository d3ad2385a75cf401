/*
 * Draws one square-wave period centred horizontally, 0.6 × h wide, between 0.3h and 0.7h; x and y
 * are ignored.
 */
#include "ui/framework/SquareWaveformPath.h"

juce::Path SquareWaveformPath::getPath (float, float, float width, float h)
{
    const auto cx = 0.5f * width;
    juce::Path p;
    p.startNewSubPath (cx - 0.3f * h, 0.7f * h);
    p.lineTo (cx - 0.3f * h, 0.3f * h);
    p.lineTo (cx - 0.12f * h, 0.3f * h);
    p.lineTo (cx - 0.12f * h, 0.7f * h);
    p.lineTo (cx + 0.3f * h, 0.7f * h);
    p.lineTo (cx + 0.3f * h, 0.3f * h);
    return p;
}
