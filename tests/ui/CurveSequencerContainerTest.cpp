/*
 * Tests a curve step sequencer widget against a fake processor whose first `steps` parameters are
 * levels and whose next `steps` are shapes. The fixture builds the container over 2 × steps
 * parameters, attaches it to the processor state, installs a recording delegate, gives it 324 ×
 * 200 bounds and calls refreshFromParameter. That call is the tick that pulls parameter values
 * into the steps, so tests that change a value refresh before they check it. Synthetic mouse
 * events go straight to the grid, and results are read back from processor values, the undo
 * history, step fields, built paths and rendered pixels.
 */
#include "ui/widgets/CurveSequencerContainer.h"
#include "support/CurveSequencerTestProcessor.h"
#include "support/MouseEvents.h"
#include "support/RepaintCounter.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"
#include "ui/framework/ContainerBuilder.h"

#include "engine/Parameter.h"

#include <memory>
#include <stdexcept>

namespace
{
using uitest::SequencerProcessor;
// The sequence length. Step i's level sits at parameter i and its shape at parameter steps + i.
// The layout and clamping checks below assume it is 16.
constexpr int steps = CurveSequencerContainer::sequenceLength;

std::unique_ptr<CurveSequencerContainer> makeSequencer (SequencerProcessor& processor, int count)
{
    // The count decides the layout: only 32 parameters give shapes and footers, fewer than 16
    // throw.
    return uitest::makeCurveSequencer (processor, count);
}

struct CurveSequencer : testing::Test
{
    // Attach comes first so the parameters are bound before refreshFromParameter copies their
    // values into the steps. Without that last refresh the steps would not show the processor's
    // starting values.
    CurveSequencer()
    {
        sequencer->attach (processor.state);
        sequencer->delegate = &delegate;
        // 16 × 20 + 2 × 2 = 324, the same width the parameter and right-click tests use.
        sequencer->setBounds (0, 0, 16 * 20 + 2 * 2, 200);
        sequencer->refreshFromParameter();
    }

    CurveSequencerGrid& grid() { return *sequencer->grid; }
    // Uses at() so a bad index throws std::out_of_range instead of reading past the vector.
    CurveSequencerStep& step (int i) { return *sequencer->steps.at (static_cast<size_t> (i)); }

    /** The middle of step i's column in grid coordinates, at a height of the grid. */
    juce::Point<float> at (int i, float y) const
    {
        // Column width is the grid width over the step count; a 320-wide grid gives 20, so step
        // 3's centre is at x 70.
        const auto column = static_cast<float> (sequencer->grid->getWidth()) / static_cast<float> (steps);
        return { (static_cast<float> (i) + 0.5f) * column, y };
    }

