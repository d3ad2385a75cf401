/*
 * Keeps one level per lamp. `updateLevels` copies or pulses values from the shared atomic `source`
 * into `levels`, and `paint` turns each level into an alpha and draws a centred lamp per cell.
 * Only the first min(`count`, `levels.size()`) lamps are read or drawn, and `levels` starts with a
 * single entry.
 */
#include "ui/widgets/LEDView.h"

#include <algorithm>
#include <cmath>

namespace
{
// NaN and infinities become 0, so they never light a lamp; other values are clamped to 0…1.
float limitedLevel (float value) { return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f; }
} // namespace

LEDView::LEDView()
    : levels (1, 0.0f)
{
}

LEDView::~LEDView() = default;

float LEDView::decayedLevel (float level)
{
    const auto v = limitedLevel (level);
    // Starting from a full pulse, three ticks go 1 → 0.88 → about 0.52 → 0, because v⁴ shrinks
    // fast and the subtracted step grows as the level falls.
    return std::max (v - (1.2f - v * v * v * v) * 0.6f, 0.0f);
}

float LEDView::alphaForLevel (float level)
{
    const auto alpha = level * 0.6f + 0.4f;
    // Level 0 gives 0.4 (a dim lamp), level 1 gives 1.0, and a NaN level falls back to 0.4.
    return std::isfinite (alpha) ? juce::jlimit (0.0f, 1.0f, alpha) : 0.4f;
}

bool LEDView::updateLevels()
{
    if (source == nullptr)
        return false;

    // Bounds both `levels[i]` and `source[i]`, so neither is read past min(`count`,
    // `levels.size()`).
    const auto lamps = std::min (count, static_cast<int> (levels.size()));
    bool changed = false;

    for (int i = 0; i < lamps; ++i)
    {
        auto& level = levels[static_cast<size_t> (i)];
        auto& value = source[i];
        const auto current = value.load (std::memory_order_relaxed);

        if (! pulseMode)
        {
            // In steady mode the value is shown unlimited except for non-finite values, and
            // `alphaForLevel` clamps anything above 1.
            const auto shown = std::isfinite (current) ? current : 0.0f;

            if (level != shown)
            {
                level = shown;
                changed = true;
            }

            continue;
        }

        // A lamp at rest with no new value is left alone and does not count as a change.
        if (! (level > 0.0f || current > 0.0f))
            continue;

        if (current > 0.0f)
        {
            level = limitedLevel (current);
            // Consumes the pulse so the same value is not taken again on the next tick.
            value.store (0.0f, std::memory_order_relaxed);
        }
        else
        {
            level = decayedLevel (level);
        }

        changed = true;
    }

    return changed;
}

void LEDView::paint (juce::Graphics& g)
{
    if (count <= 0)
        return;

    const auto width = static_cast<float> (getWidth());
    // Each lamp gets an equal slice of the height. Its diameter is the smaller of 60 % of the
    // width and the slice, so lamps never overlap.
    const auto cell = static_cast<float> (getHeight()) / static_cast<float> (count);
    const auto diameter = std::min (width * 0.6f, cell);
    const auto lamps = std::min (count, static_cast<int> (levels.size()));

    for (int i = 0; i < lamps; ++i)
    {
        g.setColour (accentColour.withAlpha (alphaForLevel (levels[static_cast<size_t> (i)])));
        g.fillEllipse ((width - diameter) / 2.0f, static_cast<float> (i) * cell + (cell - diameter) / 2.0f, diameter,
                       diameter);
    }
}
