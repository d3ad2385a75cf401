/*
 * Tests the waveshaper display. WaveshaperWindow::levelAt gives each shaping family's level for an
 * input on a grid, and buildTransferCurve turns those levels into a path across the window.
 * Painting draws the grid, the marker and the curve, and drags move the two bound parameters.
 * WaveshaperViewContainer owns the window, binds its vertical and horizontal controls to host
 * parameters once attached, and lays the window out below its title. The fixture gives the window
 * a fixed 320 × 160 so pixel positions can be worked out by hand.
 */
#include "ui/widgets/WaveshaperViewContainer.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"
#include "ui/framework/ContainerBuilder.h"

#include "engine/Parameter.h"

#include <cmath>
#include <stdexcept>

namespace
{
using uitest::TestParameterList;

TEST (WaveshaperFamilies, LevelsInsideAndOutsideTheUnitRange)
{
    struct Case
    {
        int family;
        int i; // input i × 1.6 / 100
        float drive;
        float level;
    };

    // Inputs: i 50 is 0.8, i 100 is 1.6, i −100 is −1.6 (outside ±1).
    const Case cases[] = {
        { 0, 50, 1.0f, 0.8f },         { 0, 100, 1.0f, 1.0f },      { 0, -100, 1.0f, -1.0f },
        { 1, 50, 1.0f, 0.944f },       { 1, -70, 1.0f, -1.0f },     { 2, 50, 0.1f, 0.921014f },
        { 2, 100, 0.1f, 1.086756f },   { 2, 50, 1.0f, 1.0f },       { 3, 50, 0.1f, 0.698806f },
        { 3, -50, 0.1f, -0.698806f },  { 4, 50, 1.0f, 0.951057f },  { 4, 100, 1.0f, 0.587785f },
        { 5, 50, 1.0f, 0.28f },        { 5, -100, 1.0f, 1.0f },     { 5, 100, 1.0f, 1.0f },
        { 6, 50, 1.0f, -0.352f },      { 6, -100, 1.0f, -1.0f },    { 7, 50, 1.0f, -0.8432f },
        { 7, -100, 1.0f, 1.0f },       { 8, 50, 1.0f, -0.99712f },  { 8, 100, 1.0f, 1.0f },
        { 9, 50, 1.0f, 0.997481f },    { 9, 50, 0.5f, 0.921175f },  { 10, 50, 1.0f, 0.945742f },
        { 10, -50, 1.0f, -0.945742f }, { 10, 0, 1.0f, 0.0f },       { 11, 50, 0.0f, 0.859107f },
        { 11, 20, 1.0f, 0.946962f },   { 11, 50, 1.0f, 0.602845f }, { 11, -50, 1.0f, -0.810211f },
        { 11, 0, 1.0f, 0.0f },         { 12, 50, 1.0f, 0.0f },      { -1, 50, 1.0f, 0.0f },
    };

    // Each case evaluates one family at input i × 1.6 / 100. Family 0 clips at ±1. Families 3 and
    // 10 give the same level with opposite sign for opposite inputs, and family 5 gives 1 at both
    // ±1.6. Family 12 and family −1, outside the list, give 0.
    for (const auto& c : cases)
        EXPECT_NEAR (WaveshaperWindow::levelAt (c.family, c.i, c.drive, 1.6f), c.level, 2.0e-5f)
            << "family " << c.family << " at " << c.i << ", drive " << c.drive;

    // The sine add-on: f = 0.5 × 5 + 0.1 = 2.6, amount 0.5.
    EXPECT_NEAR (WaveshaperWindow::withHarmonics (0.8f, 0.5f, 0.5f), 0.942659f, 2.0e-5f);
    // With the second argument at 0 the level comes back exactly, which is why this check uses
    // EXPECT_EQ rather than a tolerance.
    EXPECT_EQ (WaveshaperWindow::withHarmonics (0.8f, 0.0f, 0.5f), 0.8f);
}

// Members are built in declaration order. The metrics are in place before the container is made,
// and the processor exists before the container asks it for its engine parameters.
struct WaveshaperFixture : testing::Test
{
    WaveshaperFixture()
    {
        // The window is resized directly after the container's bounds are set, so every curve test
        // starts from 320 × 160 rather than the container's layout.
        shaper.attach (processor.state);
        shaper.setBounds (0, 0, 340, 220);
        window().setBounds (0, 0, 320, 160);
    }

