#pragma once

#include "ui/framework/IgnoresRightButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The slider of the slider and knob containers. The right mouse button belongs to the container
    (it opens the control editor), so a right-button press, drag, release or double-click never
    reaches `juce::Slider`: without that, a right-button drag would replay the drag state that the
    previous left press left behind and move the value outside any change gesture.
*/
class CustomSlider : public IgnoresRightButton<juce::Slider>
{
public:
    CustomSlider() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomSlider)
};
