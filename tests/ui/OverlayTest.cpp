/*
 * Tests the overlay base class: a press outside contentBounds hides it while a press inside keeps
 * it, alphaFor turns an opacity into a clamped 0–255 alpha, and the painted panel uses that alpha.
 * It then checks that the alert overlay fills its area with one message label, appears on
 * showMessage and hides on any press. Last, it checks that the dialog dims its whole area and
 * paints its box enlarged beyond boxBounds.
 */
#include "ui/framework/Overlay.h"
#include "ui/framework/AlertOverlay.h"
#include "ui/framework/Dialog.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** An overlay whose panel is the middle of its area, as the browser and the control editor lay out. */
struct InsetOverlay : Overlay
{
    // Insets 50 on each side. At 300 by 200 the panel is (50, 50, 200, 100), so the inside spans x
    // 50–249 and y 50–149.
    void resized() override { contentBounds = getLocalBounds().reduced (50); }
};

const juce::Colour panel { 0xff1d1d1d };
} // namespace

TEST (Overlay, ClicksOutsideThePanelCloseItInsideDoNot)
{
    InsetOverlay overlay;
    overlay.setBounds (0, 0, 300, 200);
    overlay.setVisible (true);

    struct Case
    {
        juce::Point<float> at;
        bool staysOpen;
    };

    // (49, 100) lies one pixel left of the panel. (150, 150) lies on the exclusive bottom edge and
    // so counts as outside.
    for (const auto& c : { Case { { 150, 100 }, true }, Case { { 50, 50 }, true }, Case { { 249, 149 }, true },
                           Case { { 49, 100 }, false }, Case { { 150, 150 }, false }, Case { { 5, 5 }, false } })
    {
        // Shows the overlay again before each press, because the previous case may have hidden it.
        overlay.setVisible (true);
        overlay.mouseDown (uitest::makePress (overlay, c.at, false));
        EXPECT_EQ (overlay.isVisible(), c.staysOpen) << c.at.toString();
    }
}

TEST (Overlay, PanelOpacity)
{
    // The alpha is opacity times 255, rounded to the nearest value. 0.85 gives 216.75, so 217;
    // 0.95 gives 242.25, so 242; 0.5 gives 127.5, so 128. Values above 1 give 255, and values
    // below 0 give 0.
    const std::pair<float, int> cases[] = { { 0.85f, 217 }, { 0.95f, 242 }, { 1.2f, 255 }, { -0.1f, 0 },
                                            { 0.0f, 0 },    { 1.0f, 255 },  { 0.5f, 128 } };

    for (const auto& [opacity, alpha] : cases)
        EXPECT_EQ (Overlay::alphaFor (opacity), alpha) << opacity;

    // NaN maps to fully transparent rather than to an undefined byte.
    EXPECT_EQ (Overlay::alphaFor (std::numeric_limits<float>::quiet_NaN()), 0);

    // Paints with out-of-range opacities and checks the centre pixel shows the panel colour at the
    // clamped alpha.
    for (const auto& [opacity, alpha] : { std::pair { 1.2f, 0xff }, std::pair { -0.1f, 0x00 } })
    {
        Overlay overlay;
        overlay.backgroundAlpha = opacity;
        overlay.setBounds (0, 0, 100, 100);
        EXPECT_TRUE (uitest::pixelIs (uitest::render (overlay), 50, 50, panel.withAlpha (juce::uint8 (alpha))));
    }
}

// A click on the text goes through real mouse dispatch: x/OverlayWindowTest.
TEST (AlertOverlay, AnyClickClosesIt)
{
    AlertOverlay alert;
    alert.setBounds (0, 0, 400, 300);
    // The alert's panel and its label both cover the whole area, with a 24-pixel font.
    EXPECT_EQ (alert.contentBounds, alert.getLocalBounds());
    EXPECT_EQ (alert.messageLabel.getBounds(), alert.getLocalBounds());
    EXPECT_NEAR (alert.messageLabel.getFont().getHeight(), 24.0f, 1.0e-4);
    EXPECT_FALSE (alert.isVisible());

    alert.showMessage ("The preset could not be saved.");
    EXPECT_TRUE (alert.isVisible());
    EXPECT_EQ (alert.messageLabel.getText(), "The preset could not be saved.");
    alert.mouseDown (uitest::makePress (alert, { 200, 150 }, false));
    EXPECT_FALSE (alert.isVisible());
}

TEST (AlertOverlay, Drawing)
{
    AlertOverlay alert;
    alert.setBounds (0, 0, 600, 300);
    alert.showMessage ("");
    const auto empty = uitest::render (alert);
    // 217 is alphaFor(0.85), so the alert paints its panel at that opacity even with an empty
    // message.
    EXPECT_TRUE (uitest::pixelNear (empty, 300, 150, panel.withAlpha (juce::uint8 (217))));
    EXPECT_TRUE (uitest::pixelIs (empty, 0, 0, juce::Colours::transparentBlack)); // the rounded corner (4.5)

    alert.showMessage ("The preset file could not be read.");
    const auto image = uitest::render (alert);
    uitest::writePngIfAsked (image, "alert-overlay");
    // x 20 is the panel colour, clear of the centred text.
    EXPECT_TRUE (uitest::pixelNear (image, 20, 150, panel.withAlpha (juce::uint8 (217))));
}

TEST (Dialog, DimsItsAreaAndDrawsTheBoxGrownByATenth)
{
    Dialog dialog;
    dialog.setBounds (0, 0, 400, 300);
    // The dim colour is the panel colour at alpha 0x80, about half.
    const auto dim = juce::Colour (0x801d1d1d);
    const auto box = juce::Colour (0xff003d52);

    const auto empty = uitest::render (dialog);
    EXPECT_TRUE (uitest::pixelNear (empty, 200, 150, dim));

    // The box grows by a tenth of its width and a tenth of its height on each side. 200 wide gains
    // 20 per side (80 to 320), and 100 high gains 10 per side (90 to 210).
    dialog.boxBounds = { 100, 100, 200, 100 }; // drawn as (80, 90, 240, 120)
    const auto image = uitest::render (dialog);
    uitest::writePngIfAsked (image, "dialog");

    struct Probe
    {
        int x, y;
        juce::Colour colour;
    };

    // The probes sit a few pixels inside and outside each grown edge: x 82 and 317 against 78 and
    // 322, and y 91 and 208 against 88 and 211.
    for (const auto& p :
         { Probe { 200, 150, box }, Probe { 82, 150, box }, Probe { 317, 150, box }, Probe { 200, 91, box },
           Probe { 200, 208, box }, Probe { 78, 150, dim }, Probe { 322, 150, dim }, Probe { 200, 88, dim },
           Probe { 200, 211, dim }, Probe { 10, 10, dim } })
        EXPECT_TRUE (uitest::pixelNear (image, p.x, p.y, p.colour)) << p.x << ", " << p.y;
}
