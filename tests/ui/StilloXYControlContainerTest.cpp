/*
 * Tests for StilloXYControlContainer and its view. The first two tests call the view's static
 * helpers directly: the time text, the curve exponent, the curve path, the spiral outline and the
 * progress clip. The fixture's pad maps mix to x and highResonance to y and takes depth as its
 * engage parameter. Pressing the view sets depth to 1 and dragging writes the two parameters,
 * while the view's own x and y atomics stay 0. Releasing returns depth to 0. refreshFromParameter
 * reads the engage value, which decides the time label, the large square and the curve.
 */
#include "ui/widgets/StilloXYControlContainer.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"

#include "engine/Parameter.h"

namespace
{
using uitest::TestParameterList;

struct StilloFixture : testing::Test
{
    StilloFixture()
    {
        // The engage parameter is set and depth is zeroed before attach, so the pad starts
        // released.
        pad.setEngageParameter (processor.getEngineParameter (TestParameterList::depth));
        processor.setPlainValue (TestParameterList::depth, 0.0f);
        pad.attach (processor.state);
        pad.setBounds (0, 0, 400, 240);
        // The view gets its own 400 × 200 bounds, and the geometry in the tests below uses this
        // height of 200.
        view().setBounds (0, 0, 400, 200);
    }

    StilloXYControlView& view() { return pad.view; }

