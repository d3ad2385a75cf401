// The browser in a real window: clicks reach rows, icons and stars as JUCE dispatches them, and the
// keyboard focus follows the dialogs.
#include "support/MessageLoop.h"
#include "support/PresetLists.h"
#include "ui/PresetBrowserTestSupport.h"
#include "ui/product/BrowserListBoxItem.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

using PresetBrowserTestSupport::HeaderWorld;

namespace
{
juce::Point<float> centreOf (PresetBrowser& browser, juce::Component& child)
{
    return browser.getLocalArea (child.getParentComponent(), child.getBounds()).getCentre().toFloat();
}

/** Presses a key as the window's peer delivers it: to the focused component, then its parents. */
void press (juce::Component& window, const juce::KeyPress& key)
{
    ASSERT_NE (window.getPeer(), nullptr);
    window.getPeer()->handleKeyPress (key);
}
} // namespace

TEST (PresetBrowserWindow, RowsIconsAndStarsTakeTheirClicks)
{
    HeaderWorld world;
    auto& browser = *world.browser;
    browser.setBounds (0, 0, 900, 500);
    ASSERT_TRUE (uitest::showAsWindow (browser));
    ASSERT_TRUE (world.manager->savePreset ("Window Star", {}));
    // Another preset is the selected one, so that refreshed lists do not select the new row.
    ASSERT_TRUE (world.manager->loadPreset (world.preset ("DEFAULT")));
    world.delegate->refreshPresetLists();

    // A click on the USER folder's picture selects the folder.
    const auto userRow = browser.folderModel->indexOf (PresetLists::userFolder (*world.manager));
    const auto rowArea =
        browser.getLocalArea (browser.folderListBox.get(), browser.folderListBox->getRowPosition (userRow, true));
    uitest::clickInWindow (
        browser,
        { static_cast<float> (rowArea.getX() + rowArea.getHeight() / 2), static_cast<float> (rowArea.getCentreY()) },
        false);
    EXPECT_EQ (browser.folderListBox->getLastRowSelected(), userRow);
    ASSERT_EQ (world.listedNames(), juce::StringArray { "WINDOW STAR" });

    // A click on the star marks the preset and leaves the row selection alone; on the name, it
    // selects the row.
    EXPECT_EQ (browser.presetListBox->getNumSelectedRows(), 0);
    auto* row = dynamic_cast<BrowserListBoxItem*> (browser.presetListBox->getComponentForRowNumber (0));
    ASSERT_NE (row, nullptr);
    ASSERT_TRUE (uitest::runMessageLoopUntil ([&] { return row->button->getWidth() > 0; }, uitest::windowWaitMs));
    uitest::clickInWindow (browser, centreOf (browser, *row->button), false);
    EXPECT_TRUE (world.preset ("WINDOW STAR")->favourite);
    EXPECT_EQ (browser.presetListBox->getNumSelectedRows(), 0);
    EXPECT_TRUE (world.delegate->log.contains ("favouritesChanged"));

    const auto nameArea = browser.getLocalArea (row, row->getLocalBounds());
    uitest::clickInWindow (
        browser, { static_cast<float> (nameArea.getCentreX()), static_cast<float> (nameArea.getCentreY()) }, false);
    EXPECT_EQ (browser.presetListBox->getLastRowSelected(), 0);
    EXPECT_EQ (world.manager->currentPreset, world.preset ("WINDOW STAR"));
    browser.removeFromDesktop();
}

