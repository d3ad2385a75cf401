/*
 * Draws a pulse-width icon: the square waveform path, three short dashes stacked upward right of
 * centre and a short tick at 30 % of the height, all sized from h and centred on the width.
 */
#include "ui/framework/PulseWidthPath.h"

#include "ui/framework/SquareWaveformPath.h"

juce::Path PulseWidthPath::getPath (float, float, float width, float h)
{
    const auto cx = 0.5f * width;
    auto p = SquareWaveformPath().getPath (0.0f, 0.0f, width, h);

    for (int i = 0; i < 3; ++i)
    {
        const auto fi = static_cast<float> (i);
        // Each dash covers half of a 0.4h / 3 step above 0.7h; e.g. h = 30 gives dashes from 19 to
        // 17, 15 to 13 and 11 to 9.
        p.startNewSubPath (cx + 0.09f * h, 0.7f * h - (fi + 0.5f) * 0.4f * h / 3.0f);
        p.lineTo (cx + 0.09f * h, 0.7f * h - (fi + 1.0f) * 0.4f * h / 3.0f);
    }

    p.startNewSubPath (cx - 0.045f * h, 0.3f * h);
    p.lineTo (cx + 0.015f * h, 0.3f * h);
    return p;
}
