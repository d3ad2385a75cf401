/*
 * Tests the compressor display windows and their containers: the single-threshold curve geometry
 * and level shading, display-value polling that repaints only on change, diagonal drags that edit
 * one threshold each, and the two-threshold window's bent curve, vertical drags, inactive dimming
 * and right-click editing. Each fixture declares a metrics scope, a test processor and a
 * container, then attaches the container to the processor state and sizes it before any test
 * touches the window. A test either sets the window's shown values and inspects built paths or
 * rendered pixels, or drives the mouse. It then reads plain values, undo step counts, host gesture
 * counts and delegate calls back from the processor.
 */
#include "ui/widgets/CompressorViewContainer.h"
#include "support/RepaintCounter.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"
#include "ui/framework/ContainerBuilder.h"
#include "ui/widgets/DoubleCompressorViewContainer.h"

#include "engine/Parameter.h"
#include "engine/ParameterUI.h"

#include <array>
#include <functional>
#include <limits>
#include <stdexcept>

namespace
{
using uitest::TestParameterList;

/** The end points of every segment of a path, in order. */
std::vector<juce::Point<float>> pathPoints (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;

    for (juce::Path::Iterator it (path); it.next();)
    {
        // JUCE's iterator puts a quadratic's control point in x1/y1 and its end in x2/y2, while
        // start and line elements carry their point in x1/y1; a closePath has no point and is
        // skipped, so closing a path adds no repeat of its start.
        if (it.elementType == juce::Path::Iterator::quadraticTo)
            points.emplace_back (it.x2, it.y2);
        else if (it.elementType != juce::Path::Iterator::closePath)
            points.emplace_back (it.x1, it.y1);
    }

    return points;
}

void expectPoints (const juce::Path& path, std::vector<juce::Point<float>> expected)
{
    const auto points = pathPoints (path);
    // ASSERT ends the test on a count mismatch, so the loop never indexes past the shorter vector;
    // the 1e-3 pixel tolerance absorbs float rounding in the curve maths.
    ASSERT_EQ (points.size(), expected.size());

    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_NEAR (points[i].x, expected[i].x, 1.0e-3f) << "point " << i;
        EXPECT_NEAR (points[i].y, expected[i].y, 1.0e-3f) << "point " << i;
    }
}

// The expected points place −60 dB at x 0 and 0 dB at x 120, 2 pixels per dB: threshold −20 is 40
// dB up, so x 80 and y 120 − 80 = 40; slope 0.25 turns the remaining 20 dB into 5 dB, 10 pixels,
// so the end is y 30. In the knee case −30 is x 60, ±6 dB is x 48 and 72, and slope 0 holds y 60
// after the knee.
TEST (CompressorCurve, FollowsThresholdSlopeKneeAndGain)
{
    using W = CompressorWindow;
    // Threshold −20 dB, slope 0.25, no knee: the diagonal to (80, 40), a zero-length knee, then a
    // quarter of the rise to the right edge.
    expectPoints (W::buildCurve ({ -20.0f, 0.25f, 0.0f, 0.0f, 0.0f }, 120.0f, 120.0f),
                  { { 0, 120 }, { 80, 40 }, { 80, 40 }, { 120, 30 } });
    // +6 dB of gain raises every point by 12 pixels.
    expectPoints (W::buildCurve ({ -20.0f, 0.25f, 0.0f, 0.0f, 6.0f }, 120.0f, 120.0f),
                  { { 0, 108 }, { 80, 28 }, { 80, 28 }, { 120, 18 } });
    // A knee of 6 dB: 12 pixels either side of the threshold; above it the curve is flat at slope 0.
    expectPoints (W::buildCurve ({ -30.0f, 0.0f, 6.0f, 0.0f, 0.0f }, 120.0f, 120.0f),
                  { { 0, 120 }, { 48, 72 }, { 72, 60 }, { 120, 60 } });
}