    WaveshaperWindow& window() { return *shaper.window; }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    // Mix is the container's own parameter. Attack and gain are the ones the window's vertical and
    // horizontal controls edit, as the first test checks.
    WaveshaperViewContainer shaper { processor.getEngineParameter (TestParameterList::mix), "Shaper",
                                     processor.getEngineParameter (TestParameterList::attack),
                                     processor.getEngineParameter (TestParameterList::gain) };
};

TEST_F (WaveshaperFixture, BindsAndSitsBelowTheTitle)
{
    EXPECT_FALSE (shaper.needsPolling);
    EXPECT_EQ (window().vertical.parameterID(), processor.getHostParameter (TestParameterList::attack)->paramID);
    EXPECT_EQ (window().horizontal.parameterID(), processor.getHostParameter (TestParameterList::gain)->paramID);

    shaper.setBounds (0, 0, 340, 220);
    shaper.resized();
    const auto m = getScaledMargin();
    const auto th = shaper.getTitleHeight();
    // The window sits one margin in from each side, with its top at the title height plus two
    // margins. Its height loses the title and four margins, and each (int) cast truncates.
    EXPECT_EQ (window().getBounds(),
               juce::Rectangle<int> ((int) m, (int) (2 * m + th), (int) (340 - 2 * m), (int) (220 - th - 4 * m)));

    shaper.setAccentColour (juce::Colour (0xffffcc00));
    shaper.setInactive (true);
    EXPECT_EQ (window().accentColour, juce::Colour (0xffffcc00));
    EXPECT_TRUE (window().inactive);
    // Accent colour and inactive state are passed on to the window, and the container is marked
    // dirty.
    EXPECT_TRUE (shaper.dirty);
}

TEST_F (WaveshaperFixture, DefaultCurveIsTheClippedDiagonal)
{
    // Input −1 … 1 maps to x 60 … 260 and level −1 … 1 to y 130 … 30. That is 100 px per unit
    // across and 50 px per unit up from the centre (160, 80), so the displayed span of ±1.6 fills
    // 0 … 320 by 0 … 160.
    const auto curve = window().buildTransferCurve();
    EXPECT_FLOAT_EQ (window().minusOneX, 60.0f);
    EXPECT_FLOAT_EQ (window().plusOneX, 260.0f);
    EXPECT_FLOAT_EQ (window().minusOneY, 130.0f);
    EXPECT_FLOAT_EQ (window().plusOneY, 30.0f);

    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it (curve); it.next();)
        points.emplace_back (it.x1, it.y1);

    // The 201 samples lie every 1.6 px across the 320, so points[101], sample 100, is input 0.
    ASSERT_EQ (points.size(), 203u); // start, 201 points, end
    EXPECT_EQ (points.front(), juce::Point<float> (0.0f, 130.0f));
    EXPECT_EQ (points.back(), juce::Point<float> (320.0f, 30.0f));
    EXPECT_NEAR (points[101].x, 160.0f, 1.0e-3f); // input 0 at the centre
    EXPECT_NEAR (points[101].y, 80.0f, 1.0e-3f);
    // At x 0 the input is −1.6, which family 0 clips to level −1, giving the same y 130 as at x
    // 60.
    EXPECT_NEAR (points[1].y, 130.0f, 1.0e-3f); // flat at −1 left of input −1
    EXPECT_NEAR (points[201].y, 30.0f, 1.0e-3f);
}

TEST_F (WaveshaperFixture, DrawsGridMarkerCurveAndBorder)
{
    const juce::Colour accent (0xff00b8f8);
    window().markerLevel = 0.51f; // y 54.5
    // The marker row is 80 − 0.51 × 50 = 54.5, so row 54 holds it.
    auto image = uitest::render (window());

    // x 110 is input −0.5, which the diagonal places at y 80 + 25 = 105, so row 104 lies in the
    // stroke.
    EXPECT_TRUE (uitest::pixelIs (image, 110, 104, accent));                               // on the diagonal
    EXPECT_TRUE (uitest::pixelIs (image, 20, 54, juce::Colour (0xffffffff)));              // marker line
    EXPECT_EQ (image.getPixelAt (20, 100).getAlpha(), 0);                                  // empty
    EXPECT_GT (image.getPixelAt (160, 10).getAlpha(), 0);                                  // grid through the centre
    // Equal red and blue show the grid is grey and not drawn in the accent colour.
    EXPECT_EQ (image.getPixelAt (160, 10).getRed(), image.getPixelAt (160, 10).getBlue()); // grey

    // Inactive: only the curve is dimmed.
    window().inactive = true;
    const auto dimmed = uitest::render (window());
    EXPECT_TRUE (uitest::pixelNear (dimmed, 110, 104, accent.withAlpha (0.4f)));
    EXPECT_EQ (dimmed.getPixelAt (20, 54), image.getPixelAt (20, 54));
    EXPECT_EQ (dimmed.getPixelAt (160, 10), image.getPixelAt (160, 10));

    // No curve for a family past 11; no marker without the vertical parameter.
    window().shapeType = 12;
    // Binding to nullptr leaves the vertical control unbound, which removes the marker.
    window().vertical.bind (processor.state, nullptr);
    EXPECT_TRUE (window().buildTransferCurve().isEmpty());
    image = uitest::render (window());
    EXPECT_EQ (image.getPixelAt (110, 104).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 54).getAlpha(), 0);
}

