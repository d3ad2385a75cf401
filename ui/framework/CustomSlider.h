#pragma once

#include "ui/framework/IgnoresRightButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The slider of the slider and knob containers. The right mouse button belongs to the container
    (it opens the control editor), so a right-button press, drag, release or double-click never
    reaches `juce::Slider`: without that, a right-button drag would replay the drag state that the
    previous left press left behind and move the value outside any change gesture.

    A fine (Ctrl) drag moves by less than one of the steps a curved host range rounds its positions
    to; `juce::Slider` would round each move back to where it started. So the slider keeps the exact
    position it last turned into a value, and gives it back for that value: the moves add up until
    they are worth a step. It also tells its binding whether the press under way repeats the one
    before (the second press of a double-click), so that a fader's jump on the first press and the
    reset of the double-click are one change.
*/
class CustomSlider : public IgnoresRightButton<juce::Slider>
{
public:
    CustomSlider() = default;

    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** Whether the press (or double-click) under way follows an earlier click as one double-click. */
    bool continuesEarlierClick() const noexcept { return repeatedClick; }

private:
    struct ExactPosition
    {
        double proportion = 0.0;
        double value = 0.0;
    };

    std::optional<ExactPosition> lastPosition;
    bool repeatedClick = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomSlider)
};