TEST (CompressorCurve, LevelShadesFromTheLeft)
{
    struct Case
    {
        float level;
        double fraction;
    };

    // The cases pin a linear map clamped to 0…1: 60 → 0.25 and 80 → 0.625 give 0.01875 per unit,
    // so 0 falls near 46.67 and 1 at 100; 40 and 130 exercise the two clamps, and the 1e-3
    // tolerance covers 46.67 being rounded.
    for (auto c : { Case { 60.0f, 0.25 }, Case { 40.0f, 0.0 }, Case { 46.67f, 0.0 }, Case { 80.0f, 0.625 },
                    Case { 100.0f, 1.0 }, Case { 130.0f, 1.0 } })
        EXPECT_NEAR (CompressorWindow::levelFraction (c.level), c.fraction, 1.0e-3) << c.level;

    // The double window's scale is −60…0 dB: −30 lands halfway, −90 and +6 clamp to the ends, and
    // exact values allow a 1e-9 tolerance.
    for (auto c :
         { Case { -60.0f, 0.0 }, Case { -90.0f, 0.0 }, Case { -30.0f, 0.5 }, Case { 0.0f, 1.0 }, Case { 6.0f, 1.0 } })
        EXPECT_NEAR (DoubleCompressorWindow::levelFraction (c.level), c.fraction, 1.0e-9) << c.level;
}

struct CompressorFixture : testing::Test
{
    CompressorFixture()
    {
        compressor.attach (processor.state);
        compressor.setBounds (0, 0, 200, 200);
    }

    CompressorWindow& window() { return *compressor.window; }

    // Members are constructed in declaration order, so the metrics scope exists before the
    // processor and container are built and is destroyed after them.
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    // The peak entry is a display value, cast to ParameterUI for the container; the two engine
    // thresholds become the window's first and second bindings, as the next test checks against
    // the host parameter IDs.
    CompressorViewContainer compressor { dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak)), "Comp",
                                         processor.getEngineParameter (TestParameterList::threshold),
                                         processor.getEngineParameter (TestParameterList::lowThreshold) };
};

TEST_F (CompressorFixture, BindsAndFillsTheAreaBelowTheTitle)
{
    EXPECT_TRUE (compressor.needsPolling);
    EXPECT_EQ (window().first.parameterID(), processor.getHostParameter (TestParameterList::threshold)->paramID);
    EXPECT_EQ (window().second.parameterID(), processor.getHostParameter (TestParameterList::lowThreshold)->paramID);
    // A processor without the engine's display values leaves the window on its initial values.
    EXPECT_EQ (window().sources[0], nullptr);

    // Expected layout: one margin in from left and right, the top below the title plus two
    // margins, and a height of 200 − th − 4m, which puts the bottom edge at 200 − 2m.
    const auto m = getScaledMargin();
    const auto th = compressor.getTitleHeight();
    EXPECT_EQ (window().getBounds(),
               juce::Rectangle<int> ((int) m, (int) (2 * m + th), (int) (200 - 2 * m), (int) (200 - th - 4 * m)));

    compressor.setAccentColour (juce::Colour (0xff54bd61));
    EXPECT_EQ (window().accentColour, juce::Colour (0xff54bd61));
}

TEST_F (CompressorFixture, RefreshTakesFiniteDisplayValuesAndRepaintsOnlyOnChange)
{
    // The same five values as the first curve test's curve without gain, with 60 at index 3; each
    // source is pointed at one slot so refresh reads these atomics.
    std::array<std::atomic<float>, 5> display { -20.0f, 0.25f, 0.0f, 60.0f, 0.0f };

    for (size_t i = 0; i < display.size(); ++i)
        window().sources[i] = &display[i];

    // The counter is installed before the first refresh so the first copy from the sources is
    // counted.
    auto& repaints = uitest::RepaintCounter::install (window());
    compressor.refreshFromParameter();
    EXPECT_EQ (window().shown[0], -20.0f);
    EXPECT_EQ (window().shown[3], 60.0f);
    // The sources differ from what the window held, so the first refresh repaints once.
    EXPECT_EQ (repaints.count, 1);

    // Unchanged sources: no repaint.
    compressor.refreshFromParameter();
    EXPECT_EQ (repaints.count, 1);

    // A value that is not finite is not taken (and does not repaint on every tick).
    display[4] = std::numeric_limits<float>::quiet_NaN();
    compressor.refreshFromParameter();
    compressor.refreshFromParameter();
    // The NaN is skipped, so shown[4] keeps its previous 0 and neither tick counts as a change.
    EXPECT_EQ (window().shown[4], 0.0f);
    EXPECT_EQ (repaints.count, 1);

    // A finite change to a single source is enough for one more repaint.
    display[3] = 70.0f;
    compressor.refreshFromParameter();
    EXPECT_EQ (repaints.count, 2);
}