TEST (PresetBrowserWindow, AStarClickLeavesTheKeysWithTheListAndItsSelectedRow)
{
    HeaderWorld world;
    auto& browser = *world.browser;
    browser.setBounds (0, 0, 900, 500);
    ASSERT_TRUE (uitest::showAsWindow (browser));

    for (const auto* name : { "Key One", "Key Two", "Key Three" })
        ASSERT_TRUE (world.manager->savePreset (name, {}));

    world.manager->folderFilter = PresetLists::userFolder (*world.manager);
    world.delegate->refreshPresetLists();
    ASSERT_EQ (world.listedNames(), (juce::StringArray { "KEY ONE", "KEY THREE", "KEY TWO" }));
    ASSERT_TRUE (uitest::runMessageLoopUntil (
        [&]
        {
            // A window gets the focus once the X server has mapped it.
            browser.presetListBox->grabKeyboardFocus();
            return browser.presetListBox->hasKeyboardFocus (true);
        },
        2000));

    const auto rowItem = [&] (int row)
    { return dynamic_cast<BrowserListBoxItem*> (browser.presetListBox->getComponentForRowNumber (row)); };
    ASSERT_NE (rowItem (2), nullptr);
    ASSERT_TRUE (
        uitest::runMessageLoopUntil ([&] { return rowItem (2)->button->getWidth() > 0; }, uitest::windowWaitMs));

    // The first row is selected; the third row's star is clicked: the list keeps the keyboard.
    const auto nameArea = browser.getLocalArea (rowItem (0), rowItem (0)->getLocalBounds());
    uitest::clickInWindow (browser, nameArea.getCentre().toFloat(), false);
    ASSERT_EQ (browser.presetListBox->getLastRowSelected(), 0);
    uitest::clickInWindow (browser, centreOf (browser, *rowItem (2)->button), false);
    ASSERT_TRUE (world.preset ("KEY TWO")->favourite);
    EXPECT_FALSE (rowItem (2)->button->hasKeyboardFocus (false));
    EXPECT_TRUE (browser.presetListBox->hasKeyboardFocus (true));

    // Return no longer reaches the star; the arrow keys move the selection, which loads the preset.
    press (browser, juce::KeyPress (juce::KeyPress::returnKey));
    testsupport::runPendingMessages();
    EXPECT_TRUE (world.preset ("KEY TWO")->favourite);
    EXPECT_FALSE (world.preset ("KEY ONE")->favourite);

    press (browser, juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (browser.presetListBox->getLastRowSelected(), 1);
    EXPECT_EQ (world.manager->currentPreset, world.preset ("KEY THREE"));
    browser.removeFromDesktop();
}

TEST (PresetBrowserWindow, KeyboardFocusFollowsTheDialogs)
{
    HeaderWorld world;
    auto& browser = *world.browser;
    browser.setBounds (0, 0, 900, 500);
    ASSERT_TRUE (uitest::showAsWindow (browser));
    ASSERT_TRUE (uitest::runMessageLoopUntil (
        [&]
        {
            // A window gets the focus once the X server has mapped it.
            browser.presetListBox->grabKeyboardFocus();
            return browser.presetListBox->hasKeyboardFocus (true);
        },
        2000));

    // SAVE AS...: the name field takes the focus; typing and Return save.
    uitest::clickInWindow (browser, centreOf (browser, *browser.saveAsButton), false);
    auto& name = *browser.saveAsDialog->nameEditor;
    ASSERT_TRUE (browser.saveAsDialog->isVisible());
    EXPECT_TRUE (uitest::runMessageLoopUntil ([&] { return name.hasKeyboardFocus (false); }, uitest::windowWaitMs));
    name.setText ({}, false);

    for (const auto c : juce::String ("Keyed"))
        press (browser, juce::KeyPress (static_cast<int> (c), 0, c));

    press (browser, juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (
        uitest::runMessageLoopUntil ([&] { return ! browser.saveAsDialog->isVisible(); }, uitest::windowWaitMs));
    const auto file = world.home.getPresetFolder().getChildFile ("Keyed.orprs");
    EXPECT_TRUE (file.existsAsFile());
    ASSERT_EQ (world.manager->currentPreset, world.preset ("KEYED"));

    // DELETE: the confirm button takes the focus; Escape cancels, Return confirms.
    uitest::clickInWindow (browser, centreOf (browser, *browser.deleteButton), false);
    ASSERT_TRUE (browser.confirmDialog->isVisible());
    EXPECT_TRUE (uitest::runMessageLoopUntil (
        [&] { return browser.confirmDialog->confirmButton->hasKeyboardFocus (false); }, uitest::windowWaitMs));
    press (browser, juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (browser.confirmDialog->isVisible());
    EXPECT_TRUE (file.existsAsFile());

    uitest::clickInWindow (browser, centreOf (browser, *browser.deleteButton), false);
    EXPECT_TRUE (uitest::runMessageLoopUntil (
        [&] { return browser.confirmDialog->confirmButton->hasKeyboardFocus (false); }, uitest::windowWaitMs));
    press (browser, juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (uitest::runMessageLoopUntil ([&] { return ! file.exists(); }, uitest::windowWaitMs));
    EXPECT_FALSE (browser.confirmDialog->isVisible());
    EXPECT_TRUE (browser.presetListBox->hasKeyboardFocus (true));
    EXPECT_FALSE (browser.deleteButton->isEnabled());

    // Escape in the name field cancels the save-as dialog.
    uitest::clickInWindow (browser, centreOf (browser, *browser.saveAsButton), false);
    EXPECT_TRUE (uitest::runMessageLoopUntil ([&] { return name.hasKeyboardFocus (false); }, uitest::windowWaitMs));
    press (browser, juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (
        uitest::runMessageLoopUntil ([&] { return ! browser.saveAsDialog->isVisible(); }, uitest::windowWaitMs));
    browser.removeFromDesktop();
}
