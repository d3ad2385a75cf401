/*
 * Runs a two-axis pad. A drag turns pixel positions into 0..1 coordinates, stores them in the x
 * and y atomics and writes both parameters through the owner's bindings. A press opens one gesture
 * per axis, both sharing one transaction. Release closes them, writing the home position first
 * unless the pad is held. Host changes land in the atomics from elsewhere and set needsRepaint,
 * which refresh consumes on the message thread. Painting reads the atomics and draws shading,
 * crosshair and handle as the display flags select.
 */
#include "ui/framework/XYControlView.h"

#include "ui/framework/UIMetrics.h"
#include "ui/framework/XYPadGeometry.h"

namespace
{
const juce::Colour white { 0xffffffff };

// Clamped because positions stored from host values are not clamped and may fall outside 0..1.
juce::Colour withClampedAlpha (juce::Colour colour, float alpha)
{
    return colour.withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}
} // namespace

XYControlView::XYControlView() = default;

// The owner's bindings end a gesture still open when they go.
XYControlView::~XYControlView() = default;

void XYControlView::refresh()
{
    // Reading and clearing happen in one step, so a flag set by another thread just after this is
    // kept for the next tick. The acquire pairs with the release stores.
    if (needsRepaint.exchange (false, std::memory_order_acquire))
        repaint();
}

float XYControlView::normalise (float value, const XYAxisInfo& axis) const
{
    return XYPadGeometry::normalise (value, axis.minValue, axis.maxValue);
}

void XYControlView::setParameterFromNormalised (float v, ParameterValueBinding* axisValue, const XYAxisInfo& axis)
{
    // For an axis of -24..24, v = 0.25 gives -24 + 48 × 0.25 = -12.
    writeValue (axisValue, XYPadGeometry::valueFromNormalised (v, axis.minValue, axis.maxValue));
}

void XYControlView::writeValue (ParameterValueBinding* axisValue, float value)
{
    if (axisValue != nullptr)
        axisValue->set (value);
}

void XYControlView::syncFromParameters()
{
    // A missing or unbound binding leaves that axis's position as it was.
    if (xValue != nullptr && xValue->isBound())
        x.store (xValue->positionInRange(), std::memory_order_relaxed);

    if (yValue != nullptr && yValue->isBound())
        y.store (yValue->positionInRange(), std::memory_order_relaxed);
}

void XYControlView::setHeld (bool shouldBeHeld)
{
    // Setting held to true changes nothing else; the pad stays where it is.
    held = shouldBeHeld;

    if (! held)
    {
        x.store (homeX, std::memory_order_relaxed);
        y.store (homeY, std::memory_order_relaxed);

        // Going home is one action: outside a drag both axes are written as one undo step.
        if (dragging)
        {
            // Mid-drag the drag's gestures are already open, so this write joins them, and the
            // mouse-up closes them.
            writePosition (homeX, homeY);
        }
        else
        {
            beginGestures();
            writePosition (homeX, homeY);
            endGestures();
        }
    }
}

void XYControlView::writePosition (float newX, float newY)
{
    setParameterFromNormalised (newX, xValue, xAxis);
    setParameterFromNormalised (newY, yValue, yAxis);
}

void XYControlView::beginGestures()
{
    // Any gestures still open are closed first, so a new begin never nests inside an old one.
    endGestures();
    // A fresh transaction makes these writes a new undo step.
    dragTransaction = {};

    for (auto* axisValue : { xValue, yValue })
        if (axisValue != nullptr)
            axisValue->beginGesture (&dragTransaction);
}

void XYControlView::endGestures()
{
    for (auto* axisValue : { xValue, yValue })
        if (axisValue != nullptr)
            axisValue->endGesture();
}

void XYControlView::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    needsRepaint.store (true, std::memory_order_release);
}

void XYControlView::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    needsRepaint.store (true, std::memory_order_release);
}

void XYControlView::ownMouseDown (const juce::MouseEvent& e)
{
    // One host gesture per axis for the whole drag; the first changing write of either opens the
    // drag's undo transaction, which the other axis and the return home join.
    beginGestures();
    // Set before dragTo, which ignores events while not dragging.
    dragging = true;
    dragTo (e);
}

void XYControlView::ownMouseDrag (const juce::MouseEvent& e) { dragTo (e); }

void XYControlView::dragTo (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // On a 200 × 100 pad, pixel (50, 25) gives (0.25, 0.75), because y counts up from the bottom.
    const auto position = XYPadGeometry::positionAt (e.getPosition().x, e.getPosition().y,
                                                     static_cast<float> (getWidth()), static_cast<float> (getHeight()));
    x.store (position.x, std::memory_order_relaxed);
    y.store (position.y, std::memory_order_relaxed);
    writePosition (position.x, position.y);
    // Repaints directly, since mouse handling already runs on the message thread.
    repaint();
}

void XYControlView::ownMouseUp (const juce::MouseEvent&)
{
    // A held pad stays where it was released; only the gestures end.
    if (held)
    {
        dragging = false;
        endGestures();
        return;
    }

    // The home write comes before endGestures, so it falls in the same undo step as the drag.
    x.store (homeX, std::memory_order_relaxed);
    y.store (homeY, std::memory_order_relaxed);
    writePosition (homeX, homeY);
    repaint();
    dragging = false;
    endGestures();
}

void XYControlView::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    // k scales line widths and handle size together.
    const float k = getScaledLineThickness();
    const float px = x.load (std::memory_order_relaxed);
    const float py = y.load (std::memory_order_relaxed);

    // With handleOnlyWhileDragging set, an idle pad shows only its border.
    if (! handleOnlyWhileDragging || dragging)
    {
        if (valueShading)
        {
            // The accent alpha follows x and a white wash over it follows y: at px = 0.5 the
            // accent alpha is 0.35.
            g.setColour (withClampedAlpha (accentColour, 0.7f * px));
            g.fillRect (getLocalBounds());
            g.setColour (withClampedAlpha (white, 0.7f * py));
            g.fillRect (getLocalBounds());
        }

        if (showHandle)
        {
            // At k = 1 the handle is 12 px, or 14 when hovered. The inner accent disc is 0.9 of
            // that, leaving a white ring.
            const float size = k * (hovered ? 14.0f : 12.0f);
            const auto centre = XYPadGeometry::handleCentre (px, py, width, height, size);

            if (! valueShading)
            {
                // The crosshair is drawn only without shading, at alpha 76/255, about 0.3.
                g.setColour (white.withAlpha (static_cast<juce::uint8> (76)));
                g.fillRect (centre.x - 0.5f * k, 0.0f, k, height);
                g.fillRect (0.0f, centre.y - 0.5f * k, width, k);
            }

            g.setColour (white);
            g.fillEllipse (juce::Rectangle<float> (size, size).withCentre (centre));
            g.setColour (accentColour);
            g.fillEllipse (juce::Rectangle<float> (0.9f * size, 0.9f * size).withCentre (centre));
        }
    }

    g.setColour (white);
    // The border is half a line thick.
    g.drawRect (getLocalBounds().toFloat(), 0.5f * k);
}
