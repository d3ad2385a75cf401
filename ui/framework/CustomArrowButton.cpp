/*
 * Draws the arrow from a unit triangle that is built once and turned by the direction, then scaled
 * into the button on each paint, with a shadow that gets smaller while the button is pressed.
 */
#include "ui/framework/CustomArrowButton.h"

namespace
{
constexpr juce::uint8 shadowAlpha = 76;
}

CustomArrowButton::CustomArrowButton (const juce::String& name, float direction, juce::Colour arrowColour)
    : IgnoresRightButton<juce::ArrowButton> (name, direction, arrowColour)
    , colour (arrowColour)
{
    // The triangle points right inside the unit square; turning it by twoPi * direction about the
    // centre (0.5, 0.5) with direction 0.5 makes it point left.
    arrowPath.addTriangle (0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f);
    arrowPath.applyTransform (
        juce::AffineTransform::rotation (juce::MathConstants<float>::twoPi * direction, 0.5f, 0.5f));
}

CustomArrowButton::~CustomArrowButton() = default;

juce::Path CustomArrowButton::getArrowShape (bool down) const
{
    const auto offset = down ? 1.0f : 0.0f;
    // The arrow is fitted into a square as wide as the button less 10 px, 5 px from the left and
    // centred vertically, and moved 1 px right and down while pressed: for a 30 × 40 button the
    // square is 20 px at (5, 10), or (6, 11) when pressed.
    const auto side = static_cast<float> (getWidth()) - 10.0f;
    auto shape = arrowPath;
    shape.applyTransform (shape.getTransformToScaleToFit (
        5.0f + offset, (static_cast<float> (getHeight()) - side) / 2.0f + offset, side, side, false));
    return shape;
}

void CustomArrowButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    const auto shape = getArrowShape (shouldDrawButtonAsDown);
    // The shadow radius is 2 px while pressed and 4 px otherwise.
    juce::DropShadow (juce::Colours::black.withAlpha (shadowAlpha), shouldDrawButtonAsDown ? 2 : 4, {})
        .drawForPath (g, shape);
    g.setColour (colour);
    g.fillPath (shape);
}