TEST_F (CompressorFixture, ShadesTheAreaUnderTheCurveUpToTheLevel)
{
    // On this 120-pixel square, level 60 maps to levelFraction 0.25, so the shading covers x 0…30
    // under the curve.
    window().setBounds (0, 0, 120, 120);
    window().shown = { -20.0f, 0.25f, 0.0f, 60.0f, 0.0f };
    const auto image = uitest::render (window());
    const auto shade = juce::Colour (0xff00b8f8).withAlpha (0.2f);

    EXPECT_TRUE (uitest::pixelNear (image, 15, 115, shade)); // under the curve, left of x 30
    EXPECT_EQ (image.getPixelAt (45, 115).getAlpha(), 0);    // under the curve, right of the level
    // The curve is at y 110 above x 10, so (10, 60) is above it; past x 80 the slope-0.25 segment
    // runs from (80, 40) to (120, 30), crossing x 110 at y 32.5, where the stroke check below
    // samples.
    EXPECT_EQ (image.getPixelAt (10, 60).getAlpha(), 0);     // above the curve
    // The flat part of the curve past the threshold is stroked in the accent colour.
    EXPECT_GT (image.getPixelAt (110, 32).getAlpha(), 100);
}

TEST_F (CompressorFixture, DiagonalDragsChangeOneParameterEach)
{
    // The window's diagonal is √(300² + 400²) = 500 pixels, the divisor in the first drag's trace;
    // both thresholds span −60…0 dB, as the saturating drags below show.
    window().setBounds (0, 0, 300, 400);
    processor.setPlainValue (TestParameterList::threshold, -30.0f);
    processor.setPlainValue (TestParameterList::lowThreshold, -30.0f);
    const auto steps = processor.getUndoStepCount();

    // Up and right along the rising diagonal: 100 × 0.7071 / 500 = 0.1414 of the first range.
    uitest::leftDrag (window(), { 100.0f, 100.0f }, { { 150.0f, 50.0f } });
    // 0.14142 × 60 = 8.49 dB, so threshold moves from −30 to about −21.51; the 1e-2 tolerance
    // covers the rounded factor.
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::threshold), -30.0f + 0.14142f * 60.0f, 1.0e-2f);
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::lowThreshold), -30.0f, 1.0e-4f);
    EXPECT_EQ (processor.getUndoStepCount(), steps + 1);

    // Down and right along the falling diagonal: 100 × 0.7071 / 250 = 0.2828 of the second range.
    uitest::leftDrag (window(), { 100.0f, 100.0f }, { { 150.0f, 150.0f } });
    // 0.28284 × 60 = 16.97 dB: lowThreshold reaches about −13.03, and this second drag is its own
    // undo step.
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::lowThreshold), -30.0f + 0.28284f * 60.0f, 1.0e-2f);
    EXPECT_EQ (processor.getUndoStepCount(), steps + 2);

    // To the far corners: both saturate at their range ends, in one undo step.
    uitest::leftDrag (window(), { 100.0f, 100.0f }, { { 0.0f, 400.0f }, { 1000.0f, -1000.0f } });
    EXPECT_FLOAT_EQ (processor.getPlainValue (TestParameterList::threshold), 0.0f);
    EXPECT_EQ (processor.getUndoStepCount(), steps + 3);
    // Up and left runs against the falling diagonal, so lowThreshold is driven to its bottom end.
    uitest::leftDrag (window(), { 100.0f, 100.0f }, { { -1000.0f, -1000.0f } });
    EXPECT_FLOAT_EQ (processor.getPlainValue (TestParameterList::lowThreshold), -60.0f);

    // The right button never edits.
    const auto before = processor.getPlainValue (TestParameterList::threshold);
    // The window's mouse handlers are called directly with the right-button modifier, bypassing
    // the left-drag helper.
    const auto right = juce::ModifierKeys::rightButtonModifier;
    window().mouseDown (uitest::makeMouseEvent (window(), { 100, 100 }, { 100, 100 }, right));
    window().mouseDrag (uitest::makeMouseEvent (window(), { 10, 190 }, { 100, 100 }, right));
    EXPECT_FLOAT_EQ (processor.getPlainValue (TestParameterList::threshold), before);
}

