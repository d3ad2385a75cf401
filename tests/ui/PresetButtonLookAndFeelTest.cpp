/*
 * Checks by pixel sampling how the preset button look-and-feel and the app-name button
 * look-and-feel paint: text-button fills and outlines per state, the two shading helpers, toggle
 * pills, and a title drawn above a version. Each test draws straight into an ARGB image through
 * the look-and-feel's drawing method and then reads chosen pixels with the uitest helpers, so
 * colour and layout rules are pinned to coordinates. Case tables run under SCOPED_TRACE, so a
 * failure names the state that broke.
 */
#include "ui/product/PresetButtonLookAndFeel.h"
#include "PresetBrowserTestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/product/AppNameButtonLookAndFeel.h"

#include <gtest/gtest.h>

// The look-and-feel is handed the plain button colour. The pressed fill must come from
// buttonOnColourId, and the outline must come from textColourOnId.
TEST (PresetButtonLookAndFeel, BackgroundFillAndOutline)
{
    struct Case
    {
        const char* what;
        bool highlighted, down, enabled;
        juce::Colour fill, outline;
    };

    // Highlighting lightens the fill per the formula beside it: 255 − 218 × 0.9259259 ≈ 53.15,
    // truncated to 53 = 0x35. Disabling dims only the outline: 0xb8 × 0.714 ≈ 131 = 0x83 and 0xf8
    // × 0.714 ≈ 177 = 0xb1.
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
        // A fresh look-and-feel and button for each case keep one state's settings from leaking
        // into the next.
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
        // A 40-pixel-high button gets a 28-pixel font in the UI typeface; these font checks repeat
        // in every case, though they do not depend on the state.
        EXPECT_NEAR (lookAndFeel.getTextButtonFont (b, 40).getHeight(), 28.0f, 1.0e-4);
        EXPECT_EQ (lookAndFeel.getTextButtonFont (b, 40).getTypefacePtr(), getUITypeface());
    }
}

namespace
{
/** Draws the text button's background as JUCE's paintButton would, with the given states. */
juce::Image drawBackground (PresetButtonLookAndFeel& lookAndFeel, juce::TextButton& button, bool highlighted, bool down)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    lookAndFeel.drawButtonBackground (g, button, juce::Colour (0xffff00ff), highlighted, down);
    return image;
}
} // namespace

// Truncation shows in the first line: 255 − (255 − 29) × 0.9259259 ≈ 45.74 gives 45 = 0x2d, where
// rounding would give 46. Lightening keeps alpha, and channels already at 0xff stay there. Dimming
// scales each channel: 128 → 91 = 0x5b.
TEST (PresetButtonLookAndFeelTest, ShadesFollowTheirTruncatedFormulas)
{
    EXPECT_EQ (PresetButtonLookAndFeel::lightened (juce::Colour (0xff1d1d1d)), juce::Colour (0xff2d2d2d));
    EXPECT_EQ (PresetButtonLookAndFeel::lightened (juce::Colour (0x80ffffff)), juce::Colour (0x80ffffff));
    EXPECT_EQ (PresetButtonLookAndFeel::dimmed (juce::Colour (0xff808080)), juce::Colour (0xff5b5b5b));
    EXPECT_EQ (PresetButtonLookAndFeel::dimmed (juce::Colour (0xff00b8f8)), juce::Colour (0xff0083b1));
}

// One button is reused for every state, and its parent does the disabling, since a button counts
// as disabled when its parent is.
TEST (PresetButtonLookAndFeelTest, TextButtonFillAndOutlineByState)
{
    PresetButtonLookAndFeel lookAndFeel;
    juce::Component parent;
    juce::TextButton button;
    parent.addAndMakeVisible (button);
    button.setBounds (0, 0, 80, 20);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1d1d1d));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff00ff00));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff808080));

    struct Case
    {
        const char* name;
        bool highlighted, down, enabled;
        juce::Colour fill, outline;
    };
    // The pressed case also asks for the highlight, yet gets the on colour, so down takes
    // precedence over highlighted.
    const Case cases[] {
        { "normal", false, false, true, juce::Colour (0xff1d1d1d), juce::Colour (0xff808080) },
        { "highlighted", true, false, true, juce::Colour (0xff2d2d2d), juce::Colour (0xff808080) },
        { "pressed ignores the highlight", true, true, true, juce::Colour (0xff00ff00), juce::Colour (0xff808080) },
        { "disabled: outline dimmed, fill not", false, false, false, juce::Colour (0xff1d1d1d),
          juce::Colour (0xff5b5b5b) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        parent.setEnabled (c.enabled); // a disabled parent disables the button too
        const auto image = drawBackground (lookAndFeel, button, c.highlighted, c.down);
        EXPECT_TRUE (uitest::pixelIs (image, 40, 10, c.fill));
        // The 2-pixel outline: its inner half lies on the button's edge row.
        EXPECT_TRUE (uitest::pixelIs (image, 40, 0, c.outline));
    }

    // Corner radius: height / 4 in integers, so 20 and 23 pixels high both round by 5.
    for (const auto height : { 20, 23 })
    {
        SCOPED_TRACE (height);
        // Re-enabled because the last case above left the parent disabled.
        parent.setEnabled (true);
        button.setBounds (0, 0, 80, height);
        const auto image = drawBackground (lookAndFeel, button, false, false);
        // (0, 0) lies in the rounded-off corner, so it stays fully transparent; (5, height / 2)
        // lies in the body beside the curve, so it is opaque.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (5, height / 2).getAlpha(), 255);
    }

    // A 40-pixel height gives a 28-pixel button font, and a label 30 pixels high gets a 24-pixel
    // font.
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 40).getHeight(), 28.0f);
    juce::Label label;
    label.setBounds (0, 0, 100, 30);
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (label).getHeight(), 24.0f);
}

