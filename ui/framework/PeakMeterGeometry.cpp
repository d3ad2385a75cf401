/*
 * Maps a display value to the rectangles a peak meter fills. level turns the value into a fraction
 * of the height, track splits the width into one or two centred bars, and bar cuts the lit part
 * out of a track. All three are pure, so paint and the tests get the same rectangles from the same
 * inputs.
 */
#include "ui/framework/PeakMeterGeometry.h"

#include <algorithm>
#include <cmath>

namespace PeakMeterGeometry
{
float level (float u, const Style& style)
{
    if (std::isnan (u))
        return 0.0f;

    if (style.decibelScale)
    {
        // E.g. u = 100 gives (1 − 1) × 1.5 = 0; u = 60 gives 0.5 × 1.5 = 0.75; u = 20 gives 1.5,
        // clamped to 1.
        const double v = (1.0 - (static_cast<double> (u) - 20.0) / 80.0) * 1.5;
        return static_cast<float> (std::min (std::max (v, 0.0), 1.0));
    }

    return std::min (std::max (u, style.bipolar ? -1.0f : 0.0f), 1.0f);
}

juce::Rectangle<float> track (int index, float width, float height, float lineThickness, const Style& style)
{
    const int count = style.twoBars ? 2 : 1;
    // The narrow style keeps 60 % of the width, truncated to whole pixels; e.g. width 25 gives 15.
    const float barsWidth = style.narrow ? static_cast<float> (static_cast<int> (0.6f * width)) : width;
    const float gap = 2.0f * lineThickness;
    const float w = (barsWidth - static_cast<float> (count - 1) * gap) / static_cast<float> (count);
    const float x = static_cast<float> (index) * (w + gap) +
                    static_cast<float> ((static_cast<int> (width) - static_cast<int> (barsWidth)) / 2);
    return { x, 0.0f, w, height };
}

juce::Rectangle<float> bar (int index, float width, float height, float lineThickness, float u, const Style& style)
{
    const auto area = track (index, width, height, lineThickness, style);
    const float v = level (u, style);

    if (style.bipolar)
    {
        const float half = height * 0.5f;
        // Bipolar bars grow from the middle, upward for positive levels and downward for negative
        // ones, each at most half the height.
        if (v > 0.0f)
            return { area.getX(), half - v * half, area.getWidth(), v * half };
        return { area.getX(), half, area.getWidth(), -v * half };
    }

    // This fills from v × height to the bottom, so v = 0 fills the whole track and v = 1 leaves it
    // empty.
    if (style.fromBottom)
        return { area.getX(), v * height, area.getWidth(), (1.0f - v) * height };

    return { area.getX(), 0.0f, area.getWidth(), v * height };
}
} // namespace PeakMeterGeometry