TEST_F (CompressorFixture, DragIsOneHostGesturePerParameter)
{
    uitest::HostGestureCounter first (*processor.getHostParameter (TestParameterList::threshold));
    uitest::HostGestureCounter second (*processor.getHostParameter (TestParameterList::lowThreshold));
    // Both moves go up and right along the rising diagonal, so only the first binding moves and
    // the two moves share one begin/end pair.
    uitest::leftDrag (window(), { 50.0f, 50.0f }, { { 60.0f, 40.0f }, { 70.0f, 30.0f } });
    EXPECT_EQ (first.gestureStarts, 1);
    EXPECT_EQ (first.gestureEnds, 1);
    EXPECT_EQ (second.gestureStarts, 0); // along the rising diagonal the second does not move
}

TEST (CompressorMissingParameters, DrawAndIgnoreTheMouse)
{
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    // The display parameter is no host parameter: nothing binds, nothing throws.
    auto* display = dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak));
    // Both engine parameters are null, so the window has no binding to drag.
    CompressorViewContainer compressor (display, "Comp", nullptr, nullptr);
    compressor.attach (processor.state);
    compressor.setBounds (0, 0, 160, 120);
    // A drag, a refresh and a paint with nothing bound must each run without throwing, and the
    // zero undo count shows that no edit reached the state.
    uitest::leftDrag (*compressor.window, { 10.0f, 10.0f }, { { 80.0f, 80.0f } });
    compressor.refreshFromParameter();
    uitest::render (compressor);
    EXPECT_EQ (processor.getUndoStepCount(), 0);

    // A right-click hands the display parameter to the delegate, which edits only host parameters.
    uitest::RecordingDelegate delegate;
    compressor.delegate = &delegate;
    // The single entry comes from the display parameter, which has no engine side, hence its null
    // parameter.
    uitest::rightPress (compressor, { 10.0f, 60.0f });
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].parameter, nullptr);
}

struct DoubleCompressorFixture : testing::Test
{
    DoubleCompressorFixture()
    {
        compressor.attach (processor.state);
        compressor.setBounds (0, 0, 240, 200);
    }

    DoubleCompressorWindow& window() { return *compressor.window; }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    DoubleCompressorViewContainer compressor { dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak)),
                                               "Double", processor.getEngineParameter (TestParameterList::threshold),
                                               processor.getEngineParameter (TestParameterList::lowThreshold) };
};

TEST_F (DoubleCompressorFixture, CurveBendsAtBothThresholds)
{
    window().setBounds (0, 0, 120, 120);
    window().shownUpper = -20.0f; // a = 2/3: x 80
    window().shownLower = -40.0f; // b = 1/3: x 40
    window().shownKnee = 6.0f;    // 12 pixels
    window().shownUpperSlope = 0.5f;
    // Trace: the lower threshold sits on the diagonal at (40, 80), so slope 2 gives y 80 + 2 × 40
    // = 160 at x 0 and 80 + 24 = 104 where the knee starts at x 28; the upper knee spans x 68…92
    // and ends at 40 − 0.5 × 12 = 34, and x 120 is 40 − 0.5 × 40 = 20.
    window().shownLowerSlope = 2.0f;
    // From below the bottom edge at slope 2 to the lower knee, the diagonal between, slope 0.5 after.
    expectPoints (window().buildCurve (120.0f, 120.0f),
                  { { 0, 160 }, { 28, 104 }, { 52, 68 }, { 68, 52 }, { 92, 34 }, { 120, 20 } });

    // Without the lower threshold the curve starts at the bottom corner on the diagonal.
    window().shownLowerOn = false;
    const auto points = pathPoints (window().buildCurve (120.0f, 120.0f));
    // With the lower bend gone the path starts at the bottom-left corner, and the upper knee still
    // begins at (68, 52) as the fourth point.
    EXPECT_EQ (points.front(), juce::Point<float> (0.0f, 120.0f));
    EXPECT_NEAR (points[3].x, 68.0f, 1.0e-3f);
    EXPECT_NEAR (points[3].y, 52.0f, 1.0e-3f);

    // Knees that overlap meet at the midpoint between them.
    window().shownLowerOn = true;
    // Upper −27 is x 66 and lower −33 is x 54; with 12-pixel knees the lower knee would end at x
    // 66 and the upper start at x 54, so both meet at the midpoint x 60 (−30 dB), which lies on
    // the diagonal at y 60.
    window().shownUpper = -27.0f;
    window().shownLower = -33.0f;
    const auto overlapping = pathPoints (window().buildCurve (120.0f, 120.0f));
    EXPECT_NEAR (overlapping[2].x, 60.0f, 1.0e-3f);
    EXPECT_NEAR (overlapping[2].y, 60.0f, 1.0e-3f);
    // The lower knee's end and the upper knee's start are two identical points.
    EXPECT_EQ (overlapping[2], overlapping[3]);
}

