/*
 * Draws a curve shaped by a bounded rational function of its amount, plus a faint second curve for
 * the engine's modulated amount and dots for display values. Through the owner's binding, a drag
 * projects the mouse movement onto the down-right diagonal and writes a new amount, and a
 * double-click writes the default. Unipolar curves map 0 … 1 to the full height; bipolar ones map
 * −1 … 1.
 */
#include "ui/widgets/SimpleCurveView.h"

#include "ui/framework/UIMetrics.h"

#include <algorithm>
#include <cmath>

SimpleCurveView::SimpleCurveView() = default;

SimpleCurveView::~SimpleCurveView() = default;

namespace
{
// At ±1 the formula divides zero by zero at one end.
float limitedAmount (float amount) { return std::isfinite (amount) ? juce::jlimit (-0.9999f, 0.9999f, amount) : 0.0f; }
} // namespace

float SimpleCurveView::shape (float input, float amount)
{
    const auto x = limitedAmount (amount);
    // Example: input 0.5 at amount 0.5 gives 0.5 × 0.5 / (1.5 − 0.5) = 0.25. Inputs 0 and 1 always
    // map to 0 and 1.
    return input * (1.0f - x) / (1.0f + x - 2.0f * x * std::abs (input));
}

float SimpleCurveView::inputForOutput (float output, float amount)
{
    const auto t = limitedAmount (amount);
    // Example: output 0.25 at amount 0.5 gives 1.5 × 0.25 / (0.25 + 0.5) = 0.5, which undoes the
    // `shape` example.
    return (t + 1.0f) * output / (std::abs (output) * 2.0f * t + (1.0f - t));
}

float SimpleCurveView::getCurrentValue() const { return canWrite() ? curve->plainValue() : defaultCurveValue; }

juce::Path SimpleCurveView::buildCurve (juce::Rectangle<float> area, float amount) const
{
    const auto isBipolar = bipolar.load();
    // In bipolar mode an output of −1 lands at (1 + 1) × 0.5 × height, the bottom edge, and +1
    // lands at the top.
    const auto k = isBipolar ? 0.5f : 1.0f;
    juce::Path path;
    path.startNewSubPath (area.getX(), area.getBottom());

    // 100 steps cover inputs from the start up to 0.99 of the width; the final `lineTo` closes the
    // curve at the top right corner.
    for (int i = 0; i < 100; ++i)
    {
        const auto g = static_cast<float> (i) / 100.0f;
        const auto input = isBipolar ? 2.0f * g - 1.0f : g;
        path.lineTo (area.getWidth() * g + area.getX(),
                     (1.0f - shape (input, amount)) * k * area.getHeight() + area.getY());
    }

    path.lineTo (area.getRight(), area.getY());
    return path;
}

float SimpleCurveView::getCurveThickness (bool emphasised) const
{
    return getScaledLineThickness() * (emphasised && hover ? 2.2f : 1.8f);
}

void SimpleCurveView::drawCurve (juce::Graphics& g, float amount, float alpha, bool emphasised) const
{
    // Inactive curves use a fixed faint alpha whatever the caller asks for.
    g.setColour (accentColour.withAlpha (inactive ? 0.1f : alpha));
    g.strokePath (buildCurve (getLocalBounds().toFloat(), amount),
                  juce::PathStrokeType (getCurveThickness (emphasised), juce::PathStrokeType::curved,
                                        juce::PathStrokeType::rounded));
}

bool SimpleCurveView::showsModulatedCurve() const
{
    return curveValue != nullptr && std::isfinite (modulatedValue) && modulatedValue != getCurrentValue();
}

std::vector<juce::Point<float>> SimpleCurveView::getMarkerCentres() const
{
    std::vector<juce::Point<float>> centres;

    if (markerValues == nullptr)
        return centres;

    const auto current = getCurrentValue();
    const auto isBipolar = bipolar.load();
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto end = markers.begin() + static_cast<long> (std::min (markerCount, maxMarkers));

    for (auto it = markers.begin(); it != end; ++it)
    {
        const auto o = *it;

        // Skips NaN and out-of-range values, since the comparisons fail for them, and skips values
        // already seen earlier in the list.
        if (! (o >= -1.0f && o <= 1.0f) || std::find (markers.begin(), it, o) != it)
            continue;

        // A dot sits where the current curve reaches the marker's value; bipolar coordinates are
        // then mapped from −1 … 1 to 0 … 1.
        auto u = inputForOutput (o, current);
        auto v = o;

        if (isBipolar)
        {
            v = o * 0.5f + 0.5f;
            u = u * 0.5f + 0.5f;
        }

        centres.push_back ({ width * u, (1.0f - v) * height });
    }

    return centres;
}

void SimpleCurveView::paint (juce::Graphics& g)
{
    drawCurve (g, getCurrentValue(), 0.5f, true);

    if (showsModulatedCurve())
        drawCurve (g, modulatedValue, 0.2f, false);

    g.setColour (inactive ? accentColour.withAlpha (static_cast<juce::uint8> (0x66)) : accentColour);
    const auto dot = getScaledLineThickness() * 5.0f;

    for (auto centre : getMarkerCentres())
        g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre (centre));

    g.setColour (inactive ? juce::Colour (0x66ffffff) : juce::Colour (0xffffffff));
    g.drawRect (getLocalBounds().toFloat(), getScaledLineThickness() * 0.5f);
}

void SimpleCurveView::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    needsRepaint = true;
}

void SimpleCurveView::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    needsRepaint = true;
}

float SimpleCurveView::dragValue (juce::Point<int> start, juce::Point<int> position, float startValue) const
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Half the diagonal is the distance that changes the amount by 1.
    const auto halfDiagonal = 0.5f * std::sqrt (static_cast<float> (w * w + h * h));

    // A view with no size leaves the value unchanged.
    if (halfDiagonal <= 0.0f)
        return startValue;

    const auto along = [] (juce::Point<int> p)
    { return static_cast<float> (p.y) * 0.7071f + static_cast<float> (p.x) * 0.7071f; };
    // Example: in a 200 × 200 view the half-diagonal is about 141.4, so a drag of 100 pixels to
    // the right adds 70.71 / 141.4 ≈ 0.5.
    return (along (position) - along (start)) / halfDiagonal + startValue;
}

void SimpleCurveView::ownMouseDown (const juce::MouseEvent& e)
{
    if (! canWrite())
        return;

    // Drags write only inside a gesture opened here.
    curve->beginGesture();
    dragStart = e.getPosition();
    dragStartValue = getCurrentValue();
}

void SimpleCurveView::ownMouseDrag (const juce::MouseEvent& e)
{
    if (! canWrite() || ! curve->isInGesture())
        return;

    curve->set (dragValue (dragStart, e.getPosition(), dragStartValue));
}

void SimpleCurveView::ownMouseUp (const juce::MouseEvent&)
{
    // The gesture is closed whenever a binding exists, even if it is not bound.
    if (curve != nullptr)
        curve->endGesture();
}

void SimpleCurveView::ownMouseDoubleClick (const juce::MouseEvent&)
{
    if (! canWrite())
        return;

    // Any open gesture is closed before the default is written.
    curve->endGesture();
    curve->set (defaultCurveValue);
}