    // Levels are drawn only in the top heightScale share of the grid; with shapes that share is
    // 0.88, so a 150-high grid has a 132-high curve area.
    float curveHeight() { return static_cast<float> (grid().getHeight()) * sequencer->heightScale; }
    // Midway through the footer band under the curve area; with the numbers above, (132 + 150) / 2
    // = 141.
    float footerY() { return curveHeight() + 0.5f * (static_cast<float> (grid().getHeight()) - curveHeight()); }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    SequencerProcessor processor;
    uitest::RecordingDelegate delegate;
    // Twice the step count, so this fixture always has shape parameters and footers.
    std::unique_ptr<CurveSequencerContainer> sequencer = makeSequencer (processor, 2 * steps);
};

// Every count from 16 up still makes exactly `steps` steps from the first parameters. Only 32 also
// binds shapes and shrinks the curve area to 0.88 of the height.
TEST (CurveSequencerParameters, OnlyExactly32ParametersGiveShapesAndFooters)
{
    SequencerProcessor processor;

    struct Case
    {
        int count;
        float heightScale;
    };

    for (auto c : { Case { 32, 0.88f }, Case { 16, 1.0f }, Case { 20, 1.0f }, Case { 31, 1.0f }, Case { 33, 1.0f },
                    Case { 40, 1.0f } })
    {
        SCOPED_TRACE (c.count);
        auto sequencer = makeSequencer (processor, c.count);
        sequencer->setBounds (0, 0, 324, 200);
        ASSERT_EQ (sequencer->steps.size(), static_cast<size_t> (steps));
        EXPECT_FLOAT_EQ (sequencer->heightScale, c.heightScale);
        EXPECT_FLOAT_EQ (sequencer->grid->heightScale, c.heightScale);

        for (int i = 0; i < steps; ++i)
        {
            const auto& s = *sequencer->steps[static_cast<size_t> (i)];
            EXPECT_EQ (s.levelParameter, processor.parameters.at (i));
            EXPECT_EQ (s.shapeParameter, c.count == 32 ? processor.parameters.at (steps + i) : nullptr);
            EXPECT_FLOAT_EQ (s.heightScale, c.heightScale);
            // Footer height is the truncated leftover (1 − scale) × step height, so without shapes
            // it is 0.
            EXPECT_EQ (s.footer->getHeight(),
                       static_cast<int> ((1.0f - c.heightScale) * static_cast<float> (s.getHeight())));
        }
    }

    // Fewer than 16 cannot make a sequence: the standard error, from the builder as from the constructor.
    EXPECT_THROW (makeSequencer (processor, 15), std::out_of_range);
    // Build takes the first parameter separately: 1 + 14 = 15 levels throws, and one more makes 16
    // and succeeds.
    ContainerBuilder builder;
    std::vector<ParameterBase*> fourteen;
    for (int i = 1; i < 15; ++i)
        fourteen.push_back (processor.parameters.at (i));
    EXPECT_THROW (builder.build (processor.parameters.at (0), "Curve", 20, fourteen, {}, {}), std::out_of_range);
    fourteen.push_back (processor.parameters.at (15));
    // Wrapped in unique_ptr so the built container is deleted at the end of the statement.
    EXPECT_NE (
        std::unique_ptr<UIContainer> (builder.build (processor.parameters.at (0), "Curve", 20, fourteen, {}, {})),
        nullptr);
}

TEST_F (CurveSequencer, LayoutGivesEachStepAColumnUnderTheGrid)
{
    const auto m = getScaledMargin();
    const auto title = sequencer->titleHeight;
    // The grid is inset by the margin m at the sides, starts 2m + title down and gives 4m of the
    // height to margins.
    EXPECT_EQ (grid().getBounds(),
               juce::Rectangle<int> (static_cast<int> (m), static_cast<int> (2 * m + title),
                                     static_cast<int> (324 - 2 * m), static_cast<int> (200 - title - 4 * m)));
    const auto column = static_cast<float> (grid().getWidth()) / 16.0f;

    for (int k = 0; k < steps; ++k)
    {
        SCOPED_TRACE (k);
        // Steps start at floor(column × k) + m and are ceil(column) wide, so neighbours overlap by
        // up to a pixel instead of leaving gaps; with a 20.25 column, step 1 starts at 20 + m and
        // is 21 wide.
        EXPECT_EQ (step (k).getX(),
                   static_cast<int> (std::floor (column * static_cast<float> (k)) + static_cast<int> (m)));
        EXPECT_EQ (step (k).getWidth(), static_cast<int> (std::ceil (column)));
        EXPECT_EQ (step (k).getHeight(), grid().getHeight());
        // stepAt inverts the column mapping on grid x.
        EXPECT_EQ (grid().stepAt (at (k, 10.0f).x), k);
    }

    // The grid lies over the steps, and positions beyond it belong to the end steps.
    EXPECT_EQ (sequencer->getIndexOfChildComponent (&grid()), sequencer->getNumChildComponents() - 1);
    EXPECT_EQ (grid().stepAt (-50.0f), 0);
    EXPECT_EQ (grid().stepAt (1.0e6f), 15);
}

TEST_F (CurveSequencer, LevelsChainIntoThePreviousStepWithWrap)
{
    // Shape values are stored as floats at steps + i.
    processor.set (steps + 3, 3.0f); // step 3 falls from the top
    processor.set (3, 0.4f);
    processor.set (steps + 2, 1.0f); // step 2 ramps to the next start
    processor.set (0, 0.8f);
    sequencer->refreshFromParameter();

    EXPECT_FLOAT_EQ (step (3).getLevel(), 0.4f);
    EXPECT_EQ (step (3).getShape(), 3);
    EXPECT_EQ (step (3).footer->shape, 3);
    // A step's end level is where the next step's curve begins; shape 3 begins at the top, so step
    // 2 ends at 1.0 rather than at step 3's level.
    EXPECT_FLOAT_EQ (step (2).endLevel, 1.0f);
    // The last step wraps to step 0's level.
    EXPECT_FLOAT_EQ (step (15).endLevel, 0.8f);

    // Step 2's ramp ends at the top; step 3's curve starts there and falls to 0.4.
    const auto h = step (2).curveArea.getHeight();
    // buildCurve works in y-down coordinates, level 1 at y 0 and level 0 at y h.
    const auto ramp = CurveSequencerStep::buildCurve (1, step (2).getLevel(), step (2).endLevel, 20.0f, h);
    EXPECT_FLOAT_EQ (ramp.getCurrentPosition().y, 0.0f);
    const auto fall = CurveSequencerStep::buildCurve (3, 0.4f, step (3).endLevel, 20.0f, h);
    EXPECT_FLOAT_EQ (fall.getBounds().getY(), 0.0f);
    // Level 0.4 ends the fall at (1 − 0.4) × h.
    EXPECT_FLOAT_EQ (fall.getCurrentPosition().y, 0.6f * h);
}

TEST (CurveSequencerCurves, EachShapeRunsBetweenItsHeights)
{
    struct Case
    {
        int shape;
        float startY, endY;
    };

    // Level 0.25 and end level 0.75 over a 100 × 100 curve area.
    for (auto c : { Case { 0, 75.0f, 75.0f }, Case { 1, 75.0f, 25.0f }, Case { 2, 75.0f, 0.0f },
                    Case { 3, 0.0f, 75.0f }, Case { 4, 75.0f, 25.0f }, Case { 7, 75.0f, 75.0f } })
    {
        SCOPED_TRACE (c.shape);
        // In a 100-high area, level 0.25 is y 75 and end level 0.75 is y 25. Shape 2 rises to the
        // top, shape 3 starts there, and shape 7 draws like shape 0.
        const auto path = CurveSequencerStep::buildCurve (c.shape, 0.25f, 0.75f, 100.0f, 100.0f);
        juce::Path::Iterator it (path);
        // The first path element is the start point, read from y1.
        ASSERT_TRUE (it.next());
        EXPECT_FLOAT_EQ (it.y1, c.startY);
        // Every shape must reach the right edge of the area.
        EXPECT_FLOAT_EQ (path.getCurrentPosition().x, 100.0f);
        EXPECT_NEAR (path.getCurrentPosition().y, c.endY, 1.0e-4f);
    }

    // The eased shape passes the middle at half the width and leaves each end flat.
    const auto eased = CurveSequencerStep::buildCurve (4, 0.25f, 0.75f, 100.0f, 100.0f);
    // Half the path length lands on the midpoint y 50, within half a pixel.
    EXPECT_NEAR (eased.getPointAlongPath (eased.getLength() / 2.0f).y, 50.0f, 0.5f);
    // The eased curve stays exactly between its two heights, with no overshoot.
    EXPECT_EQ (eased.getBounds(), juce::Rectangle<float> (0.0f, 25.0f, 100.0f, 50.0f));
}

TEST (CurveSequencerCurves, FooterIconsSitInTheMiddleHalf)
{
    // A footer 40 × 24: top 6, bottom 18, icon width min (18, 20) = 18 from x 11 to 29.
    for (int shape = 0; shape <= 4; ++shape)
    {
        SCOPED_TRACE (shape);
        const auto bounds = CurveSequencerStepFooter::buildIcon (shape, 40.0f, 24.0f).getBounds();
        // Shapes 1 and 4 stick out by a fifth of the 18-wide icon on each side, so they span 7.4
        // to 32.6.
        const auto q = 18.0f / 5.0f;
        const auto arcs = shape == 1 || shape == 4;
        EXPECT_NEAR (bounds.getX(), arcs ? 11.0f - q : 11.0f, 1.0e-3f);
        EXPECT_NEAR (bounds.getRight(), arcs ? 29.0f + q : 29.0f, 1.0e-3f);
    }

    EXPECT_EQ (CurveSequencerStepFooter::buildIcon (0, 40.0f, 24.0f).getBounds(),
               juce::Rectangle<float> (11.0f, 6.0f, 18.0f, 12.0f));
    // A shape value past 4 builds an empty icon.
    EXPECT_TRUE (CurveSequencerStepFooter::buildIcon (5, 40.0f, 24.0f).isEmpty());
}

TEST_F (CurveSequencer, PressesAndDragsSetTheLevelsUnderTheMouse)
{
    const auto h = curveHeight();

    // A press a quarter of the curve height above its bottom sets 0.25 at once.
    grid().mouseDown (uitest::mouseAt (grid(), at (4, 0.75f * h), juce::ModifierKeys::leftButtonModifier));
    EXPECT_NEAR (processor.get (4), 0.25f, 1.0e-3f);
    EXPECT_NEAR (step (4).getLevel(), 0.25f, 1.0e-3f);

    // Dragging across steps sets each step passed; above the curve area 1, below it 0.
    const auto drag = [this] (juce::Point<float> p)
    { grid().mouseDrag (uitest::mouseAt (grid(), p, juce::ModifierKeys::leftButtonModifier)); };
    drag (at (5, 0.5f * h));
    // y −30 is above the curve area and clamps to 1.
    drag (at (6, -30.0f));
    // footerY lies below the curve area, so it clamps to 0 and does not start a shape edit
    // mid-drag.
    drag (at (7, footerY()));
    grid().mouseUp (uitest::mouseAt (grid(), at (7, footerY()), juce::ModifierKeys::leftButtonModifier));

    EXPECT_NEAR (processor.get (5), 0.5f, 1.0e-3f);
    EXPECT_FLOAT_EQ (processor.get (6), 1.0f);
    EXPECT_FLOAT_EQ (processor.get (7), 0.0f);
    // Step 8 is never reached and keeps the starting 0.5.
    EXPECT_FLOAT_EQ (processor.get (8), 0.5f);

    // The whole gesture is one undo step, and undoing it restores every step.
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), 1);
    processor.undoManager.undo();
    for (int i = 4; i <= 7; ++i)
        EXPECT_FLOAT_EQ (processor.get (i), 0.5f) << i;
}