TEST_F (DoubleCompressorFixture, RefreshTakesThresholdsAndLevelAndRepaintsOnChange)
{
    std::atomic<float> level { -30.0f };
    window().levelSource = &level;
    auto& repaints = uitest::RepaintCounter::install (window());

    // The processor's default thresholds here are −10 and −30; the first refresh copies them and
    // the level into the shown values, which counts as one change.
    compressor.refreshFromParameter();
    EXPECT_FLOAT_EQ (window().shownUpper, -10.0f);
    EXPECT_FLOAT_EQ (window().shownLower, -30.0f);
    EXPECT_FLOAT_EQ (window().shownLevel, -30.0f);
    EXPECT_TRUE (window().changed);
    EXPECT_EQ (repaints.count, 1);

    // Nothing moved: changed is cleared and no repaint follows.
    compressor.refreshFromParameter();
    EXPECT_FALSE (window().changed);
    EXPECT_EQ (repaints.count, 1);

    // Each change reaches a different input: a host parameter, the level source, and three window
    // fields (knee, lowerOn, upperSlope) that refresh copies into their shown counterparts; each
    // one alone must cost exactly one repaint.
    for (auto change :
         { std::function<void()> ([&] { processor.setPlainValue (TestParameterList::threshold, -5.0f); }),
           std::function<void()> ([&] { level = -12.0f; }), std::function<void()> ([&] { window().knee = 2.0f; }),
           std::function<void()> ([&] { window().lowerOn = false; }),
           std::function<void()> ([&] { window().upperSlope = 0.25f; }) })
    {
        const auto before = repaints.count;
        change();
        compressor.refreshFromParameter();
        EXPECT_EQ (repaints.count, before + 1);
    }

    // The shown fields now hold the lowerOn and knee values set in the loop.
    EXPECT_FALSE (window().shownLowerOn);
    EXPECT_FLOAT_EQ (window().shownKnee, 2.0f);
}

TEST_F (DoubleCompressorFixture, VerticalDragMovesBothThresholdsInOrder)
{
    // At 400 pixels high the drag scale is 0.15 dB per pixel, 60 dB over the height, as 133 pixels
    // = 19.95 dB shows.
    window().setBounds (0, 0, 200, 400);
    const auto steps = processor.getUndoStepCount();

    // Upper −10 and lower −30; 133 pixels up is 19.95 dB: the upper stops at 0.
    uitest::leftDrag (window(), { 50.0f, 300.0f }, { { 50.0f, 167.0f } });
    // Upper −10 + 19.95 would pass 0 and is clamped, while lower −30 + 19.95 = −10.05 is not held
    // back by the upper's clamp.
    EXPECT_FLOAT_EQ (processor.getPlainValue (TestParameterList::threshold), 0.0f);
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::lowThreshold), -10.05f, 1.0e-3f);
    EXPECT_EQ (processor.getUndoStepCount(), steps + 1);

    // Further up the lower stops at the upper.
    uitest::leftDrag (window(), { 50.0f, 300.0f }, { { 50.0f, 0.0f } });
    // 300 pixels up is 45 dB: the lower would pass 0 but may not rise above the upper, which
    // already sits at 0.
    EXPECT_FLOAT_EQ (processor.getPlainValue (TestParameterList::lowThreshold), 0.0f);

    // Down by a quarter of the height: both 15 dB lower.
    uitest::leftDrag (window(), { 50.0f, 100.0f }, { { 50.0f, 200.0f } });
    // Both start from 0 after the previous drag, so the 15 dB move applies equally to each.
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::threshold), -15.0f, 1.0e-3f);
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::lowThreshold), -15.0f, 1.0e-3f);

    // Thresholds out of order: the lower carries the upper up to it.
    processor.setPlainValue (TestParameterList::threshold, -40.0f);
    processor.setPlainValue (TestParameterList::lowThreshold, -20.0f);
    // Half a pixel down is 0.075 dB: the lower becomes −20.075, and the upper, which would fall to
    // −40.075, is raised to the lower so the order holds.
    uitest::leftDrag (window(), { 50.0f, 100.0f }, { { 50.0f, 100.5f } });
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::threshold), -20.075f, 1.0e-3f);
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::lowThreshold), -20.075f, 1.0e-3f);
    // After the mouse up no threshold stays grabbed.
    EXPECT_TRUE (window().thresholds.grabbed.empty()); // released
}