// The pill is filled with buttonColourId when off and buttonOnColourId when on, and outlined in
// textColourOffId. A transparent off-text colour leaves no visible outline.
TEST (PresetButtonLookAndFeelTest, ToggleButtonsArePillsOutlinedByTheirTextOffColour)
{
    uitest::ScopedMetrics metrics (540.0f, 540.0f);
    PresetButtonLookAndFeel lookAndFeel;
    juce::ToggleButton button ("BASS");
    button.setBounds (0, 0, 100, 30);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff252525));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff00b8f8));

    struct Case
    {
        const char* name;
        bool on;
        juce::Colour outline;
        juce::Colour fill, edge;
    };
    // The edge pixel lies on the pill's top line, (50, 1).
    const Case cases[] {
        { "off, no outline", false, juce::Colour (0x00000000), juce::Colour (0xff252525), juce::Colour (0xff252525) },
        { "on, no outline", true, juce::Colour (0x00000000), juce::Colour (0xff00b8f8), juce::Colour (0xff00b8f8) },
        { "marked", false, juce::Colour (0xffffffff), juce::Colour (0xff252525), juce::Colour (0xffffffff) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setColour (juce::TextButton::textColourOffId, c.outline);
        juce::Image image (juce::Image::ARGB, 100, 30, true);
        juce::Graphics g (image);
        lookAndFeel.drawToggleButton (g, button, false, false);
        // (8, 15) lies inside the pill, and (0, 15) lies outside its rounded left end.
        EXPECT_TRUE (uitest::pixelIs (image, 8, 15, c.fill));
        EXPECT_TRUE (uitest::pixelIs (image, 0, 15, juce::Colour (0x00000000)));
        // A thin line (0.04 × 28) half covers the row: blended, but clearly towards the outline.
        const auto edgeRed = static_cast<int> (image.getPixelAt (50, 1).getRed());

        // With no outline, the top-line pixel keeps the fill's red. A white line about 1.12 pixels
        // thick pulls the 0x25 fill's red well above 140.
        if (c.edge == c.fill)
            EXPECT_EQ (edgeRed, static_cast<int> (c.fill.getRed()));
        else
            EXPECT_GT (edgeRed, 140);
    }

    // Two pixels high or less: nothing visible.
    button.setBounds (0, 0, 100, 2);
    juce::Image image (juce::Image::ARGB, 100, 2, true);
    juce::Graphics g (image);
    // Even when switched on, a 2-pixel-high toggle leaves the image transparent; every fifth pixel
    // of the top row is sampled.
    lookAndFeel.drawToggleButton (g, button, true, false);

    for (int x = 0; x < 100; x += 5)
        EXPECT_EQ (image.getPixelAt (x, 0).getAlpha(), 0);
}

// The app-name look-and-feel ignores the button's own text and paints a white title, with an
// accent-coloured version below it.
TEST (PresetButtonLookAndFeelTest, TitleButtonDrawsTitleAboveVersion)
{
    AppNameButtonLookAndFeel lookAndFeel;
    juce::TextButton button ("ignored");
    // The look-and-feel is set only for rendering and cleared right after, so the button holds it
    // just while drawing.
    button.setLookAndFeel (&lookAndFeel);
    button.setBounds (0, 0, 240, 44);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff1d1d1d));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0x00000000));
    const auto image = uitest::render (button);
    button.setLookAndFeel (nullptr);
    uitest::writePngIfAsked (PresetBrowserTestSupport::onBackground (image), "AppNameButton");

    // White title glyphs in the upper part, accent version glyphs in the lower part.
    int whiteTop = 0, whiteBottom = 0, accentTop = 0, accentBottom = 0;

    for (int y = 0; y < 44; ++y)
    {
        for (int x = 0; x < 240; ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Only near-opaque pixels count, so antialiased glyph edges are ignored.
            if (p.getAlpha() < 200)
                continue;

            // The title's letters end by y 32 (a tail below the line), the version's begin at 26.
            if (p.getRed() > 200 && p.getBlue() > 200 && p.getGreen() > 200)
                ++(y < 34 ? whiteTop : whiteBottom);
            else if (p.getRed() < 40 && p.getBlue() > 200)
                ++(y >= 24 ? accentBottom : accentTop);
        }
    }

    // The bands overlap between y 24 and 33, yet white must all lie above 34 and accent all at 24
    // or below, so each colour stays in its own line.
    EXPECT_GT (whiteTop, 100);
    EXPECT_EQ (whiteBottom, 0);
    EXPECT_GT (accentBottom, 10);
    EXPECT_EQ (accentTop, 0);
}
