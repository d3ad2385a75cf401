/*
 * Draws buttons from the flags this look-and-feel holds. Text buttons get a pill in the accent
 * colour and black text, fitted into a band centred vertically. drawToggleButton picks a drawing
 * area with getToggleArea and fills or outlines a box, except for power and record toggles. It
 * then draws either text from getToggleText or, in icon mode, calls drawIcon, which handles the
 * power symbol, the record symbol or a named vector icon. Most colours pass through
 * applyInactiveAlpha.
 */
#include "ui/framework/ButtonLookAndFeel.h"

#include "ui/framework/NamedIcons.h"
#include "ui/framework/UIMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Each RGB channel times `factor`, truncated; alpha kept. */
juce::Colour scaled (juce::Colour c, float factor)
{
    // The result is truncated, e.g. a channel of 200 with factor 0.4 gives 80, and 255 gives 102.
    const auto channel = [factor] (juce::uint8 v)
    { return static_cast<juce::uint8> (static_cast<float> (v) * factor); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

void drawFitted (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height)
{
    // Uses at most two lines, centred in the given box.
    g.drawFittedText (text, x, y, width, height, juce::Justification::centred, 2, 0.0f);
}
} // namespace

ButtonLookAndFeel::ButtonLookAndFeel() = default;

ButtonLookAndFeel::~ButtonLookAndFeel() = default;

void ButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto colour = accentColour;

    if (shouldDrawButtonAsHighlighted)
        colour = colour.brighter (0.4f);

    // Checked after the highlight, so a pressed button is white even while it is hovered.
    if (shouldDrawButtonAsDown)
        colour = juce::Colour (0xffffffff);

    const auto height = static_cast<float> (button.getHeight());
    g.setColour (applyInactiveAlpha (colour));
    // A corner radius of half the height gives fully round ends.
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (button.getWidth()), height, height * 0.5f);
}

juce::Font ButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    auto font = getScaledFont();

    // largeText sets the height to 90% of the button height, e.g. 36 for a 40-pixel button.
    if (largeText)
        font.setHeight (0.9f * static_cast<float> (buttonHeight));

    return font;
}

void ButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    const auto height = static_cast<float> (button.getHeight());
    // The text band is the font height clamped to 10 to 80% of the button height. For a 40-pixel
    // button and a 22-pixel font, th = 22 and the band starts at y = 9. A 40-pixel font is clamped
    // to 32.
    const auto th = std::max (std::min (font.getHeight(), 0.8f * height), 0.1f * height);

    g.setFont (font);
    g.setColour (juce::Colour (0xff000000));
    drawFitted (g, button.getButtonText(), 0, static_cast<int> (height * 0.5f - th * 0.5f), button.getWidth(),
                static_cast<int> (th));
}

juce::Rectangle<float> ButtonLookAndFeel::getToggleArea (float width, float height) const
{
    // A plain toggle uses its whole bounds. Otherwise the area is a centred square on the shorter
    // side, scaled by 0.6 for power and 0.5 for record (0.3 when both are set). Example: 100 × 40
    // with powerIcon gives side 24 at (38, 8).
    if (! squareArea && ! powerIcon && ! recordIcon)
        return { 0.0f, 0.0f, width, height };

    auto side = std::min (height, width);

    if (powerIcon)
        side *= 0.6f;

    if (recordIcon)
        side *= 0.5f;

    return { (width - side) * 0.5f, (height - side) * 0.5f, side, side };
}

juce::String ButtonLookAndFeel::getToggleText (const juce::String& buttonText, bool isOn) const
{
    // The button's own text wins; onText or offText are used only when it is empty. A
    // maxCharacters of 0 or less means no cut.
    auto text = buttonText.isEmpty() ? (isOn ? onText : offText) : buttonText;

    if (maxCharacters > 0 && text.length() > maxCharacters)
        text = text.substring (0, maxCharacters);

    return text;
}