TEST_F (WaveshaperFixture, EveryFamilyAndDriveDrawsAFiniteCurve)
{
    // Family 10 from drive 4/3 has a pole at the centre, family 9 above about 1.02 a zero
    // denominator: levels out of sight stay at twice the displayed span.
    for (int family = 0; family < WaveshaperWindow::familyCount; ++family)
    {
        for (auto drive : { 0.0f, 0.5f, 1.0f, 4.0f / 3.0f, 1.5f, 2.0f })
        {
            SCOPED_TRACE (testing::Message() << "family " << family << ", drive " << drive);
            window().shapeType = family;
            window().drive = drive;
            window().harmonicAmount = 1.0f;
            window().harmonicFrequency = 1.0f;
            const auto bounds = window().buildTransferCurve().getBounds();
            EXPECT_TRUE (std::isfinite (bounds.getY()) && std::isfinite (bounds.getBottom()));
            EXPECT_GE (bounds.getY(), 80.0f - 2.0f * 1.6f * 50.0f - 0.01f);
            EXPECT_LE (bounds.getBottom(), 80.0f + 2.0f * 1.6f * 50.0f + 0.01f);
        }
    }

    // Paints the last family and drive too, checking only that painting completes.
    uitest::render (window());
}

TEST_F (WaveshaperFixture, DragsScaleByTheDisplayedRange)
{
    processor.setPlainValue (TestParameterList::attack, 10.0f);
    processor.setPlainValue (TestParameterList::gain, 0.0f);
    // Undo steps are counted from here, so each drag's steps can be checked.
    const auto steps = processor.getUndoStepCount();

    // Up by half the height: 1.6 × 100 units.
    uitest::leftDrag (window(), { 100.0f, 100.0f }, { { 100.0f, 20.0f } });
    // 80 px up moves attack from 10 to 170, 2 units per pixel. Gain stays where it was because the
    // drag has no horizontal motion.
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::attack), 170.0f, 0.05f);
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::gain), 0.0f, 1.0e-4f);
    EXPECT_EQ (processor.getUndoStepCount(), steps + 1);

    // Right by the full width: 1.6; both in one step when both move.
    uitest::leftDrag (window(), { 0.0f, 100.0f }, { { 160.0f, 100.0f }, { 320.0f, 120.0f } });
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::gain), 1.6f, 1.0e-3f);
    // 320 px across adds 1.6 to gain. The drag also ends 20 px lower, so attack drops by 20 × 2 =
    // 40.
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::attack), 170.0f - 40.0f, 0.05f);
    EXPECT_EQ (processor.getUndoStepCount(), steps + 2);

    // Far down: the range clamps.
    uitest::leftDrag (window(), { 0.0f, 0.0f }, { { 0.0f, 1000.0f } });
    // Attack stops at 1 however far the drag goes.
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::attack), 1.0f, 1.0e-3f);

    // The right button never edits.
    const auto right = juce::ModifierKeys::rightButtonModifier;
    // Right-button press and drag over 300 px leave gain at its last value.
    window().mouseDown (uitest::makeMouseEvent (window(), { 0, 100 }, { 0, 100 }, right));
    window().mouseDrag (uitest::makeMouseEvent (window(), { 300, 0 }, { 0, 100 }, right));
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::gain), 1.6f, 1.0e-3f);
}

TEST (WaveshaperWithoutParameters, DrawsAndIgnoresTheMouse)
{
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    ContainerBuilder builder;
    auto* mix = processor.get (TestParameterList::mix);

    // With an empty parameter list the window has nothing bound. A drag therefore makes no undo
    // step, and refresh and paint still run.
    std::unique_ptr<UIContainer> bare (builder.build (mix, "Shaper", 21, {}, {}, {}));
    auto* shaper = dynamic_cast<WaveshaperViewContainer*> (bare.get());
    ASSERT_NE (shaper, nullptr);
    shaper->attach (processor.state);
    shaper->setBounds (0, 0, 200, 160);
    EXPECT_FALSE (shaper->window->vertical.isBound());
    uitest::leftDrag (*shaper->window, { 10.0f, 10.0f }, { { 90.0f, 90.0f } });
    EXPECT_EQ (processor.getUndoStepCount(), 0);

    for (int i = 0; i < 3; ++i)
        shaper->refreshFromParameter();
    uitest::render (*shaper);

    // IDs the state does not hold leave the host parameters null.
    std::unique_ptr<UIContainer> unbound (
        builder.build (mix, "Shaper", 21, { processor.get (TestParameterList::peak), mix }, {}, {}));
    unbound->attach (processor.state);
    EXPECT_FALSE (dynamic_cast<WaveshaperViewContainer&> (*unbound).window->vertical.isBound());

    std::unique_ptr<UIContainer> linked (
        builder.build (mix, "Shaper", 21,
                       { processor.get (TestParameterList::attack), processor.get (TestParameterList::gain) }, {}, {}));
    linked->attach (processor.state);
    EXPECT_TRUE (dynamic_cast<WaveshaperViewContainer&> (*linked).window->horizontal.isBound());

    // A list of one parameter throws std::out_of_range, while empty and two-element lists are
    // accepted above.
    EXPECT_THROW (builder.build (mix, "Shaper", 21, { processor.get (TestParameterList::attack) }, {}, {}),
                  std::out_of_range);
}
} // namespace
