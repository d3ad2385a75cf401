/*
 * Draws toggle buttons through ButtonLookAndFeel into images and probes single pixels to check
 * fills, outlines, gradients, inactive dimming, the centred square area, the power symbol and
 * named icons. Text, area and font helpers are checked directly, without drawing. ToggleFixture
 * installs the look-and-feel, puts it in icon mode with a name that has no icon so that only the
 * box is drawn, and detaches it in its destructor body before either member is destroyed. Every
 * case renders from a fresh fixture, or from a fresh look-and-feel and image.
 */
#include "ui/framework/ButtonLookAndFeel.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The accent is the fill and outline colour expected when no custom colours are set. The clear
// colour is fully transparent, which is what untouched pixels read as.
const juce::Colour accent { 0xff00b8f8 };
const juce::Colour clear { 0x00000000 };

/** A toggle drawn by its own look-and-feel; icon mode with a name that has no icon draws the box
    alone, so probes never land on glyphs.
*/
struct ToggleFixture
{
    ToggleFixture (int w, int h)
    {
        button.setLookAndFeel (&lookAndFeel);
        // Placing the button at the origin makes image pixel coordinates the same as button
        // coordinates.
        button.setBounds (0, 0, w, h);
        lookAndFeel.iconMode = true;
        button.setButtonText ("no icon");
    }

    ~ToggleFixture() { button.setLookAndFeel (nullptr); }

    juce::Image render (bool on)
    {
        // Sets the state without notification so that no listener runs, then renders the whole
        // button into a new image.
        button.setToggleState (on, juce::dontSendNotification);
        return uitest::render (button);
    }

    ButtonLookAndFeel lookAndFeel;
    juce::ToggleButton button;
};
} // namespace

class ButtonLookAndFeelTest : public testing::Test
{
protected:
    uitest::ScopedMetrics metrics { 540.0f, 540.0f, 1.0f }; // line 2.25, half line 1.125
};

