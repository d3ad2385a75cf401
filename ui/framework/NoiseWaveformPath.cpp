/*
 * Builds the noise icon by stepping through a fixed table of 13 levels. The points are spaced 0.6
 * × height / 13 apart, starting 0.3 × height left of centre, and each is offset from mid-height by
 * 0.2 × height × level. A final segment returns to mid-height at the right end.
 */
#include "ui/framework/NoiseWaveformPath.h"

#include <array>

juce::Path NoiseWaveformPath::getPath (float, float, float width, float h)
{
    static constexpr std::array<float, 13> levels { 0.23f,  -0.65f, 0.53f,  -0.03f, 0.69f,  -0.24f, 0.71f,
                                                    -0.98f, 0.27f,  -0.23f, 0.62f,  -0.74f, 0.24f };
    const auto cx = 0.5f * width;
    juce::Path p;
    p.startNewSubPath (cx - 0.3f * h, 0.5f * h);

    for (size_t i = 0; i < levels.size(); ++i)
        p.lineTo (cx - 0.3f * h + static_cast<float> (i) * 0.6f * h / 13.0f, 0.5f * h + 0.4f * h * levels[i] * 0.5f);

    p.lineTo (cx + 0.3f * h, 0.5f * h);
    return p;
}
