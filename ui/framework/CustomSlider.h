#pragma once

#include "ui/framework/IgnoresRightButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The slider of the slider and knob containers and of the wheels. The right mouse button belongs
    to the container (it opens the control editor), so a right-button press, drag, release or
    double-click never reaches `juce::Slider`: without that, a right-button drag would replay the
    drag state that the previous left press left behind and move the value outside any change
    gesture.

    A fine drag (left button with Ctrl) moves the value in proportion to the distance the mouse has
    gone since the press, `fineDragScale` times as far as a plain knob drag needs for the whole
    range, whatever the speed: JUCE's own Ctrl mode follows the mouse's speed and drops moves of a
    pixel or two, so the careful slow drag did nothing. The press itself never moves the value (a
    fader does not jump to the mouse). Where the drag leaves off between two of the steps of a
    stepped or curved range is kept, and the next fine drag from that value starts there: short
    fine drags add up until they are worth a step.

    It also tells its binding whether the press under way repeats the one before (the second press
    of a double-click), so that a fader's jump on the first press and the reset of the double-click
    are one change.
*/
class CustomSlider : public IgnoresRightButton<juce::Slider>
{
public:
    CustomSlider();

    /** How many times the pixels of a plain knob drag over the whole range a fine drag takes. */
    static constexpr double fineDragScale = 40.0;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** Whether the press (or double-click) under way follows an earlier click as one double-click. */
    bool continuesEarlierClick() const noexcept { return repeatedClick; }

protected:
    void ownMouseDown (const juce::MouseEvent& e) override;
    void ownMouseDrag (const juce::MouseEvent& e) override;
    void ownMouseUp (const juce::MouseEvent& e) override;
    void ownMouseDoubleClick (const juce::MouseEvent& e) override;

private:
    struct ExactPosition
    {
        double proportion = 0.0;
        double value = 0.0;
    };

    struct FineDrag
    {
        juce::Point<float> start;
        double startProportion = 0.0;
    };

    /** The pixels the mouse went along the slider's direction of increase, or nothing for a style
        that has no such direction.
    */
    std::optional<double> distanceAlongSlider (juce::Point<float> offset) const;

    std::optional<FineDrag> fineDrag;
    std::optional<ExactPosition> fineDragEnd;
    bool repeatedClick = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomSlider)
};
