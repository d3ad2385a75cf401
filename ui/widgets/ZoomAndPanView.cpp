/*
 * Turns a left-button drag into zoom and pan of one child component, with positions kept as
 * fractions of the view's size. mouseDown reads the current zoom back from the content's bounds.
 * Each mouseDrag moves the current point and calls applyZoomAndPan. mouseUp puts the pointer back.
 * The Y zoom and offset stay at 1 and 0.
 */
#include "ui/widgets/ZoomAndPanView.h"

#include <algorithm>

ZoomAndPanView::ZoomAndPanView (juce::Component* zoomedContent)
    : content (zoomedContent)
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

ZoomAndPanView::~ZoomAndPanView() = default;

void ZoomAndPanView::mouseDown (const juce::MouseEvent& e)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    // A zero-sized view would divide by zero below; dragging stays false, so the rest of the
    // gesture is ignored.
    if (! e.mods.isLeftButtonDown() || width <= 0.0f || height <= 0.0f)
        return;

    dragging = true;
    zoomStarted();
    setMouseCursor (juce::MouseCursor::NoCursor);
    savedPointer = e.getScreenPosition().toFloat();
    dragStartX = dragCurrentX = e.position.x / width;
    dragStartY = dragCurrentY = e.position.y / height;

    if (content != nullptr)
    {
        // Kept inside the limits also when the content was placed from outside.
        zoomFactor = juce::jlimit (1.0f, maxZoom, static_cast<float> (content->getWidth()) / width);
        // Content 300 wide in a 100-wide view gives zoom 3 and an offset within -2 … 0, so the
        // right edge never enters the view.
        zoomOffset = juce::jlimit (1.0f - zoomFactor, 0.0f, static_cast<float> (content->getX()) / width);
    }

    zoomOffsetY = 0.0f;
    zoomFactorY = 1.0f;
    applyZoomAndPan();
}

void ZoomAndPanView::mouseDrag (const juce::MouseEvent& e)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    if (! dragging || ! e.mods.isLeftButtonDown() || width <= 0.0f || height <= 0.0f)
        return;

    dragCurrentX = e.position.x / width;
    dragCurrentY = e.position.y / height;
    applyZoomAndPan();
}

void ZoomAndPanView::mouseUp (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    dragging = false;
    zoomEnded();

    // Only a pointer on a real screen is moved back.
    if (isShowing())
        juce::Desktop::setMousePosition (getPointerReturnPosition (e.getScreenPosition().toFloat()));

    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

juce::Point<int> ZoomAndPanView::getPointerReturnPosition (juce::Point<float> screenPosition) const
{
    return { juce::roundToInt (screenPosition.x), juce::roundToInt (savedPointer.y) };
}

void ZoomAndPanView::applyZoomAndPan()
{
    const auto e = zoomFactor;
    const auto a = zoomOffset;
    // From e 1, a 0, dragging y 0.5 → 0.6 at x 0.5: dz −0.3, z 1.3, r 0.5, o −0.15. This keeps
    // content point r under the pointer, which moves by dx.
    const auto dz = (dragStartY - dragCurrentY) * e * zoomSensitivity;
    const auto zd = std::min (e - 1.0f, std::max (e - maxZoom, dz));
    const auto z = e - zd;
    const auto r = (dragStartX - a) / e;
    const auto o = a + std::max (1.0f - z - a, std::min (-a, (dragCurrentX - dragStartX) + r * zd));

    // Later steps then apply only the movement since this one.
    dragStartX = dragCurrentX;
    dragStartY = dragCurrentY;
    zoomOffset = o;
    zoomOffsetY = 0.0f;
    zoomFactor = z;
    zoomFactorY = 1.0f;

    const auto width = static_cast<float> (getWidth());

    if (content != nullptr)
        content->setBounds (static_cast<int> (width * o), 0, static_cast<int> (width * z), getHeight());

    // With o −0.15 and z 1.3 the view shows content 0.115 … 0.885.
    visibleRangeChanged (-o / z, (1.0f - o) / z, r);
}
