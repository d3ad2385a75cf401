/*
 * Converts between pixel coordinates, 0..1 pad positions and parameter values, with y increasing
 * upward. The functions keep no state.
 */
#include "ui/framework/XYPadGeometry.h"

#include <algorithm>

namespace XYPadGeometry
{
juce::Point<float> positionAt (int px, int py, float width, float height)
{
    // Written as a negated comparison, so a NaN size also takes this branch.
    if (! (width > 0.0f && height > 0.0f))
        return {};

    return { std::clamp (static_cast<float> (px) / width, 0.0f, 1.0f),
             std::clamp (1.0f - static_cast<float> (py) / height, 0.0f, 1.0f) };
}

juce::Point<float> handleCentre (float x, float y, float width, float height, float handleSize)
{
    const float half = handleSize * 0.5f;
    // A pad narrower than the handle centres it instead of inverting the limits.
    const auto keepInside = [half] (float p, float extent)
    { return extent < 2.0f * half ? extent * 0.5f : std::clamp (p, half, extent - half); };
    // For width 100 and handle 12, x = 0 gives 6 and x = 1 gives 94. At width 10, less than 12,
    // the result is 5.
    return { keepInside (width * x, width), keepInside ((1.0f - y) * height, height) };
}

float valueFromNormalised (float v, float minValue, float maxValue) { return minValue + (maxValue - minValue) * v; }

float normalise (float value, float minValue, float maxValue)
{
    const float span = maxValue - minValue;
    // A zero span returns 0 instead of dividing by zero; on -24..24, value 12 gives 36 / 48 =
    // 0.75.
    return span != 0.0f ? (value - minValue) / span : 0.0f;
}
} // namespace XYPadGeometry