TEST_F (CurveSequencer, SnappingTakesTheNearestValueLine)
{
    grid().snapToLines = true;
    const auto h = curveHeight();

    struct Case
    {
        float level, snapped;
    };

    // The cases need value lines at both 2/3 and 3/4: 0.7 is 0.033 from 2/3 but 0.05 from 3/4, and
    // 0.72 is the reverse. 0.1 goes to 0, so no line lies nearer to it.
    for (auto c : { Case { 0.7f, 0.6666667f }, Case { 0.72f, 0.75f }, Case { 0.1f, 0.0f }, Case { 0.95f, 1.0f } })
    {
        SCOPED_TRACE (c.level);
        // (1 − level) × h turns each level into the y at which levelAt is asked.
        EXPECT_NEAR (grid().levelAt ((1.0f - c.level) * h), c.snapped, 1.0e-5f);
    }
}

TEST_F (CurveSequencer, FooterClicksCycleTheShapeAndFooterDragsCopyIt)
{
    const auto click = [this] (int i)
    {
        grid().mouseDown (uitest::mouseAt (grid(), at (i, footerY()), juce::ModifierKeys::leftButtonModifier));
        grid().mouseUp (uitest::mouseAt (grid(), at (i, footerY()), juce::ModifierKeys::leftButtonModifier));
    };

    // Each click advances the shape by one, wrapping from 4 back to 0.
    for (const int expected : { 1, 2, 3, 4, 0, 1 })
    {
        click (2);
        EXPECT_EQ (step (2).getShape(), expected);
        EXPECT_FLOAT_EQ (processor.get (steps + 2), static_cast<float> (expected));
    }

    // A click on a footer changes no level.
    EXPECT_FLOAT_EQ (processor.get (2), 0.5f);

    // From step 2's footer over steps 3 and 4: they take shape 1, step 2 does not cycle.
    grid().mouseDown (uitest::mouseAt (grid(), at (2, footerY()), juce::ModifierKeys::leftButtonModifier));
    for (int i : { 3, 4 })
        grid().mouseDrag (uitest::mouseAt (grid(), at (i, 10.0f), juce::ModifierKeys::leftButtonModifier));
    grid().mouseUp (uitest::mouseAt (grid(), at (4, 10.0f), juce::ModifierKeys::leftButtonModifier));

    EXPECT_EQ (step (2).getShape(), 1);
    EXPECT_FLOAT_EQ (processor.get (steps + 3), 1.0f);
    EXPECT_FLOAT_EQ (processor.get (steps + 4), 1.0f);
    // Copying shapes leaves the crossed steps' levels alone.
    EXPECT_FLOAT_EQ (processor.get (3), 0.5f);
}

