/*
 * Keeps two cached paths for a table of curves and rebuilds them only when needed. `update`
 * compares the refill flag, mode, row count, position and second value with what was last drawn,
 * empties the affected paths and repaints. The paint helpers then refill any empty path through
 * `drawTableCurve`. Positions come from the engine's published atomics, or else from the bound
 * parameters, and are clamped into 0 … 1. A press and drag turn the point under the pointer into
 * values for both bindings, sharing one undo transaction from press to release.
 */
#include "ui/widgets/TableWindow.h"

#include "ui/framework/UIMetrics.h"

#include <algorithm>
#include <cmath>

TableWindow::TableWindow (uint64_t maximumLayers, bool startIn3D)
    : maxLayers (maximumLayers)
    , threeD (startIn3D)
{
}

TableWindow::~TableWindow() = default;

float TableWindow::mapPosition (float position) noexcept
{
    // NaN is tested first because `jlimit` compares against both limits, and every comparison with
    // NaN is false, so clamping alone would pass NaN through.
    return std::isnan (position) ? 0.0f : juce::jlimit (0.0f, 1.0f, position);
}

namespace
{
/** The engine's display value, or without an engine or before it published one (NaN) the
    parameter's own normalised value (what the engine publishes while nothing modulates it), mapped
    into 0 … 1; else `fallback`.
*/
float readPosition (const std::atomic<float>* display, const ParameterValueBinding& host, float fallback)
{
    if (display != nullptr)
        if (const auto published = display->load (std::memory_order_relaxed); ! std::isnan (published))
            return TableWindow::mapPosition (published);

    // With neither source, the last drawn value comes back, so `update` sees no change and keeps
    // its paths.
    return host.isBound() ? TableWindow::mapPosition (host.normalisedValue()) : fallback;
}
} // namespace

float TableWindow::currentPosition() const { return readPosition (positionValue, vertical, lastPosition); }

float TableWindow::currentSecondValue() const { return readPosition (secondValue, horizontal, lastSecondValue); }

uint64_t TableWindow::usableRows() const
{
    // The row count the table has now, even when the owner changed it without saying so.
    const auto now = rowCount != nullptr ? static_cast<uint64_t> (std::max (*rowCount, 1)) : rows;
    // Never more than `rows`, the count the paths were built for, and never fewer than 1. For
    // example, rows 8 with `*rowCount` shrunk to 5 gives 5, so `drawTableCurve` never reads past
    // the shrunk table before `update` catches up.
    return std::max<uint64_t> (1, std::min (rows, now));
}

void TableWindow::update()
{
    auto changed = false;
    // A row count below 1 counts as 1. Without a row count the stored `rows` stays, so only the
    // flag or the mode can trigger a rebuild.
    const auto newRows = rowCount != nullptr ? static_cast<uint64_t> (std::max (*rowCount, 1)) : rows;
    // `exchange` clears the owner's flag in the same step that reads it, so one refill causes one
    // rebuild.
    const auto refilled = tableChanged != nullptr && tableChanged->exchange (false);

    if (refilled || modeChanged || newRows != rows)
    {
        stackPath.clear();
        curvePath.clear();
        rows = newRows;
        // The stack never has more curves than rows: 3 rows with `maxLayers` 6 draws three curves.
        layers = std::min (rows, maxLayers);
        modeChanged = false;
        changed = true;
    }

    // Exact float comparison: any move of the position, however small, rebuilds the current curve
    // but leaves the stack alone.
    if (const auto position = currentPosition(); position != lastPosition)
    {
        curvePath.clear();
        lastPosition = position;
        changed = true;
    }

    if (const auto second = currentSecondValue(); second != lastSecondValue)
    {
        stackPath.clear();
        curvePath.clear();
        lastSecondValue = second;
        changed = true;
    }

    // Asked on every update and last, so a derived window's request is consumed even when
    // something else already caused a rebuild.
    if (takeRedrawRequest())
    {
        stackPath.clear();
        curvePath.clear();
        changed = true;
    }

    if (changed)
        repaint();
}

void TableWindow::setThreeD (bool shouldShowStack)
{
    threeD = shouldShowStack;

    // The owner's flag makes the next `update` treat the table as refilled; `modeChanged` covers a
    // window without that flag.
    if (tableChanged != nullptr)
        tableChanged->store (true);

    modeChanged = true;
}

