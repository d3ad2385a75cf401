/*
 * Draws the one or two bars of a PeakMeterView. takeValues, called from the container's refresh,
 * copies the engine's atomics into lastValues and reports whether anything changed. paint then
 * draws only those copies, so the atomics are read once per tick rather than on every paint.
 * getStyle gathers the public flags for the shared geometry functions.
 */
#include "ui/framework/PeakMeterView.h"

#include "ui/framework/UIMetrics.h"

#include <algorithm>

PeakMeterView::PeakMeterView()
{
    // The meter only displays: clicks pass through it and it is kept out of accessibility.
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
}

PeakMeterView::~PeakMeterView() = default;

PeakMeterGeometry::Style PeakMeterView::getStyle() const
{
    PeakMeterGeometry::Style style;
    style.twoBars = twoBars;
    style.narrow = narrow;
    style.bipolar = bipolar;
    style.decibelScale = decibelScale;
    style.fromBottom = fromBottom;
    return style;
}

bool PeakMeterView::takeValues()
{
    bool changed = false;

    // A switch between one and two bars counts as a change even when the values stayed, so the new
    // layout gets painted.
    if (twoBars != lastTwoBars)
    {
        lastTwoBars = twoBars;
        changed = true;
    }

    // Without values, only the bar-count change can ask for a repaint.
    if (values == nullptr || valueCount <= 0)
        return changed;

    const int bars = twoBars ? 2 : 1;
    for (int i = 0; i < bars; ++i)
    {
        // The index is capped at valueCount − 1, so with one value and two bars both bars read
        // index 0.
        const float value = values[std::min (i, valueCount - 1)].load (std::memory_order_relaxed);
        auto& last = lastValues[static_cast<size_t> (i)];

        // A NaN never equals itself, so it counts as a change, as the engine's comparison does.
        if (! (value == last))
        {
            last = value;
            changed = true;
        }
    }

    return changed;
}

void PeakMeterView::paint (juce::Graphics& g)
{
    const int bars = twoBars ? 2 : 1;
    for (int i = 0; i < bars; ++i)
        drawBar (g, i);
}

void PeakMeterView::drawBar (juce::Graphics& g, int index) const
{
    const auto style = getStyle();
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const float line = getScaledLineThickness();

    // The whole track is filled in a faint tint first, so even an empty bar shows its place.
    g.setColour (accentColour.withAlpha (static_cast<juce::uint8> (0x26)));
    g.fillRect (PeakMeterGeometry::track (index, width, height, line, style));

    // A meter without display values draws only its track.
    if (values == nullptr)
        return;

    // An inactive meter still draws its bar, only fainter.
    g.setColour (inactive ? accentColour.withAlpha (static_cast<juce::uint8> (0x66)) : accentColour);
    g.fillRect (PeakMeterGeometry::bar (index, width, height, line, lastValues[static_cast<size_t> (index)], style));
}