TEST_F (CurveSequencer, RightClicksOpenTheControlEditorForTheLevelOrTheShape)
{
    struct Case
    {
        int step;
        bool footer;
        const char* name;
    };

    // A press in the curve area names the level parameter and a press on the footer names the
    // shape.
    for (auto c : { Case { 5, false, "Level5" }, Case { 5, true, "Shape5" }, Case { 0, false, "Level0" },
                    Case { 15, true, "Shape15" } })
    {
        SCOPED_TRACE (c.name);
        delegate.calls.clear();
        // As JUCE hands a press on the grid to the container (it listens to its children).
        const auto inGrid = at (c.step, c.footer ? footerY() : 20.0f);
        // The grid's position is added because the press is given in container coordinates.
        uitest::rightPress (*sequencer, inGrid + grid().getPosition().toFloat());
        ASSERT_EQ (delegate.calls.size(), 1u);
        ASSERT_EQ (delegate.calls[0].size(), 1u);
        EXPECT_EQ (delegate.calls[0][0].displayName, juce::String (c.name));
        EXPECT_EQ (delegate.calls[0][0].parameter->name, c.name);
    }

    // A right click changes no value and opens no gesture.
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), 0);
}

TEST (CurveSequencerRightClick, WithoutShapesEveryPressEditsTheLevel)
{
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    SequencerProcessor processor;
    uitest::RecordingDelegate delegate;
    auto sequencer = makeSequencer (processor, 16);
    sequencer->attach (processor.state);
    sequencer->delegate = &delegate;
    sequencer->setBounds (0, 0, 324, 200);
    auto& grid = *sequencer->grid;
    // Without shapes there is no footer band, so even the bottom of the grid at its right edge
    // hits step 15's level.
    uitest::rightPress (*sequencer, grid.getPosition().toFloat() +
                                        juce::Point<float> (static_cast<float> (grid.getWidth()) * 0.99f,
                                                            static_cast<float> (grid.getHeight()) - 1.0f));
    ASSERT_EQ (delegate.calls.size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "Level15");
}

