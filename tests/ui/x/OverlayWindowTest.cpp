#include "ui/framework/AlertOverlay.h"
#include "ui/framework/ControlEditorOverlay.h"
#include "ui/support/TestProcessor.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

using Id = uitest::TestParameterList;

TEST (OverlayWindow, AClickOnTheAlertsTextClosesIt)
{
    AlertOverlay alert;
    alert.setBounds (0, 0, 400, 300);
    alert.showMessage ("Saved.");
    ASSERT_TRUE (uitest::showAsWindow (alert));
    uitest::clickInWindow (alert, { 200, 150 }, false); // on the label, which covers the panel
    EXPECT_FALSE (alert.isVisible());
    alert.removeFromDesktop();
}

TEST (OverlayWindow, ControlEditorStaysOpenForClicksOnItsRowsAndTakesReturn)
{
    uitest::TestProcessor processor;
    ControlEditorOverlay overlay (processor.state);
    overlay.setBounds (0, 0, 1000, 600);
    ASSERT_TRUE (uitest::showAsWindow (overlay));
    overlay.showEntries ({ ControlEditRecord ("MIX", processor.getEngineParameter (Id::mix)) });
    ASSERT_TRUE (overlay.isVisible());

    // The row's name label and unit label lie inside the panel (400, 210, 200, 180).
    uitest::clickInWindow (overlay, { 500, 220 }, false);
    EXPECT_TRUE (overlay.isVisible());
    uitest::clickInWindow (overlay, { 515, 290 }, false);
    EXPECT_TRUE (overlay.isVisible());

    // The value field has the focus with its text selected: typing replaces it, Return confirms.
    auto& editor = overlay.rows[0]->valueEditor;
    ASSERT_TRUE (uitest::runMessageLoopUntil (
        [&]
        {
            // A window gets the focus once the X server has mapped it.
            editor.grabKeyboardFocus();
            return editor.hasKeyboardFocus (false);
        },
        2000));
    EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (0, 2)); // "50", selected
    editor.keyPressed (juce::KeyPress ('2', 0, '2'));
    editor.keyPressed (juce::KeyPress ('5', 0, '5'));
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The text editor reports Return through a message of its own.
    EXPECT_TRUE (uitest::runMessageLoopUntil ([&] { return ! overlay.isVisible(); }, uitest::windowWaitMs));
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::mix), 25.0f);
    EXPECT_EQ (processor.getUndoStepCount(), 1);

    overlay.showEntries ({ ControlEditRecord ("MIX", processor.getEngineParameter (Id::mix)) });
    uitest::clickInWindow (overlay, { 100, 100 }, false);
    EXPECT_FALSE (overlay.isVisible());
    overlay.removeFromDesktop();
}
