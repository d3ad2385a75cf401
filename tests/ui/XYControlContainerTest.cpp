/*
 * Tests XYControlContainer with an XYControlView, a pad whose horizontal and vertical positions
 * edit two parameters through the container's bindings. A left drag moves both parameters inside
 * one host gesture per axis and one undo step, and the release goes home unless the pad is held. A
 * right press on the container asks the delegate to edit both parameters. Host changes update the
 * view's normalised x and y at once, but the view repaints only at the next refreshFromParameter.
 * The fixture turns off title and margins so view and container share coordinates.
 */
#include "ui/framework/XYControlContainer.h"
#include "ui/support/EditorBackground.h"
#include "ui/support/InstrumentFixture.h"
#include "ui/support/MouseEvents.h"
#include "ui/support/RepaintCounter.h"
#include "ui/support/TestContainers.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using uitest::mouseAt;

using Pad = XYControlContainer<XYControlView>;

const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };

class XYControlContainerTest : public uitest::InstrumentFixture
{
protected:
    void SetUp() override
    {
        // FilterKeyboard drives x and PreFilterDrive drives y; with title and margins off the view
        // fills the container's 200 × 100.
        pad = std::make_unique<Pad> (parameter ("FilterKeyboard"), parameter ("PreFilterDrive"), "pad");
        pad->showTitle = false;
        pad->leftMargin = pad->rightMargin = pad->topMargin = pad->bottomMargin = false;
        pad->setBounds (0, 0, 200, 100);
        pad->attach (state);
        // Loads the parameters' current values into the view before any test reads them.
        pad->refreshFromParameter();
    }

    /** Press at `from`, drag through `through`, release at the last point: on the view. */
    void drag (juce::Point<float> from, std::vector<juce::Point<float>> through)
    {
        auto& view = pad->view;
        view.mouseDown (mouseAt (view, from, left));
        for (const auto& p : through)
            view.mouseDrag (mouseAt (view, p, left));
        // Releases where the drag ended, or at the press point when `through` is empty.
        view.mouseUp (mouseAt (view, through.empty() ? from : through.back(), left));
    }

    std::unique_ptr<Pad> pad;
};
} // namespace

TEST_F (XYControlContainerTest, AxesComeFromTheParameters)
{
    EXPECT_EQ (pad->view.xAxis.parameterId, "FilterKeyboard");
    // The axis ranges come from the parameters; the drags below show FilterKeyboard running −100 …
    // 100 and PreFilterDrive 0 … 36.
    EXPECT_EQ (pad->view.xAxis.minValue, -100.0f);
    EXPECT_EQ (pad->view.yAxis.maxValue, 36.0f);
    ASSERT_EQ (pad->view.xValue, &pad->xBinding);
    EXPECT_EQ (pad->view.xValue->parameterID(), host ("FilterKeyboard").paramID);
    EXPECT_EQ (pad->view.getBounds(), juce::Rectangle<int> (0, 0, 200, 100));
    EXPECT_TRUE (pad->needsPolling);
}

