/*
 * Draws the flat look shared by text buttons, toggle buttons and labels. Fill and outline colours
 * are read from the button being drawn. The two colour helpers work channel by channel and keep
 * alpha unchanged.
 */
#include "ui/product/PresetButtonLookAndFeel.h"

#include "ui/framework/UIMetrics.h"

#include <algorithm>

PresetButtonLookAndFeel::PresetButtonLookAndFeel() = default;

PresetButtonLookAndFeel::~PresetButtonLookAndFeel() = default;

// Worked number: a channel of 100 becomes 255 − 155 × 0.9259259 = 111.48, truncated to 111. A
// channel of 255 stays 255.
juce::Colour PresetButtonLookAndFeel::lightened (juce::Colour c)
{
    const auto channel = [] (juce::uint8 v)
    { return static_cast<juce::uint8> (255.0f - (255.0f - static_cast<float> (v)) * 0.9259259f); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

// Worked number: a channel of 255 becomes 182.14, truncated to 182.
juce::Colour PresetButtonLookAndFeel::dimmed (juce::Colour c)
{
    const auto channel = [] (juce::uint8 v) { return static_cast<juce::uint8> (static_cast<float> (v) * 0.71428573f); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

void PresetButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The colour JUCE passes in follows the toggle state; the fill follows only the press.
    auto fill = button.findColour (juce::TextButton::buttonColourId);

    // A press wins over hover; the hover brightening is used only while the button is not down.
    if (shouldDrawButtonAsDown)
        fill = button.findColour (juce::TextButton::buttonOnColourId);
    else if (shouldDrawButtonAsHighlighted)
        fill = lightened (fill);

    auto outline = button.findColour (juce::TextButton::textColourOnId);

    if (! button.isEnabled())
        outline = dimmed (outline);

    const auto bounds = button.getLocalBounds().toFloat();
    // The height is divided by 4 as an integer before the conversion, so a 30-pixel button gets
    // 7-pixel corners.
    const auto corner = static_cast<float> (button.getHeight() / 4);
    g.setColour (fill);
    g.fillRoundedRectangle (bounds, corner);
    g.setColour (outline);
    g.drawRoundedRectangle (bounds, corner, 2.0f);
}

juce::Font PresetButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return getUIFont (0.7f * static_cast<float> (buttonHeight));
}

void PresetButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                bool shouldDrawButtonAsHighlighted, bool)
{
    auto fill = button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                           : juce::TextButton::buttonColourId);

    if (shouldDrawButtonAsHighlighted)
        fill = lightened (fill);

    // The pill is inset 2 pixels at each side and 1 at top and bottom. It is clamped at zero size,
    // and a corner of half the height rounds its ends fully.
    const auto w = std::max (button.getWidth() - 4, 0);
    const auto h = std::max (button.getHeight() - 2, 0);
    const juce::Rectangle<int> area { 2, 1, w, h };
    const auto corner = static_cast<float> (h / 2);

    g.setColour (fill);
    g.fillRoundedRectangle (area.toFloat(), corner);

    const auto outline = button.findColour (juce::TextButton::textColourOffId);

    // The preset browser sets this colour to fully transparent for unmarked categories, so those
    // get no outline.
    if (outline != juce::Colour (0x00000000))
    {
        g.setColour (outline);
        g.drawRoundedRectangle (area.toFloat(), corner, 0.04f * static_cast<float> (h));
    }

    auto font = getScaledFont();

    // The scaled font is only shrunk, never grown: at most 0.6 of the pill's height. The text may
    // wrap onto two lines.
    if (font.getHeight() > 0.6f * static_cast<float> (h))
        font.setHeight (juce::jlimit (0.1f, 10000.0f, 0.6f * static_cast<float> (h)));

    g.setFont (font);
    g.setColour (juce::Colour (0xffffffff));
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 2);
}

juce::Font PresetButtonLookAndFeel::getLabelFont (juce::Label& label)
{
    return getUIFont (0.8f * static_cast<float> (label.getHeight()));
}
