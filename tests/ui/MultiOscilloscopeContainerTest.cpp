#include "ui/widgets/MultiOscilloscopeContainer.h"
#include "support/MouseEvents.h"
#include "support/PictureStrip.h"
#include "support/RepaintCounter.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"

#include "engine/ParameterUI.h"

#include <cmath>

namespace
{
using uitest::TestParameterList;

struct MultiCurves : testing::Test
{
    MultiCurves() { curves.setSize (140, 100); }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    MultiCurvesComponent curves;
};

TEST_F (MultiCurves, LayoutFollowsTheSize)
{
    struct Case
    {
        int width, height;
        float halfHeight, stepX;
    };

    // The half height is an integer halving, so an odd height rounds down.
    for (auto c : { Case { 140, 100, 50.0f, 2.0f }, Case { 140, 101, 50.0f, 2.0f }, Case { 70, 31, 15.0f, 1.0f } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        curves.setSize (c.width, c.height);
        EXPECT_FLOAT_EQ (curves.halfHeight, c.halfHeight);
        EXPECT_FLOAT_EQ (curves.stepX, c.stepX);
        EXPECT_NEAR (curves.phaseStep, 4.0f * juce::MathConstants<float>::pi / 70.0f, 1.0e-6f);
    }
}

TEST_F (MultiCurves, EachLayerSpansItsAmplitudeAcrossTheWholeWidth)
{
    struct Case
    {
        int layer;
        float top, bottom;
    };

    // Layer 1 (the darker one) swings over the full half height, layer 0 over 0.4 of it; the step
    // between points is about a tenth of a radian, so the peaks come within a few hundredths.
    for (auto c : { Case { 1, 0.0f, 100.0f }, Case { 0, 30.0f, 70.0f } })
    {
        for (int curve = 0; curve < 4; ++curve)
        {
            SCOPED_TRACE ("layer " + std::to_string (c.layer) + ", curve " + std::to_string (curve));
            const auto bounds = curves.buildCurve (c.layer, curve).getBounds();
            EXPECT_NEAR (bounds.getY(), c.top, 0.3f);
            EXPECT_NEAR (bounds.getBottom(), c.bottom, 0.3f);
            EXPECT_FLOAT_EQ (bounds.getX(), 0.0f);
            EXPECT_FLOAT_EQ (bounds.getRight(), 140.0f);
        }
    }
}

TEST_F (MultiCurves, CurvesTravelRightAsTheClockRuns)
{
    // Curve 0 of layer 0 has no phase offset: it starts at the middle, rising, so its first
    // point after the start point is the middle line. A quarter period (35 / 4 points) later in
    // time the same point sits at a crest.
    const auto first = [this]
    {
        const juce::Path path = curves.buildCurve (0, 0);
        juce::Path::Iterator it (path);
        it.next();
        it.next();
        return juce::Point<float> (it.x1, it.y1);
    };

    EXPECT_NEAR (first().y, 50.0f, 1.0e-3f);

    // offset = √5 / 30 × clock × 0.4 points; 8.75 points back gives sin (−π / 2): the crest of
    // 50 + 20 × (−1), i.e. y 30.
    curves.advanceClock (static_cast<int> (std::round (8.75f * 30.0f / (std::sqrt (5.0f) * 0.4f))));
    EXPECT_NEAR (first().y, 30.0f, 0.05f);
}

TEST_F (MultiCurves, AClickPausesAndASecondResumesWithoutAJump)
{
    curves.advanceClock (100);
    EXPECT_FLOAT_EQ (curves.clock, 100.0f);

    const auto press = uitest::mouseAt (curves, { 10.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier);
    curves.mouseDown (press);
    EXPECT_TRUE (curves.paused);
    const auto pausedCurve = curves.buildCurve (1, 2);
    curves.advanceClock (500);
    EXPECT_FLOAT_EQ (curves.clock, 100.0f);
    EXPECT_TRUE (curves.buildCurve (1, 2) == pausedCurve);

    // Any button toggles.
    curves.mouseDown (uitest::mouseAt (curves, { 10.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (curves.paused);
    curves.advanceClock (16);
    EXPECT_FLOAT_EQ (curves.clock, 116.0f);
}

TEST_F (MultiCurves, ColoursComeInPairsOfPaletteAndDarkerForm)
{
    EXPECT_EQ (curves.curveColour (0, 0), juce::Colour (0xff00b8f8));
    EXPECT_EQ (curves.curveColour (1, 0), juce::Colour (0xff0083b1));
    EXPECT_EQ (curves.curveColour (0, 3), juce::Colour (0xffff6759));
    EXPECT_EQ (curves.backgroundColour(), juce::Colour (0x0dbddfeb));
}

TEST_F (MultiCurves, PaintsThePaletteLayerOnTopInsideAWhiteFrame)
{
    // A line thickness of 4 strokes the curves 6 wide, so the probed pixel lies well inside.
    UIMetrics::lineThickness = 4.0f;
    const auto image = uitest::render (curves);

    // Curve 0 of layer 0 crosses the middle at point 35 (x 70) and is drawn last.
    EXPECT_TRUE (uitest::pixelIs (image, 70, 50, juce::Colour (0xff00b8f8)));
    // The frame is (int) L = 4 wide.
    EXPECT_TRUE (uitest::pixelIs (image, 3, 20, juce::Colours::white));
    EXPECT_TRUE (uitest::pixelIs (image, 136, 20, juce::Colours::white));
}

TEST_F (MultiCurves, AFractionalLineThicknessGivesAOnePixelFrame)
{
    UIMetrics::lineThickness = 1.7f;
    const auto image = uitest::render (curves);
    EXPECT_TRUE (uitest::pixelIs (image, 0, 99, juce::Colours::white));
    EXPECT_FALSE (uitest::pixelIs (image, 1, 98, juce::Colours::white));
}

TEST_F (MultiCurves, FramesDoNotRunWhileNotShowing)
{
    // No window: the component never shows, so no frame runs and nothing moves.
    const auto& repaints = uitest::RepaintCounter::install (curves);
    uitest::runMessageLoopUntil ([] { return false; }, 100);
    EXPECT_EQ (repaints.count, 0);
    EXPECT_EQ (curves.clock, 0.0f);
}

struct MultiOscilloscope : testing::Test
{
    MultiOscilloscope() { scope.setBounds (0, 0, 200, 120); }

    uitest::ScopedMetrics metrics { 360.0f, 720.0f };
    uitest::TestProcessor processor;
    MultiOscilloscopeContainer scope { dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak)), "Scope" };
};

TEST_F (MultiOscilloscope, CurvesFillTheMarginsOverTheTitleStrip)
{
    const auto m = getScaledMargin();
    EXPECT_EQ (scope.component->getBounds(),
               juce::Rectangle<int> (static_cast<int> (m), static_cast<int> (2 * m), static_cast<int> (200 - 2 * m),
                                     static_cast<int> (120 - 4 * m)));
    EXPECT_TRUE (scope.titleLabel->getBounds().isEmpty());
    EXPECT_TRUE (scope.needsPolling);
}

TEST_F (MultiOscilloscope, RepaintsOnATickOnlyWhenAsked)
{
    scope.attach (processor.state);
    auto& counter = uitest::RepaintCounter::install (scope);
    scope.refreshFromParameter();
    EXPECT_EQ (counter.count, 0);

    scope.repaintRequested = true;
    scope.refreshFromParameter();
    EXPECT_EQ (counter.count, 1);
    EXPECT_FALSE (scope.repaintRequested);
    scope.refreshFromParameter();
    EXPECT_EQ (counter.count, 1);
}
} // namespace
