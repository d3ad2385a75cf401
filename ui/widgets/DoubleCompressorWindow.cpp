/*
 * Draws a two-threshold compressor curve from "shown" copies of its inputs. refresh, run from the
 * owner's polling, copies the bound thresholds, the published level and the owner's slope, knee
 * and lowerOn fields into those copies, and repaints only if one of them changed. paint and
 * buildCurve read only the copies. A press or drag turns the vertical mouse position into a 0–1
 * fraction for the ThresholdDrag, which carries out the threshold edits.
 */
#include "ui/widgets/DoubleCompressorWindow.h"

#include "ui/widgets/CompressorCurveDrawing.h"

#include <cmath>
#include <type_traits>

namespace
{
/** Takes `current` into `shown` when it differs; values that are not finite are never taken. */
template <typename T>
void take (T current, T& shown, bool& changed)
{
    // NaN and infinities are dropped, so the last good value stays on screen.
    if constexpr (std::is_floating_point_v<T>)
        if (! std::isfinite (current))
            return;

    if (current != shown)
    {
        shown = current;
        changed = true;
    }
}
} // namespace

DoubleCompressorWindow::DoubleCompressorWindow() = default;

DoubleCompressorWindow::~DoubleCompressorWindow() = default;

juce::Path DoubleCompressorWindow::buildCurve (float width, float height) const
{
    // Thresholds and the knee width map −60…0 dB onto 0…1 of the window. With the lower threshold
    // off, b = 0 and a slope of 1 start the curve in the bottom-left corner.
    const auto a = (shownUpper + 60.0f) / 60.0f;
    const auto k = shownKnee / 60.0f;
    const auto sA = shownUpperSlope;
    const auto b = shownLowerOn ? (shownLower + 60.0f) / 60.0f : 0.0f;
    const auto sB = shownLowerOn ? shownLowerSlope : 1.0f;
    const auto W = width;
    const auto H = height;
    const auto midX = W * ((a - k) + (b + k)) / 2.0f;
    const auto midY = H * ((1.0f - (a - k)) + (1.0f - b - k)) / 2.0f;

    juce::Path curve;
    curve.startNewSubPath (0.0f, H - H * b * (1.0f - sB));
    curve.lineTo (W * (b - k), H * (k * sB + (1.0f - b)));
    // Knees that overlap meet at the midpoint between them.
    curve.quadraticTo (W * b, H * (1.0f - b), std::min (W * (b + k), midX), std::max (H * (1.0f - b - k), midY));
    curve.lineTo (std::max (W * (a - k), midX), std::min (H * (1.0f - (a - k)), midY));
    curve.quadraticTo (W * a, H * (1.0f - a), W * (a + k), H * ((1.0f - a) - k * sA));
    // Above the upper threshold, the output is a + (1 − a)·sA of the height. For example, an upper
    // threshold of −20 dB (a = 2/3) with slope 0.5 ends at y = H/6, an output of −10 dB for a 0 dB
    // input.
    curve.lineTo (W, H * (1.0f - a) * (1.0f - sA));
    return curve;
}

double DoubleCompressorWindow::levelFraction (float level)
{
    // This equals clamping (level + 60) / 60 to 0…1: −30 dB shades half the width, and 0 dB or
    // more shades all of it.
    return 1.0 - juce::jlimit (0.0, 1.0, 1.0 - (static_cast<double> (level) + 60.0) / 60.0);
}

void DoubleCompressorWindow::refresh()
{
    // changed gathers every take below, so repaint runs at most once per refresh.
    changed = false;

    if (thresholds.upper != nullptr)
        take (ThresholdDrag::plainValue (*thresholds.upper), shownUpper, changed);

    take (upperSlope, shownUpperSlope, changed);

    if (thresholds.lower != nullptr)
        take (ThresholdDrag::plainValue (*thresholds.lower), shownLower, changed);

    take (lowerSlope, shownLowerSlope, changed);

    if (levelSource != nullptr)
        take (levelSource->load (std::memory_order_relaxed), shownLevel, changed);

    take (knee, shownKnee, changed);
    take (lowerOn, shownLowerOn, changed);

    if (changed)
        repaint();
}

void DoubleCompressorWindow::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const juce::Colour white (0xffffffff);
    const auto lineColour = inactive ? white.withAlpha (0.4f) : white;

    drawReferenceDiagonal (g, width, height, lineColour);
    // With no flag pointer, or with the flag cleared, nothing is shaded.
    const auto level = showLevel != nullptr && *showLevel ? levelFraction (shownLevel) : 0.0;
    drawTransferCurve (g, buildCurve (width, height), width, height,
                       inactive ? accentColour.withAlpha (0.5f) : accentColour, lineColour,
                       accentColour.withAlpha (0.2f), level);
}

void DoubleCompressorWindow::ownMouseDown (const juce::MouseEvent& e)
{
    // A zero height would divide by zero.
    if (getHeight() <= 0)
        return;

    // The position is flipped so the bottom edge is 0 and the top is 1; both thresholds take part
    // in the drag.
    thresholds.begin (true, true, 1.0f - e.position.y / static_cast<float> (getHeight()));
}

void DoubleCompressorWindow::ownMouseDrag (const juce::MouseEvent& e)
{
    if (getHeight() <= 0)
        return;

    thresholds.dragTo (1.0f - e.position.y / static_cast<float> (getHeight()));
}

// Ends the drag that ownMouseDown began.
void DoubleCompressorWindow::ownMouseUp (const juce::MouseEvent&) { thresholds.end(); }
