#pragma once

#include "ui/framework/UIView.h"

/** Shows one content component stretched to `zoomFactor` view widths (1 … `maxZoom`) with its
    left edge at `zoomOffset` view widths (0 or less), so that the content always covers the view.
    A left-button drag zooms (down zooms in, up out, each step by 1 + 3 × the distance in view
    heights) about the content point under the pointer, and pans with the horizontal movement. The
    pointer is hidden while dragging and comes back at the height where the drag began.
*/
class ZoomAndPanView : public UIView
{
public:
    explicit ZoomAndPanView (juce::Component* zoomedContent = nullptr);
    ~ZoomAndPanView() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    virtual void zoomStarted() {}
    virtual void zoomEnded() {}

    /** The part of the content now visible (fractions of its width) and the content position under
        the pointer.
    */
    virtual void visibleRangeChanged (float start, float end, float anchor) { juce::ignoreUnused (start, end, anchor); }

    /** Applies the pointer's movement since the last step to the zoom and offset, places the
        content and reports the visible range.
    */
    void applyZoomAndPan();

    /** Where the pointer goes when a drag ends at `screenPosition`: the same horizontal place, at
        the height of the press. Both in the desktop's logical coordinates, which is what JUCE
        reports and what it takes, whatever the global scale.
    */
    juce::Point<int> getPointerReturnPosition (juce::Point<float> screenPosition) const;

    float maxZoom = 10.0f;
    float zoomSensitivity = 3.0f;
    juce::Component* content;
    float dragStartX = 0.0f;
    float dragStartY = 0.0f;
    float dragCurrentX = 0.0f;
    float dragCurrentY = 0.0f;
    float zoomOffset = 0.0f;
    float zoomOffsetY = 0.0f;
    float zoomFactor = 1.0f;
    float zoomFactorY = 1.0f;
    juce::Point<float> savedPointer;

private:
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoomAndPanView)
};