TEST_F (XYControlContainerTest, DragClampsToTheEdgesAndReleaseReturnsHome)
{
    hostSet ("FilterKeyboard", 20.0f);
    uitest::HostGestureCounter xGestures (host ("FilterKeyboard"));
    uitest::HostGestureCounter yGestures (host ("PreFilterDrive"));
    const int stepsBefore = undoSteps();
    auto& view = pad->view;

    struct Step
    {
        juce::Point<float> mouse;
        float x;
        float y;
    };

    // Mouse x over the 200 px maps to −100 … 100, and mouse y, counted up from the bottom, maps to
    // 0 … 36. (50, 25) is 0.25 across and 0.75 up, giving −50 and 0.75 × 36 = 27. The next two
    // points lie outside the pad and clamp to its corners.
    const Step steps[] = { { { 50.0f, 25.0f }, -50.0f, 27.0f },
                           { { -30.0f, 500.0f }, -100.0f, 0.0f },
                           { { 999.0f, -40.0f }, 100.0f, 36.0f },
                           { { 100.0f, 50.0f }, 0.0f, 18.0f } };

    // The press is at the first step's point, so the first drag lands where the press was.
    view.mouseDown (mouseAt (view, steps[0].mouse, left));
    for (const auto& s : steps)
    {
        view.mouseDrag (mouseAt (view, s.mouse, left));
        EXPECT_NEAR (plain ("FilterKeyboard"), s.x, 1e-3f) << s.mouse.toString();
        EXPECT_NEAR (plain ("PreFilterDrive"), s.y, 1e-3f) << s.mouse.toString();
    }

    EXPECT_EQ (xGestures.gestureStarts, 1) << "one gesture per axis for the whole drag";
    EXPECT_EQ (xGestures.gestureEnds, 0);

    // The release sends both axes home to (0, 0) and ends the gestures the press opened.
    view.mouseUp (mouseAt (view, { 100.0f, 50.0f }, left));
    EXPECT_EQ (plain ("FilterKeyboard"), -100.0f) << "home (0, 0): both minimums";
    EXPECT_EQ (plain ("PreFilterDrive"), 0.0f);
    EXPECT_FALSE (view.dragging);

    for (const auto* counter : { &xGestures, &yGestures })
    {
        EXPECT_EQ (counter->gestureStarts, 1);
        EXPECT_EQ (counter->gestureEnds, 1);
    }

    EXPECT_EQ (undoSteps() - stepsBefore, 1) << "the whole drag, the return included, is one undo step";
    // One undo restores the x of 20 set before the drag; y was already 0.
    processor.undoManager.undo();
    EXPECT_NEAR (plain ("FilterKeyboard"), 20.0f, 1e-3f);
    EXPECT_EQ (plain ("PreFilterDrive"), 0.0f);
}

TEST_F (XYControlContainerTest, HeldPadKeepsItsPositionAndReleasingTheHoldGoesHome)
{
    // Held keeps the pad where the release leaves it, and home moves to the centre.
    pad->view.held = true;
    pad->view.homeX = 0.5f;
    pad->view.homeY = 0.5f;
    drag ({ 150.0f, 25.0f }, { { 150.0f, 25.0f } });
    // (150, 25) is 0.75 on both axes: 0.75 × 200 − 100 = 50 and 0.75 × 36 = 27, kept after the
    // release.
    EXPECT_NEAR (plain ("FilterKeyboard"), 50.0f, 1e-3f);
    EXPECT_NEAR (plain ("PreFilterDrive"), 27.0f, 1e-3f);

    const int stepsBefore = undoSteps();
    // Ending the hold sends both axes home to 0.5, giving x 0 and y 18, and view.x follows.
    pad->view.setHeld (false);
    EXPECT_NEAR (plain ("FilterKeyboard"), 0.0f, 1e-3f);
    EXPECT_NEAR (plain ("PreFilterDrive"), 18.0f, 1e-3f);
    EXPECT_EQ (pad->view.x.load(), 0.5f);
    EXPECT_EQ (undoSteps() - stepsBefore, 1) << "both axes go home in one step";
    processor.undoManager.undo();
    EXPECT_NEAR (plain ("FilterKeyboard"), 50.0f, 1e-3f);
    EXPECT_NEAR (plain ("PreFilterDrive"), 27.0f, 1e-3f);
}

TEST_F (XYControlContainerTest, RightClickOpensTheEditorForXThenYAndDoesNotMoveThePad)
{
    uitest::RecordingDelegate delegate;
    pad->delegate = &delegate;
    hostSet ("FilterKeyboard", 30.0f);
    uitest::HostGestureCounter xGestures (host ("FilterKeyboard"));

    auto& view = pad->view;
    // A right drag on the view edits nothing. Only the container's right press calls the delegate,
    // once, with x's record first.
    view.mouseDown (mouseAt (view, { 10.0f, 10.0f }, right));
    view.mouseDrag (mouseAt (view, { 20.0f, 20.0f }, right));
    view.mouseUp (mouseAt (view, { 20.0f, 20.0f }, right));
    pad->mouseDown (mouseAt (*pad, { 10.0f, 10.0f }, right));

    ASSERT_EQ (delegate.calls.size(), 1u);
    const auto& records = delegate.calls[0];
    ASSERT_EQ (records.size(), 2u);
    // Display names are the parameter names in capitals, with a space between words.
    EXPECT_EQ (records[0].displayName, "FILTER KEYBOARD");
    EXPECT_EQ (records[0].parameter, parameter ("FilterKeyboard"));
    EXPECT_EQ (records[1].displayName, "PRE FILTER DRIVE");
    EXPECT_EQ (records[1].parameter, parameter ("PreFilterDrive"));
    EXPECT_NEAR (plain ("FilterKeyboard"), 30.0f, 1e-3f);
    EXPECT_EQ (xGestures.gestureStarts, 0);
    EXPECT_FALSE (view.dragging);

    // A left press on the container opens nothing.
    pad->mouseDown (mouseAt (*pad, { 10.0f, 10.0f }, left));
    EXPECT_EQ (delegate.calls.size(), 1u);
}

