/*
 * Draws one on-screen key as a rounded bar whose colour shows hover, a click and a second source's
 * press, and reports clicks and releases to the delegate by note number.
 */
#include "ui/framework/KeyboardKey.h"

namespace
{
const juce::Colour blackKeyColour { 0xff000000 };
const juce::Colour whiteKeyColour { 0xffeee2df };
const juce::Colour pressedColour { 0xff00b8f8 };
const juce::Colour secondSourceColour { 0xffffa600 };
} // namespace

KeyboardKey::KeyboardKey (int noteNumber, KeyboardKeyDelegate* keyDelegate)
    : delegate (keyDelegate)
    , note (noteNumber)
    , isBlack (isBlackNote (noteNumber))
{
}

KeyboardKey::~KeyboardKey() = default;

bool KeyboardKey::isBlackNote (int noteNumber) noexcept
{
    // Adding 12 brings negative notes into 0..11: -1 gives 11, a white key.
    switch (((noteNumber % 12) + 12) % 12)
    {
        case 1:
        case 3:
        case 6:
        case 8:
        case 10:
            return true;
        default:
            return false;
    }
}

juce::Colour KeyboardKey::getFillColour() const
{
    // Hover brightens black keys and the own colour but darkens white keys; a second source's
    // press, and then a press, override the result.
    auto colour = useOwnColour ? ownColour : (isBlack ? blackKeyColour : whiteKeyColour);

    // brighter (a) and darker (a) scale by 1 / (1 + a): 0.8333333 for 0.2, 0.71428573 for 0.4.
    if (hover)
    {
        if (useOwnColour)
            colour = colour.brighter (0.2f);
        else if (isBlack)
            colour = colour.brighter (0.4f);
        else
            colour = colour.darker (0.4f);
    }

    if (pressedBySecondSource.load (std::memory_order_relaxed))
        return secondSourceColour;

    if (pressed.load (std::memory_order_relaxed))
        return useOwnColour ? colour.darker (0.35f) : pressedColour; // × 0.7407407

    return colour;
}

void KeyboardKey::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.setColour (getFillColour());
    // Inset by 5% of the width at each side and at the bottom, with a 10% corner radius: a
    // 20-pixel key spans x 1 to 19 with radius 2.
    g.fillRoundedRectangle (0.05f * w, 0.0f, w - 0.1f * w, h - 0.05f * w, 0.1f * w);
}

void KeyboardKey::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();

    // A key without a delegate still shows its press.
    if (delegate != nullptr)
        delegate->keyPressed (note);
}

void KeyboardKey::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();

    if (delegate != nullptr)
        delegate->keyReleased (note);
}

void KeyboardKey::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void KeyboardKey::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}
