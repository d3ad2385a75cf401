#include "ui/framework/CustomSlider.h"

double CustomSlider::proportionOfLengthToValue (double proportion)
{
    const auto value = juce::Slider::proportionOfLengthToValue (proportion);
    lastPosition = ExactPosition { proportion, value };
    return value;
}

double CustomSlider::valueToProportionOfLength (double value)
{
    if (lastPosition.has_value() && lastPosition->value == value)
        return lastPosition->proportion;

    return juce::Slider::valueToProportionOfLength (value);
}

void CustomSlider::mouseDown (const juce::MouseEvent& e)
{
    repeatedClick = e.getNumberOfClicks() > 1;
    IgnoresRightButton<juce::Slider>::mouseDown (e);
}

void CustomSlider::mouseUp (const juce::MouseEvent& e)
{
    IgnoresRightButton<juce::Slider>::mouseUp (e);

    // A double-click arrives after its second release.
    if (e.getNumberOfClicks() < 2)
        repeatedClick = false;
}

void CustomSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    IgnoresRightButton<juce::Slider>::mouseDoubleClick (e);
    repeatedClick = false;
}

void CustomSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    repeatedClick = false;
    IgnoresRightButton<juce::Slider>::mouseWheelMove (e, wheel);
}