    float value (TestParameterList::Id id) { return processor.getPlainValue (id); }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    // Declared after processor because its initialiser calls processor.getEngineParameter, and
    // members are built in declaration order.
    StilloXYControlContainer pad { processor.getEngineParameter (TestParameterList::mix),
                                   processor.getEngineParameter (TestParameterList::highResonance), "Stillo" };
};

TEST (StilloXYControlViewMaths, TimeTextAndCurveExponent)
{
    struct TimeCase
    {
        float y;
        const char* text;
    };

    // Time is linear in y from 50 to 2000 ms: 50 + 0.5 × 1950 = 1025, and 50 + 0.25 × 1950 =
    // 537.5, shown as 537.
    for (auto c : { TimeCase { 0.0f, "50ms" }, TimeCase { 1.0f, "2000ms" }, TimeCase { 0.5f, "1025ms" },
                    TimeCase { 0.25f, "537ms" } })
    {
        SCOPED_TRACE (c.y);
        EXPECT_EQ (StilloXYControlView::timeText (c.y), c.text);
    }

    struct ExponentCase
    {
        float x, exponent;
    };

    // Below x 0.5 the exponent falls linearly from 5 to 1, for example 5 − 8 × 0.25 = 3. At x 1 it
    // is 1 / 2.2.
    for (auto c : { ExponentCase { 0.5f, 1.0f }, ExponentCase { 1.0f, 1.0f / 2.2f }, ExponentCase { 0.0f, 5.0f },
                    ExponentCase { 0.25f, 3.0f } })
    {
        SCOPED_TRACE (c.x);
        EXPECT_NEAR (StilloXYControlView::curveExponent (c.x), c.exponent, 1.0e-6f);
    }

    // x = 0.5 draws the box's diagonal: the middle of the curve lies in the middle of the box.
    const auto path = StilloXYControlView::buildCurvePath (0.5f, 200.0f, 20.0f, 64.0f, 6.0f);
    // The curve fills a 64 × 20 box set 6 in from the left and from the bottom of a 200-high view:
    // 200 − 6 − 20 = 174.
    EXPECT_EQ (path.getBounds(), juce::Rectangle<float> (6.0f, 174.0f, 64.0f, 20.0f));
    // The path ends at the box's right edge, at y 194, its bottom line.
    EXPECT_TRUE (path.getCurrentPosition().getDistanceFrom ({ 70.0f, 194.0f }) < 1.0e-4f);
}

TEST (StilloXYControlViewMaths, SpiralPassesThroughItsPointsAndIsClippedByProgress)
{
    const auto outline = StilloXYControlView::buildIconOutline();
    // Points on the spiral in its 100 × 100 design box, at quarter turns with a radius that
    // changes each time.
    const juce::Point<float> through[] { { 49.8f, 20.27f },  { 16.87f, 50.24f }, { 49.8f, 84.28f },
                                         { 86.94f, 50.23f }, { 49.81f, 12.08f }, { 91.14f, 50.23f },
                                         { 49.79f, 92.46f }, { 4.22f, 50.23f },  { 49.76f, 3.9f } };

    for (auto point : through)
    {
        SCOPED_TRACE (point.toString());
        juce::Point<float> nearest;
        // getNearestPoint writes the closest point on the outline into nearest.
        outline.getNearestPoint (point, nearest);
        EXPECT_LT (nearest.getDistanceFrom (point), 0.1f);
    }

    // The band widens clockwise: nothing at 1 o'clock just outside the top point, about 16 units
    // just left of the top.
    EXPECT_FALSE (outline.contains (58.0f, 8.0f));
    EXPECT_TRUE (outline.contains (44.0f, 12.0f));
    EXPECT_TRUE (outline.contains (10.0f, 50.0f));
    // The centre of the spiral is outside the filled band.
    EXPECT_FALSE (outline.contains (50.0f, 50.0f));

    // A quarter of progress shows the quarter between 12 and 3 o'clock.
    const auto quarter = StilloXYControlView::buildProgressClip (100, 100, 0.25f);
    // 0.25 of the full turn covers only the top-right quadrant of the 100 × 100 box.
    EXPECT_TRUE (quarter.contains (80.0f, 20.0f));
    EXPECT_FALSE (quarter.contains (20.0f, 80.0f));
    EXPECT_FALSE (quarter.contains (80.0f, 80.0f));
    // A negative progress leaves both opposite quadrants inside, so the clip covers the whole
    // icon.
    const auto whole = StilloXYControlView::buildProgressClip (100, 100, -1.0f);
    EXPECT_TRUE (whole.contains (20.0f, 80.0f));
    EXPECT_TRUE (whole.contains (80.0f, 20.0f));
}

TEST_F (StilloFixture, PressEngagesAndReleaseDropsThePadWithoutWritingXY)
{
    // x is 300 / 400 = 0.75, giving 75. y grows upward, so 150 of 200 gives 0.25, which lands at
    // 5, just as y 0.5 lands at 10.
    uitest::leftDrag (view(), { 100.0f, 50.0f }, { { 300.0f, 150.0f } });
    EXPECT_NEAR (value (TestParameterList::mix), 75.0f, 0.01f);
    EXPECT_NEAR (value (TestParameterList::highResonance), 5.0f, 0.01f);
    EXPECT_EQ (value (TestParameterList::depth), 0.0f); // released
    // The drag goes to the parameters; the view's own x and y atomics stay 0.
    EXPECT_EQ (view().x.load(), 0.0f);
    EXPECT_EQ (view().y.load(), 0.0f);

    // Automation engaging the released pad shows the time and curve of position (0, 0).
    processor.setPlainValue (TestParameterList::depth, 1.0f);
    pad.refreshFromParameter();
    // With the view's y still 0, the time shown is the y = 0 value, 50 ms.
    EXPECT_EQ (view().timeLabel->getText(), "50ms");
    processor.setPlainValue (TestParameterList::depth, 0.0f);
    pad.refreshFromParameter();

    const auto left = juce::ModifierKeys::leftButtonModifier;
    // A press at the centre engages at once, and y 0.5 shows 1025 ms before any drag.
    view().mouseDown (uitest::makeMouseEvent (view(), { 200.0f, 100.0f }, { 200.0f, 100.0f }, left));
    EXPECT_EQ (value (TestParameterList::depth), 1.0f);
    EXPECT_EQ (view().timeLabel->getText(), "1025ms");
    view().mouseUp (uitest::makeMouseEvent (view(), { 200.0f, 100.0f }, { 200.0f, 100.0f }, left));
    // Releasing empties the time label.
    EXPECT_EQ (view().timeLabel->getText(), "");
}

TEST_F (StilloFixture, EngageValueDrivesSquareTimeAndCurve)
{
    struct Case
    {
        float engage;
        bool largeSquare, curve;
        const char* time;
    };

    // Fixes y at 0.5, so every engaged case shows 1025 ms.
    processor.setPlainValue (TestParameterList::highResonance, 10.0f); // y 0.5
    pad.refreshFromParameter();

    const float height = 200.0f;
    const auto between =
        static_cast<int> (200.0f + (height / 3.4f + height / 3.6f) / 4.0f); // between both squares' edges
    // A point on the curve box's bottom edge, horizontally centred in the box.
    const auto boxBottomX = static_cast<int> (view().inset + view().boxWidth / 2.0f);
    const auto boxBottomY = static_cast<int> (height - view().inset);

    // Engage 0 shows neither square nor time, 0.5 shows the large square and time but no curve,
    // and 1 shows the curve as well.
    for (auto c :
         { Case { 0.0f, false, false, "" }, Case { 0.5f, true, false, "1025ms" }, Case { 1.0f, true, true, "1025ms" } })
    {
        SCOPED_TRACE (c.engage);
        processor.setPlainValue (TestParameterList::depth, c.engage);
        pad.refreshFromParameter();
        EXPECT_EQ (view().timeLabel->getText(), c.time);

        const auto image = uitest::render (view());
        EXPECT_EQ (image.getPixelAt (between, 100) == juce::Colour (0xffffffff), c.largeSquare);
        EXPECT_EQ (image.getPixelAt (boxBottomX, boxBottomY).getBrightness() > 0.9f, c.curve);
    }
}

TEST_F (StilloFixture, RightClickOpensXAndYAndChangesNothing)
{
    uitest::RecordingDelegate delegate;
    pad.delegate = &delegate;
    const auto before = value (TestParameterList::mix);
    view().mouseDown (
        uitest::makeMouseEvent (view(), { 50.0f, 50.0f }, { 50.0f, 50.0f }, juce::ModifierKeys::rightButtonModifier));
    view().mouseUp (
        uitest::makeMouseEvent (view(), { 50.0f, 50.0f }, { 50.0f, 50.0f }, juce::ModifierKeys::rightButtonModifier));
    // The right press on the view and the one on the pad together yield a single request.
    uitest::rightPress (pad, { 50.0f, 50.0f });

    ASSERT_EQ (delegate.calls.size(), 1u);
    // The request lists x's parameter first, then y's.
    ASSERT_EQ (delegate.calls[0].size(), 2u);
    EXPECT_EQ (delegate.calls[0][0].parameter, processor.getEngineParameter (TestParameterList::mix));
    EXPECT_EQ (delegate.calls[0][1].parameter, processor.getEngineParameter (TestParameterList::highResonance));
    EXPECT_EQ (value (TestParameterList::mix), before);
    // A right press neither engages the pad nor writes any value.
    EXPECT_EQ (value (TestParameterList::depth), 0.0f);
    EXPECT_EQ (processor.getUndoStepCount(), 0);
}

TEST_F (StilloFixture, ResizeRebuildsTheIconAtTheNewHeight)
{
    // The 100 × 100 design box becomes an H × H square centred across the view.
    for (int height : { 200, 100 })
    {
        SCOPED_TRACE (height);
        view().setBounds (0, 0, 400, height);
        const auto h = static_cast<float> (height);
        const auto bounds = view().iconPath.getBounds();
        EXPECT_NEAR (bounds.getX(), (400.0f - h) / 2.0f + 0.0422f * h, 0.01f * h);
        EXPECT_NEAR (bounds.getBottom(), 0.9246f * h, 0.01f * h);
    }
}

TEST_F (StilloFixture, MissingEngageParameterPaintsAsIdle)
{
    // Built without setEngageParameter, so the view has no engage parameter.
    StilloXYControlContainer bare (processor.getEngineParameter (TestParameterList::mix),
                                   processor.getEngineParameter (TestParameterList::highResonance), "Stillo");
    bare.attach (processor.state);
    bare.setBounds (0, 0, 400, 240);
    // With no engage parameter the engage value reads as 0, and both a click and a render still
    // complete.
    EXPECT_EQ (bare.view.getEngageValue(), 0.0f);
    uitest::leftClick (bare.view, { 10.0f, 10.0f });
    EXPECT_EQ (uitest::render (bare).getWidth(), 400);
}
} // namespace