TEST_F (DoubleCompressorFixture, InactiveDimsCurveAndLinesOnly)
{
    window().setBounds (0, 0, 120, 120);
    // Level shading is turned off so only the curve's stroke colours the sampled pixel.
    compressor.showLevel = false;
    // Flat above the upper threshold, along a pixel row's centre: y = 60.5.
    window().upperSlope = 0.0f;
    // At 2 pixels per dB, −30.25 dB is 59.5 pixels from the left and 59.5 up, at y 60.5, so the
    // flat segment runs through the middle of row 60; the lower threshold at −50 (x 20) keeps its
    // bend far from x 110.
    processor.setPlainValue (TestParameterList::threshold, -30.25f);
    processor.setPlainValue (TestParameterList::lowThreshold, -50.0f);
    compressor.refreshFromParameter();
    const auto accent = juce::Colour (0xff00b8f8);

    // While active, the pixel is the accent colour within a tolerance of 1.
    EXPECT_TRUE (uitest::pixelIs (uitest::render (window()), 110, 60, accent, 1));
    // Going inactive flags the window and marks the container dirty, and the same pixel then
    // renders at half alpha.
    compressor.setInactive (true);
    EXPECT_TRUE (window().inactive);
    EXPECT_TRUE (compressor.dirty);
    EXPECT_TRUE (uitest::pixelNear (uitest::render (window()), 110, 60, accent.withAlpha (0.5f)));
}

TEST_F (DoubleCompressorFixture, RightClickEditsBothThresholdsUpperFirst)
{
    uitest::RecordingDelegate delegate;
    // Without a delegate the press is ignored.
    uitest::rightPress (compressor, { 20.0f, 100.0f }); // no delegate: nothing
    compressor.delegate = &delegate;
    uitest::rightPress (compressor, { 20.0f, 100.0f });
    ASSERT_EQ (delegate.calls.size(), 1u);
    // Two entries, the upper threshold first and then the lower.
    ASSERT_EQ (delegate.calls[0].size(), 2u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "THRESHOLD");
    EXPECT_EQ (delegate.calls[0][0].parameter, processor.getEngineParameter (TestParameterList::threshold));
    EXPECT_EQ (delegate.calls[0][1].displayName, "LOW THRESHOLD");
    // Handing parameters to the delegate adds no undo step; the recording delegate edits nothing.
    EXPECT_EQ (processor.getUndoStepCount(), 0);
}

TEST (CompressorBuilder, TypesTwentyNineAndThirtyOneBuildAttachRefreshAndPaint)
{
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    ContainerBuilder builder;
    const std::vector<ParameterBase*> linked { processor.get (TestParameterList::threshold),
                                               processor.get (TestParameterList::lowThreshold) };

    // Codes 29 and 31 build the single and double compressor containers, and both need the two
    // threshold parameters.
    for (const int type : { 29, 31 })
    {
        SCOPED_TRACE (type);
        // The builder returns a raw pointer that unique_ptr takes over here.
        std::unique_ptr<UIContainer> container (
            builder.build (processor.get (TestParameterList::peak), "Comp", type, linked, {}, {}));
        ASSERT_NE (container, nullptr);
        EXPECT_TRUE (container->needsPolling);
        // The helper attaches to the state, refreshes and paints at 200 × 160; the image width
        // confirms a full render.
        EXPECT_EQ (uitest::attachRefreshAndRender (*container, processor.state, 200, 160).getWidth(), 200);
        // With only the first threshold linked, the build raises out_of_range and no container is
        // returned.
        EXPECT_THROW (builder.build (processor.get (TestParameterList::peak), "Comp", type, { linked[0] }, {}, {}),
                      std::out_of_range);
    }
}
} // namespace
