/*
 * Routes the slider's own mouse handlers. A left press with Ctrl on a style with a drag direction
 * starts a fine drag, which sets the value from the distance moved since the press; every other
 * press and drag goes to juce::Slider. Each fine drag records its exact proportion and the value
 * it produced, and a later fine drag that starts from that same value resumes from that
 * proportion.
 */
#include "ui/framework/CustomSlider.h"

CustomSlider::CustomSlider()
{
    // Ctrl starts this slider's own fine drag, never JUCE's speed-dependent mode.
    setVelocityModeParameters (1.0, 1, 0.0, false);
}

std::optional<double> CustomSlider::distanceAlongSlider (juce::Point<float> offset) const
{
    // Screen y grows downward, so vertical styles negate it and the two-way rotary adds right and
    // upward movement: an offset of (3, -5) gives 5 for vertical, 3 for horizontal and 8 for the
    // two-way style.
    switch (getSliderStyle())
    {
        case LinearVertical:
        case LinearBarVertical:
        case RotaryVerticalDrag:
            return -offset.y;
        case LinearHorizontal:
        case LinearBar:
        case RotaryHorizontalDrag:
            return offset.x;
        case RotaryHorizontalVerticalDrag:
            return offset.x - offset.y;
        case Rotary:
        case IncDecButtons:
        case TwoValueHorizontal:
        case TwoValueVertical:
        case ThreeValueHorizontal:
        case ThreeValueVertical:
            // Styles with no single drag direction give nothing, which turns the fine drag off.
            break;
    }

    return std::nullopt;
}

void CustomSlider::ownMouseDown (const juce::MouseEvent& e)
{
    repeatedClick = e.getNumberOfClicks() > 1;
    fineDrag.reset();

    // A zero offset only tests whether the style has a direction.
    const auto fine = e.mods.isLeftButtonDown() && e.mods.isCtrlDown() && ! e.mods.isAltDown() && isEnabled() &&
                      distanceAlongSlider ({}).has_value();

    if (! fine)
    {
        juce::Slider::mouseDown (e);
        return;
    }

    const auto value = getValue();
    // When the slider still holds the value the last fine drag left, that drag's exact proportion
    // is used, so progress between two steps is kept rather than snapped back to the step's own
    // proportion.
    const auto startProportion = fineDragEnd.has_value() && fineDragEnd->value == value
                                     ? fineDragEnd->proportion
                                     : valueToProportionOfLength (value);

    // JUCE opens the change gesture; without snapping to the mouse, its press keeps the value.
    const auto snaps = getSliderSnapsToMousePosition();
    setSliderSnapsToMousePosition (false);
    juce::Slider::mouseDown (e);
    setSliderSnapsToMousePosition (snaps);

    fineDrag = FineDrag { e.position, startProportion };
}

void CustomSlider::ownMouseDrag (const juce::MouseEvent& e)
{
    if (! fineDrag.has_value())
    {
        juce::Slider::mouseDrag (e);
        return;
    }

    const auto distance = distanceAlongSlider (e.position - fineDrag->start).value_or (0.0);
    // With a sensitivity of 250 px the whole range takes 40 × 250 = 10000 px, so 100 px moves the
    // proportion by 0.01.
    const auto pixelsForRange = fineDragScale * static_cast<double> (getMouseDragSensitivity());
    const auto proportion = juce::jlimit (0.0, 1.0, fineDrag->startProportion + distance / pixelsForRange);

    setValue (proportionOfLengthToValue (proportion), juce::sendNotificationSync);
    // getValue is read back after setValue because it returns the value as the slider stored it,
    // and that is what the next press compares against.
    fineDragEnd = ExactPosition { proportion, getValue() };
}

void CustomSlider::ownMouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    fineDrag.reset();

    // A double-click arrives after its second release.
    if (e.getNumberOfClicks() < 2)
        repeatedClick = false;
}

void CustomSlider::ownMouseDoubleClick (const juce::MouseEvent& e)
{
    juce::Slider::mouseDoubleClick (e);
    repeatedClick = false;
}

void CustomSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Cleared so that a wheel change never counts as part of a double-click.
    repeatedClick = false;
    juce::Slider::mouseWheelMove (e, wheel);
}
