#pragma once

#include "ui/framework/IgnoresRightButton.h"
#include "ui/framework/UIView.h"

class SampleCursorDelegate;

/** One draggable cursor of the sample view: a box bracketed by an outline on three sides and
    filled with a gradient that fades away from its position. Kind 0 starts at its position (the
    box lies to the right), kind 1 ends there. Its colour is the view's accent colour, a light one
    while dragged. A left-button drag moves it across its parent and reports each move.
*/
class SampleCursor : public IgnoresRightButton<UIView>
{
public:
    SampleCursor (int cursorKind, int cursorIndex, juce::Colour colour, SampleCursorDelegate* delegate);
    ~SampleCursor() override;

    void ownMouseDown (const juce::MouseEvent& e) override;
    void ownMouseDrag (const juce::MouseEvent& e) override;
    void ownMouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    int kind;
    float position = 0.0f;
    int index;
    bool dragging = false;
    SampleCursorDelegate* cursorDelegate;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleCursor)
};