TEST_F (XYControlContainerTest, HostChangesMoveThePadAtTheNextRefreshOnly)
{
    // Counts the container's repaints from here on.
    auto& repaints = uitest::RepaintCounter::install (*pad);
    for (int tick = 0; tick < 5; ++tick)
        pad->refreshFromParameter();
    EXPECT_EQ (repaints.count, 0) << "unchanged parameters repaint nothing";

    // 50 is (50 + 100) / 200 = 0.75 across and 9 is 9 / 36 = 0.25 up. The view's atomics change at
    // once, but nothing repaints yet.
    hostSet ("FilterKeyboard", 50.0f);
    hostSet ("PreFilterDrive", 9.0f);
    EXPECT_EQ (repaints.count, 0);
    EXPECT_NEAR (pad->view.x.load(), 0.75f, 1e-6f);
    EXPECT_NEAR (pad->view.y.load(), 0.25f, 1e-6f);

    pad->refreshFromParameter();
    // One repaint for the change; a refresh with nothing new repaints nothing more.
    EXPECT_EQ (repaints.count, 1);
    pad->refreshFromParameter();
    EXPECT_EQ (repaints.count, 1);
}

TEST_F (XYControlContainerTest, DrawsTheHandleOnlyWhileDragging)
{
    const uitest::ScopedMetrics metrics (480.0f, 480.0f); // line 2: handle 24 across, outline 1
    auto& view = pad->view;
    pad->setAccentColour (juce::Colour (0xffc04080));
    const auto idle = uitest::render (*pad);
    uitest::writePngOnEditorBackground (*pad, "xy-idle");
    // The idle centre is fully transparent.
    EXPECT_TRUE (uitest::pixelIs (idle, 100, 50, juce::Colour())) << "no shading, no handle";
    EXPECT_TRUE (uitest::pixelIs (idle, 0, 50, juce::Colours::white)) << "the outline";

    view.mouseDown (mouseAt (view, { 150.0f, 25.0f }, left)); // x 0.75, y 0.75
    const auto shaded = uitest::render (*pad);
    uitest::writePngOnEditorBackground (*pad, "xy-dragging");
    EXPECT_TRUE (uitest::pixelIs (shaded, 150, 25, juce::Colour (0xffc04080))) << "handle centre";
    const auto shade = juce::Colour (0xffc04080).withAlpha (0.7f * 0.75f).getPixelARGB();
    juce::ignoreUnused (shade);
    // While dragging the pad area is shaded, so (40, 80) is no longer transparent.
    EXPECT_FALSE (uitest::pixelIs (shaded, 40, 80, juce::Colour())) << "the pad is shaded";

    view.valueShading = false;
    const auto crosshair = uitest::render (*pad);
    uitest::writePngOnEditorBackground (*pad, "xy-crosshair");
    // With shading off the pad draws crosshair lines: the vertical line through x 150 is white at
    // alpha 76, and (40, 80) stays transparent.
    EXPECT_TRUE (
        uitest::pixelNear (crosshair, 150, 90, juce::Colours::white.withAlpha (static_cast<juce::uint8> (76))));
    EXPECT_TRUE (uitest::pixelIs (crosshair, 40, 80, juce::Colour()));
    // Ends the drag opened by the press above.
    view.mouseUp (mouseAt (view, { 150.0f, 25.0f }, left));
}
