/*
 * Draws a sawtooth icon: a ramp rising 0.6h wide, then a vertical drop, centred on the width.
 */
#include "ui/framework/SawtoothWaveformPath.h"

juce::Path SawtoothWaveformPath::getPath (float, float, float width, float h)
{
    const auto cx = 0.5f * width;
    juce::Path p;
    p.startNewSubPath (cx - 0.3f * h, 0.7f * h);
    p.lineTo (cx + 0.3f * h, 0.3f * h);
    p.lineTo (cx + 0.3f * h, 0.7f * h);
    return p;
}