juce::Path ButtonLookAndFeel::createPowerSymbol (juce::Rectangle<float> area)
{
    const auto centre = area.getCentre();
    juce::Path path;
    path.startNewSubPath (centre);
    path.lineTo (centre.x, area.getY());
    // JUCE measures the angles clockwise from twelve o'clock in radians. Starting a new subpath
    // keeps the ring apart from the vertical stroke, which sits in the gap at the top.
    path.addCentredArc (centre.x, centre.y, area.getWidth() * 0.5f, area.getHeight() * 0.5f, 0.0f, 0.62831855f,
                        5.6548667f, true);
    return path;
}

void ButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto isOn = button.getToggleState();
    const auto width = static_cast<float> (button.getWidth());
    const auto height = static_cast<float> (button.getHeight());
    const auto area = getToggleArea (width, height);

    // With useCustomColours the fill follows the toggle state; otherwise every box uses the accent
    // colour.
    auto boxColour = useCustomColours ? (isOn ? onFillColour : offFillColour) : accentColour;
    g.setColour (applyInactiveAlpha (boxColour));

    // Power and record toggles draw no box at all.
    if (! powerIcon && ! recordIcon)
    {
        if (isOn)
        {
            g.fillRect (area);
            g.setColour (applyInactiveAlpha (useCustomColours ? onTextColour : juce::Colour (0xff000000)));
        }
        else
        {
            if (gradientWhenOff)
            {
                // The gradient runs from a darkened, mostly transparent version of offFillColour
                // at the top to offFillColour itself at the bottom.
                g.setGradientFill (juce::ColourGradient (scaled (offFillColour, 0.4f).withAlpha (juce::uint8 (0x33)),
                                                         0.0f, 0.0f, offFillColour, 0.0f, height, false));
                g.fillRect (area);
            }

            // The outline is drawn over any gradient.
            if (outlineWhenOff)
                g.drawRect (area, getScaledHalfLine());

            // Without custom colours the off text keeps the box colour, so it is drawn in the
            // accent colour.
            if (useCustomColours)
                g.setColour (applyInactiveAlpha (offTextColour));
        }
    }

    if (! iconMode)
    {
        auto font = getScaledFont();
        const auto th = std::max (std::min (font.getHeight(), 0.9f * height), 0.1f * height);
        // largeText overrides the height with 60% of the button height, but the text band still
        // uses th.
        font.setHeight (largeText ? 0.6f * height : th);
        g.setFont (font);
        drawFitted (g, getToggleText (button.getButtonText(), isOn), 0, static_cast<int> (height * 0.5f - th * 0.5f),
                    static_cast<int> (width), static_cast<int> (th));
        // Returns here, so text and icon are never drawn together.
        return;
    }

    drawIcon (g, button.getButtonText(), area, isOn);
}

void ButtonLookAndFeel::drawIcon (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area,
                                  bool isOn) const
{
    const auto k = getScaledLineThickness();

    if (powerIcon)
    {
        // The power symbol shows its own state: dimmed while off, whatever the rule groups say.
        g.setColour (isOn ? accentColour : accentColour.withAlpha (inactiveAlpha));
        g.strokePath (createPowerSymbol (area),
                      juce::PathStrokeType (1.5f * k, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }

    if (recordIcon)
    {
        g.setColour (juce::Colour (0xffeee2df));
        // The ring sits four line widths outside the area with a stroke three line widths wide.
        // Inside it, on shows a rounded square over the middle 60% and off shows a filled circle.
        g.drawEllipse (area.expanded (4.0f * k), 3.0f * k);
        g.setColour (juce::Colour (0xffff0000));

        if (isOn)
            g.fillRoundedRectangle (area.getX() + 0.2f * area.getWidth(), area.getY() + 0.2f * area.getHeight(),
                                    0.6f * area.getWidth(), 0.6f * area.getHeight(), 3.0f * k);
        else
            g.fillEllipse (area);

        return;
    }

    const auto icon = createNamedIcon (name, area.getWidth(), area.getHeight(), k);

    // When no icon exists for the name, the toggle draws no icon.
    if (! icon)
        return;

    g.setColour (applyInactiveAlpha (juce::Colour (0xffffffff)));
    g.fillPath (icon->fill);
    g.strokePath (icon->stroke, juce::PathStrokeType (k, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
