#include "ui/framework/CustomSlider.h"

void CustomSlider::mouseDown (const juce::MouseEvent& e)
{
    ignoringPress = e.mods.isRightButtonDown();

    if (! ignoringPress)
        juce::Slider::mouseDown (e);
}

void CustomSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! ignoringPress)
        juce::Slider::mouseDrag (e);
}

void CustomSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! ignoringPress)
        juce::Slider::mouseUp (e);

    ignoringPress = false;
}

void CustomSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! ignoringPress && ! e.mods.isRightButtonDown())
        juce::Slider::mouseDoubleClick (e);
}
