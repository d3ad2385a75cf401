#include "ui/product/PresetButtonLookAndFeel.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

TEST (PresetButtonLookAndFeel, BackgroundFillAndOutline)
{
    struct Case
    {
        const char* what;
        bool highlighted, down, enabled;
        juce::Colour fill, outline;
    };

    const juce::Colour button { 0xff252525 }, on { 0xff1d1d1d }, text { 0xff00b8f8 };
    const Case cases[] = {
        { "normal", false, false, true, button, text },
        { "highlighted", true, false, true, juce::Colour (0xff353535), text }, // 255 − (255 − 0x25) × 0.9259259
        { "down", false, true, true, on, text },
        { "disabled", false, false, false, button, juce::Colour (0xff0083b1) }, // × 0.71428573
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PresetButtonLookAndFeel lookAndFeel;
        juce::TextButton b;
        b.setColour (juce::TextButton::buttonColourId, button);
        b.setColour (juce::TextButton::buttonOnColourId, on);
        b.setColour (juce::TextButton::textColourOnId, text);
        b.setEnabled (c.enabled);
        b.setBounds (0, 0, 120, 40);
        juce::Image image (juce::Image::ARGB, 120, 40, true);
        juce::Graphics g (image);
        lookAndFeel.drawButtonBackground (g, b, button, c.highlighted, c.down);

        EXPECT_TRUE (uitest::pixelIs (image, 60, 20, c.fill));
        EXPECT_TRUE (uitest::pixelIs (image, 60, 0, c.outline)); // the stroke of 2 centred on the edge
        EXPECT_TRUE (uitest::pixelIs (image, 0, 0, juce::Colours::transparentBlack)); // corner 10
        EXPECT_NEAR (lookAndFeel.getTextButtonFont (b, 40).getHeight(), 28.0f, 1.0e-4);
        EXPECT_EQ (lookAndFeel.getTextButtonFont (b, 40).getTypefacePtr(), getUITypeface());
    }
}
