#pragma once

#include "ui/framework/UIView.h"
#include "ui/widgets/SampleCursor.h"
#include "ui/widgets/SampleCursorDelegate.h"

#include <memory>
#include <vector>

class SampleControlViewDelegate;

/** The sample view's top layer: three cursors (0 red, starting at its position; 1 yellow, ending at
    its position; 2 orange, starting at its position), the loop region between cursors 2 and 1
    shaded as a trapezoid whose top edge narrows with `regionSlope`, and while zooming the anchor
    line. Only its cursors take clicks; their moves go to the control delegate.
*/
class SampleControlView : public UIView, public SampleCursorDelegate
{
public:
    explicit SampleControlView (SampleControlViewDelegate* delegate);
    ~SampleControlView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void cursorMoved (int index, float position) override;
    void cursorDragStarted (int index) override;
    void cursorDragEnded (int index) override;

    SampleControlViewDelegate* controlDelegate;
    float anchor = 0.0f;
    bool showAnchor = false;
    int cursorCount = 3;
    std::vector<std::unique_ptr<SampleCursor>> cursors;
    float cursorWidthFactor = 7.0f;
    bool showRegion = false;
    float regionSlope = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleControlView)
};