TEST_F (ButtonLookAndFeelTest, ToggleBoxes)
{
    struct Case
    {
        const char* what;
        bool on, inactive, outline;
        juce::Colour centre, edge;
    };

    // The inactive cases expect the accent at alpha 0x66. Turning the outline off while the button
    // is off leaves every probe transparent.
    const Case cases[] = {
        { "on: filled", true, false, true, accent, accent },
        { "off: outlined", false, false, true, clear, accent },
        { "off without outline: nothing", false, false, false, clear, clear },
        { "inactive on", true, true, true, accent.withAlpha (juce::uint8 (0x66)),
          accent.withAlpha (juce::uint8 (0x66)) },
        { "inactive off", false, true, true, clear, accent.withAlpha (juce::uint8 (0x66)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ToggleFixture f (100, 40);
        f.lookAndFeel.inactive = c.inactive;
        f.lookAndFeel.outlineWhenOff = c.outline;
        const auto image = f.render (c.on);
        uitest::writePngIfAsked (image, std::string ("toggle-") + c.what);
        // The centre probe reads the fill, and the two probes on the left and top edges read the
        // outline.
        EXPECT_TRUE (uitest::pixelNear (image, 50, 20, c.centre));
        EXPECT_TRUE (uitest::pixelNear (image, 0, 20, c.edge));
        EXPECT_TRUE (uitest::pixelNear (image, 50, 0, c.edge));
    }
}

TEST_F (ButtonLookAndFeelTest, CustomColoursAndGradientWhenOff)
{
    // The page selector's settings.
    ToggleFixture f (100, 40);
    auto& lf = f.lookAndFeel;
    lf.useCustomColours = true;
    lf.onFillColour = juce::Colour (0xffeee2df);
    lf.offFillColour = accent;
    lf.outlineWhenOff = false;
    lf.gradientWhenOff = true;

    // When it is on, the custom on colour fills the centre exactly, in place of the accent.
    EXPECT_TRUE (uitest::pixelIs (f.render (true), 50, 20, juce::Colour (0xffeee2df)));

    const auto off = f.render (false);
    uitest::writePngIfAsked (off, "toggle-gradient-off");
    // From the accent at 0.4 and alpha 0x33 at the top to the accent at the bottom.
    const juce::ColourGradient gradient (juce::Colour (0x33004963), 0.0f, 0.0f, accent, 0.0f, 40.0f, false);

    // JUCE renders gradients from a 256-entry table: a few steps of rounding.
    for (int y : { 0, 10, 20, 30, 39 })
        EXPECT_TRUE (uitest::pixelIs (off, 50, y, gradient.getColourAtPosition ((y + 0.5) / 40.0), 3)) << y;
}

TEST_F (ButtonLookAndFeelTest, SquareAreaIsCentred)
{
    ToggleFixture f (100, 40);
    // A 40 × 40 square centred in 100 × 40 spans x 30 to 70. The probes stay one pixel inside and
    // one pixel outside each side.
    f.lookAndFeel.squareArea = true;
    const auto image = f.render (true);
    EXPECT_TRUE (uitest::pixelIs (image, 31, 20, accent));
    EXPECT_TRUE (uitest::pixelIs (image, 68, 20, accent));
    EXPECT_TRUE (uitest::pixelIs (image, 29, 20, clear));
    EXPECT_TRUE (uitest::pixelIs (image, 70, 20, clear));
}

TEST_F (ButtonLookAndFeelTest, ToggleAreas)
{
    ButtonLookAndFeel lf;
    EXPECT_EQ (lf.getToggleArea (100, 40), juce::Rectangle<float> (0, 0, 100, 40));
    lf.squareArea = true;
    EXPECT_EQ (lf.getToggleArea (100, 40), juce::Rectangle<float> (30, 0, 40, 40));
    lf.squareArea = false;
    lf.powerIcon = true;
    // The power icon takes 0.6 × 40 = 24, centred: (100 − 24) / 2 = 38 and (40 − 24) / 2 = 8.
    EXPECT_EQ (lf.getToggleArea (100, 40), juce::Rectangle<float> (38, 8, 24, 24));
    lf.recordIcon = true; // both: 0.3 × the smaller side
    EXPECT_EQ (lf.getToggleArea (100, 40), juce::Rectangle<float> (44, 14, 12, 12));
    lf.powerIcon = false;
    // The record icon alone takes half the smaller side: 20, at 40, 10.
    EXPECT_EQ (lf.getToggleArea (100, 40), juce::Rectangle<float> (40, 10, 20, 20));
}

TEST_F (ButtonLookAndFeelTest, ToggleTexts)
{
    ButtonLookAndFeel lf;

    struct Case
    {
        const char* text;
        bool on;
        int maxCharacters;
        const char* shown;
    };

    // A maxCharacters of −1 or 0 leaves the text whole. Empty text becomes "ON" or "OFF", and the
    // limit also cuts these defaults, as in "OF".
    const Case cases[] = {
        { "", true, -1, "ON" },
        { "", false, -1, "OFF" },
        { "Sync", true, -1, "Sync" },
        { "Sawtooth", true, 3, "Saw" },
        { "Sawtooth", true, 0, "Sawtooth" },
        { "Saw", true, 3, "Saw" },
        { "", false, 2, "OF" },
        { "\xc3\xa9t\xc3\xa9", true, 2, "\xc3\xa9t" }, // code points, not bytes
    };

    for (const auto& c : cases)
    {
        lf.maxCharacters = c.maxCharacters;
        EXPECT_EQ (lf.getToggleText (juce::String::fromUTF8 (c.text), c.on), juce::String::fromUTF8 (c.shown))
            << c.text;
    }
}

TEST_F (ButtonLookAndFeelTest, PowerSymbol)
{
    ToggleFixture f (100, 100);
    f.lookAndFeel.powerIcon = true;
    f.lookAndFeel.inactive = true; // the symbol ignores the rule groups' greying

    // Area (20, 20, 60, 60): the stem from the centre up to y = 20, the ring of radius 30 open at the top.
    const auto off = f.render (false);
    uitest::writePngIfAsked (off, "toggle-power-off");
    const auto dim = accent.withAlpha (juce::uint8 (0x66));
    // With the symbol off, the stem (50, 35), the bottom of the ring (50, 79) and its left side
    // (20, 50) are dimmed to alpha 0x66.
    EXPECT_TRUE (uitest::pixelNear (off, 50, 35, dim));
    EXPECT_TRUE (uitest::pixelNear (off, 50, 79, dim));
    EXPECT_TRUE (uitest::pixelNear (off, 20, 50, dim));
    EXPECT_TRUE (uitest::pixelIs (off, 60, 21, clear)); // the opening at the top
    EXPECT_TRUE (uitest::pixelIs (off, 5, 5, clear));   // no box

    const auto on = f.render (true);
    uitest::writePngIfAsked (on, "toggle-power-on");
    // With the symbol on, it is drawn in the full accent even though the look-and-feel is
    // inactive.
    EXPECT_TRUE (uitest::pixelIs (on, 50, 35, accent));
    EXPECT_TRUE (uitest::pixelIs (on, 50, 79, accent));

    // The path built for the 60 × 60 area reaches its bottom at 80 and never rises above its top
    // at 20.
    const auto path = ButtonLookAndFeel::createPowerSymbol ({ 20, 20, 60, 60 });
    EXPECT_TRUE (path.getBounds().getY() >= 19.99f);
    EXPECT_NEAR (path.getBounds().getBottom(), 80.0f, 0.01);
}

TEST_F (ButtonLookAndFeelTest, IconModeDrawsTheNamedIconInWhite)
{
    ToggleFixture f (100, 100);
    f.button.setButtonText ("saw"); // (15, 75) → (85, 25) → (85, 75)
    f.lookAndFeel.outlineWhenOff = false;

    const auto image = f.render (false);
    uitest::writePngIfAsked (image, "toggle-icon-saw");
    // Both probes lie on the stroke from (85, 25) to (85, 75), and (30, 30) lies off the path.
    EXPECT_TRUE (uitest::pixelIs (image, 85, 50, juce::Colour (0xffffffff)));
    EXPECT_TRUE (uitest::pixelIs (image, 85, 35, juce::Colour (0xffffffff)));
    EXPECT_TRUE (uitest::pixelIs (image, 30, 30, clear));

    f.lookAndFeel.inactive = true;
    // When inactive, the icon is drawn in white at alpha 0x66.
    EXPECT_TRUE (uitest::pixelNear (f.render (false), 85, 50, juce::Colour (0x66ffffff)));
}

TEST_F (ButtonLookAndFeelTest, TextButtonPill)
{
    struct Case
    {
        const char* what;
        bool highlighted, down, inactive;
        juce::Colour fill;
    };

    const Case cases[] = {
        { "normal", false, false, false, accent },
        { "highlighted", true, false, false, juce::Colour (0xff48ccfa) }, // 255 − (255 − c) × 0.71428573
        { "down", true, true, false, juce::Colour (0xffffffff) },
        { "inactive", false, false, true, accent.withAlpha (juce::uint8 (0x66)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ButtonLookAndFeel lf;
        lf.inactive = c.inactive;
        juce::TextButton button;
        button.setBounds (0, 0, 100, 30);
        // The image starts fully transparent, and the background is drawn straight into it without
        // painting the button.
        juce::Image image (juce::Image::ARGB, 100, 30, true);
        juce::Graphics g (image);
        lf.drawButtonBackground (g, button, {}, c.highlighted, c.down);
        EXPECT_TRUE (uitest::pixelNear (image, 50, 15, c.fill));
        EXPECT_TRUE (uitest::pixelNear (image, 15, 15, c.fill));
        // The pill's rounded ends leave the corner pixels untouched.
        EXPECT_TRUE (uitest::pixelIs (image, 0, 0, clear)); // the rounded end
        EXPECT_TRUE (uitest::pixelIs (image, 99, 29, clear));
    }
}

TEST_F (ButtonLookAndFeelTest, TextHeightsStayWithinTheButton)
{
    ButtonLookAndFeel lf;
    juce::TextButton button;
    // The font fills the button height of 30. Large text takes 0.9 of it, which is 27.
    EXPECT_NEAR (lf.getTextButtonFont (button, 30).getHeight(), 30.0f, 1.0e-4); // the scaled font
    lf.largeText = true;
    EXPECT_NEAR (lf.getTextButtonFont (button, 30).getHeight(), 27.0f, 1.0e-4);
}