TEST_F (CurveSequencer, ColoursAlternateByGroup)
{
    sequencer->setAccentColour (juce::Colour (0xff00b8f8));

    for (int k = 0; k < steps; ++k)
    {
        SCOPED_TRACE (k);
        // The default grouping alternates colours on every step, even steps taking the accent.
        const juce::Colour expected (k % 2 == 0 ? 0xff00b8f8 : 0xff008dbe);
        EXPECT_EQ (step (k).colour, expected);
        EXPECT_EQ (step (k).footer->colour, expected);
    }

    // The handle colour is derived from the step colour; the value is pinned here for the pixel
    // test below.
    EXPECT_EQ (CurveSequencerStep::handleColour (juce::Colour (0xff00b8f8)), juce::Colour (0xb23ac8f9));

    struct Case
    {
        float group;
        int length;
    };

    // 4.5 truncates to 4, and 0, negatives, 0.01 and 100 all fall back to the full 16 steps.
    for (auto c : { Case { 1.0f, 1 }, Case { 2.0f, 2 }, Case { 4.5f, 4 }, Case { 0.5f, 2 }, Case { 0.1f, 1 },
                    Case { 0.01f, 16 }, Case { 0.0f, 16 }, Case { -1.0f, 16 }, Case { 100.0f, 16 } })
    {
        SCOPED_TRACE (c.group);
        EXPECT_EQ (CurveSequencerContainer::groupLength (c.group), c.length);
    }

    // The group length is applied only when the accent colour is set again, so setAccentColour
    // runs after the change; steps 0–3 then share one colour, 4–7 the other and 8 starts over.
    sequencer->colourGroup = 4.0f;
    sequencer->setAccentColour (juce::Colour (0xff00b8f8));
    EXPECT_EQ (step (3).colour, juce::Colour (0xff00b8f8));
    EXPECT_EQ (step (4).colour, juce::Colour (0xff008dbe));
    EXPECT_EQ (step (8).colour, juce::Colour (0xff00b8f8));
}

TEST_F (CurveSequencer, ParameterChangesRepaintOnlyAtTheNextTick)
{
    auto& counter = uitest::RepaintCounter::install (step (6));
    // A parameter change only flags the step; no repaint happens until the next tick.
    processor.set (6, 0.9f);
    EXPECT_EQ (counter.count, 0);
    EXPECT_TRUE (step (6).needsRepaint);

    sequencer->refreshFromParameter();
    EXPECT_GT (counter.count, 0);
    EXPECT_FALSE (step (6).needsRepaint);
    EXPECT_FLOAT_EQ (step (6).getLevel(), 0.9f);
    // The same tick also updates the previous step's end level, so step 5's curve follows.
    EXPECT_FLOAT_EQ (step (5).endLevel, 0.9f);

    const auto settled = counter.count;
    // A tick with nothing changed repaints nothing.
    sequencer->refreshFromParameter();
    EXPECT_EQ (counter.count, settled);
}

