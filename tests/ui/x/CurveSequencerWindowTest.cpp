#include "ui/support/CurveSequencerTestProcessor.h"
#include "ui/support/UiTestSupport.h"
#include "ui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

// Real mouse input reaches the grid over the steps: a left click in the curve area sets the level
// under it, a left click on a footer cycles the shape, and a right click anywhere reaches the
// sequencer, which opens the control editor for the step's level or shape.
TEST (CurveSequencerWindow, ClicksReachTheGridAndRightClicksTheSequencer)
{
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::SequencerProcessor processor;
    uitest::RecordingDelegate delegate;
    auto sequencer = uitest::makeCurveSequencer (processor, 32);
    sequencer->attach (processor.state);
    sequencer->delegate = &delegate;
    sequencer->setBounds (0, 0, 324, 200);
    ASSERT_TRUE (uitest::showAsWindow (*sequencer));

    auto& grid = *sequencer->grid;
    const auto column = static_cast<float> (grid.getWidth()) / 16.0f;
    const auto curveHeight = static_cast<float> (grid.getHeight()) * sequencer->heightScale;
    const auto footerY = (curveHeight + static_cast<float> (grid.getHeight())) / 2.0f;
    const auto inWindow = [&] (int step, float y)
    { return grid.getPosition().toFloat() + juce::Point<float> ((static_cast<float> (step) + 0.5f) * column, y); };

    uitest::clickInWindow (*sequencer, inWindow (3, 0.25f * curveHeight), false);
    EXPECT_NEAR (processor.get (3), 0.75f, 0.01f);

    uitest::clickInWindow (*sequencer, inWindow (7, footerY), false);
    EXPECT_FLOAT_EQ (processor.get (uitest::sequenceSteps + 7), 1.0f);

    uitest::clickInWindow (*sequencer, inWindow (5, 20.0f), true);
    uitest::clickInWindow (*sequencer, inWindow (5, footerY), true);
    ASSERT_EQ (delegate.calls.size(), 2u);
    EXPECT_EQ (delegate.calls[0].at (0).displayName, "Level5");
    EXPECT_EQ (delegate.calls[1].at (0).displayName, "Shape5");

    // The right clicks changed nothing: the two left clicks are the only undo steps.
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), 2);
    sequencer->removeFromDesktop();
}