void TableWindow::drawTableCurve (juce::Path& path, float position) const
{
    if (! hasTable() || columns == 0)
        return;

    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto available = usableRows();
    const auto lastRow = available - 1;
    // The position picks a fractional row. With 5 usable rows and position 0.6, x = 2.4, lower 2,
    // upper 3 and f 0.4, so each point is 0.6 × row 2 + 0.4 × row 3.
    const auto x = static_cast<float> (lastRow) * mapPosition (position);
    const auto lower = std::min (static_cast<uint64_t> (std::floor (x)), lastRow);
    const auto upper = std::min (static_cast<uint64_t> (std::ceil (x)), lastRow);
    const auto f = x - static_cast<float> (lower);
    // A single row sits in the middle. Otherwise depth falls from 1 at the first row to 0 at the
    // last (0.4 in the example above).
    const auto depth = available == 1 ? 0.5f : 1.0f - x / static_cast<float> (lastRow);
    const auto stacked = static_cast<float> (std::max<uint64_t> (layers, 1));
    // In 3D with n layers, the baseline runs from (n+1)/(n+2) of the height at the first row to
    // 1/(n+2) at the last, and the amplitude shrinks with n. For n = 4 that gives baselines 5/6 …
    // 1/6 and amplitude 0.095.
    const auto base = threeD ? (stacked * depth + 1.0f) / (stacked + 2.0f) : 0.5f;
    const auto amplitude = threeD ? 0.38f / stacked : 0.45f;
    const auto* lowerRow = table + lower * columns;
    const auto* upperRow = table + upper * columns;

    for (uint64_t k = 0; k < columns; ++k)
    {
        // Non-finite samples become 0, so one bad value cannot break the path.
        auto v = (1.0f - f) * lowerRow[k] + f * upperRow[k];
        if (! std::isfinite (v))
            v = 0.0f;

        // x runs from 0 to (columns − 1)/columns of the width, so the last point stops one column
        // short of the right edge.
        const juce::Point<float> point (static_cast<float> (k) / static_cast<float> (columns) * width,
                                        (base - v * amplitude) * height);

        // Each call starts a new subpath, so repeated calls into `stackPath` give separate curves.
        if (k == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }
}

void TableWindow::paintStack (juce::Graphics& g)
{
    if (! threeD)
        return;

    if (stackPath.isEmpty())
    {
        const auto count = std::max<uint64_t> (layers, 1);

        // Positions i/(count − 1) spread the curves evenly from the first row to the last; a
        // single layer draws row 0.
        for (uint64_t i = 0; i < count; ++i)
            drawTableCurve (stackPath, count == 1 ? 0.0f : static_cast<float> (i) / static_cast<float> (count - 1));
    }

    g.setColour (accentColour);
    g.strokePath (stackPath, juce::PathStrokeType (getScaledLineThickness(), juce::PathStrokeType::mitered,
                                                   juce::PathStrokeType::butt));
}

void TableWindow::paintCurveAndBorder (juce::Graphics& g)
{
    const auto line = getScaledLineThickness();

    // `lastPosition` is what `update` stored, so the curve shows the position that caused this
    // repaint.
    if (curvePath.isEmpty())
        drawTableCurve (curvePath, lastPosition);

    g.setColour (juce::Colours::white);
    g.strokePath (curvePath,
                  juce::PathStrokeType (line * 1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.drawRect (getLocalBounds().toFloat(), line * 0.5f);
}

void TableWindow::resized()
{
    // Every point depends on the size, so both caches are emptied and rebuilt at the next paint.
    stackPath.clear();
    curvePath.clear();
}

void TableWindow::ownMouseDown (const juce::MouseEvent& e)
{
    // Closing open gestures and resetting the transaction before the first write makes each press
    // its own undo step.
    vertical.endGesture();
    horizontal.endGesture();
    dragTransaction = {};
    dragTo (e.position);
}

void TableWindow::ownMouseDrag (const juce::MouseEvent& e) { dragTo (e.position); }

void TableWindow::ownMouseUp (const juce::MouseEvent&)
{
    vertical.endGesture();
    horizontal.endGesture();
}

void TableWindow::dragTo (juce::Point<float> position)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    // A zero size would divide by zero below.
    if (width <= 0.0f || height <= 0.0f)
        return;

    auto write = [this] (ParameterValueBinding& target, float value)
    {
        // The gesture opens on the first write of a press; later drag writes only set.
        if (! target.isInGesture())
            target.beginGesture (&dragTransaction);

        target.set (value);
    };

    // For example, with width 200, x = 50 gives 50 × 200 / 200 − 100 = −50 for the second
    // parameter.
    write (vertical, (1.0f - position.y / height) * 100.0f);
    write (horizontal, position.x * 200.0f / width - 100.0f);
}