TEST_F (CurveSequencer, PulsesFadeAndALengthOfZeroShowsNothing)
{
    struct Case
    {
        float length;
        std::vector<float> levels;
    };

    // A pulse starts at 0.8 and loses 0.8 / length per tick, reaching 0 on tick 10. It stays
    // active for one more tick and then turns off; a length of 0 gives two ticks at 0.
    for (const auto& c :
         { Case { 10.0f, { 0.8f, 0.72f, 0.64f, 0.56f, 0.48f, 0.4f, 0.32f, 0.24f, 0.16f, 0.08f, 0.0f, 0.0f } },
           Case { 0.0f, { 0.0f, 0.0f } } })
    {
        SCOPED_TRACE (c.length);
        auto& s = step (9);
        s.pulseLength = c.length;
        s.pulseActive = true;

        for (size_t tick = 0; tick < c.levels.size(); ++tick)
        {
            SCOPED_TRACE (tick);
            EXPECT_TRUE (s.pulseActive);
            sequencer->refreshFromParameter();
            EXPECT_NEAR (s.pulseLevel, c.levels[tick], 1.0e-5f);
        }

        EXPECT_FALSE (s.pulseActive);
    }
}

TEST_F (CurveSequencer, ThePlayheadFollowsItsSource)
{
    // Element 0 is the position in steps, element 1 the value shown.
    std::atomic<float> source[2] { 2.5f, 0.75f };
    sequencer->playheadSource = source;
    sequencer->refreshFromParameter();
    // Position 2.5 is step 2 at half its width.
    EXPECT_FLOAT_EQ (step (2).playheadPosition, 0.5f);
    EXPECT_FLOAT_EQ (step (2).playheadValue, 0.75f);
    EXPECT_EQ (sequencer->playheadStep, &step (2));

    source[0] = 5.25f;
    sequencer->refreshFromParameter();
    // Moving to another step sets the old step's position to −1, which hides its playhead.
    EXPECT_FLOAT_EQ (step (2).playheadPosition, -1.0f);
    EXPECT_FLOAT_EQ (step (5).playheadPosition, 0.25f);

    // Positions outside the sequence (or not numbers) leave the playhead where it was.
    for (const auto outside : { -1.0f, 16.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        source[0] = outside;
        sequencer->refreshFromParameter();
        EXPECT_EQ (sequencer->playheadStep, &step (5));
    }
}

TEST_F (CurveSequencer, PaintsCurveHandleAndFooter)
{
    UIMetrics::lineThickness = 2.0f; // a handle dot 16 across
    sequencer->setAccentColour (juce::Colour (0xff00b8f8));
    processor.set (0, 0.75f);
    sequencer->refreshFromParameter();
    const auto image = uitest::render (*sequencer);
    auto& first = step (0);
    const auto h = first.curveArea.getHeight();
    const auto x = first.getX() + first.getWidth() / 2;

    // Below the handle's centre, clear of the curve's stroke and the value lines: the handle over
    // the fill, whose gradient is flat above the middle of the curve area.
    const auto handleY = first.getY() + static_cast<int> (0.25f * h + 4.0f);
    // The handle is drawn over the translucent fill, so the expected pixel is the fill with the
    // handle colour laid over it, within a tolerance of 2.
    const auto expected = juce::Colour (0x3300b8f8).overlaidWith (juce::Colour (0xb23ac8f9));
    EXPECT_TRUE (uitest::pixelIs (image, x, handleY, expected, 2));

    // The footer in the step colour, beside its icon.
    const auto footer = first.footer->getBounds() + first.getPosition();
    EXPECT_TRUE (uitest::pixelIs (image, footer.getX() + 3, footer.getCentreY(), juce::Colour (0xff00b8f8)));

    // Inactive: no handle, and the footer fades.
    sequencer->setInactive (true);
    const auto inactiveImage = uitest::render (*sequencer);
    // Inactive leaves only the fill at the handle spot, and the footer drops to the same
    // translucent colour.
    EXPECT_TRUE (uitest::pixelIs (inactiveImage, x, handleY, juce::Colour (0x3300b8f8), 2));
    EXPECT_TRUE (uitest::pixelIs (inactiveImage, footer.getX() + 3, footer.getCentreY(), juce::Colour (0x3300b8f8), 1));
}
} // namespace
