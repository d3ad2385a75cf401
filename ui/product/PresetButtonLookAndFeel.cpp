#include "ui/product/PresetButtonLookAndFeel.h"

#include "ui/framework/UIMetrics.h"

namespace
{
juce::Colour darkened (juce::Colour c)
{
    const auto channel = [] (juce::uint8 v) { return static_cast<juce::uint8> (static_cast<float> (v) * 0.71428573f); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
} // namespace

PresetButtonLookAndFeel::PresetButtonLookAndFeel() = default;

PresetButtonLookAndFeel::~PresetButtonLookAndFeel() = default;

void PresetButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                    const juce::Colour& backgroundColour,
                                                    bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto fill = shouldDrawButtonAsDown ? button.findColour (juce::TextButton::buttonOnColourId) : backgroundColour;

    if (shouldDrawButtonAsHighlighted)
        fill = fill.brighter (0.08f); // 255 − (255 − c) × 0.9259259 per channel

    auto outline = button.findColour (juce::TextButton::textColourOnId);

    if (! button.isEnabled())
        outline = darkened (outline);

    const auto bounds = button.getLocalBounds().toFloat();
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
