// The dropdown's popup menu as JUCE opens it on a real display: columns of at most 20 items, all of
// them inside the screen, wherever the box sits, and nothing of it left behind once it has closed.
#include "ui/framework/ComboBoxLookAndFeel.h"
#include "ui/framework/DropdownListContainer.h"
#include "ui/support/RepaintCounter.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

TEST (ComboBoxPopupWindow, MenusOpenInColumnsOfAtMostTwentyItemsInsideTheScreen)
{
    struct Case
    {
        int items;
        int columns;
    };

    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

    for (const auto c : { Case { 19, 1 }, Case { 20, 1 }, Case { 21, 2 }, Case { 26, 2 } })
    {
        // Near the top and near the bottom of the screen, with the last item selected.
        for (const auto boxY : { screen.getY() + 20, screen.getBottom() - 60 })
        {
            SCOPED_TRACE (testing::Message() << c.items << " items, box at y " << boxY);
            ComboBoxLookAndFeel lookAndFeel;
            juce::ComboBox box;
            box.setLookAndFeel (&lookAndFeel);

            for (int i = 1; i <= c.items; ++i)
                box.addItem ("Destination " + juce::String (i), i);

            box.setSelectedId (c.items, juce::dontSendNotification);
            box.setBounds (screen.getCentreX() - 100, boxY, 200, 40);
            ASSERT_TRUE (uitest::showAsWindow (box));

            auto* popup = uitest::openPopupMenu (box);
            ASSERT_NE (popup, nullptr);
            EXPECT_EQ (uitest::popupColumns (*popup), c.columns);
            EXPECT_TRUE (uitest::popupShowsEveryItem (*popup, c.items, 20));

            EXPECT_TRUE (uitest::closePopupMenu (*popup));
            box.removeFromDesktop();
            box.setLookAndFeel (nullptr);
        }
    }
}

TEST (ComboBoxPopupWindow, ADropdownRepaintsItsWindowOnceItsPopupHasClosed)
{
    // Under X without a window manager, the area a popup covered is not always painted again after
    // a choice made with the mouse; the window the dropdown sits in repaints itself instead.
    juce::Component window;
    DropdownListContainer dropdown (nullptr, "TARGET", { "None", "Pitch", "Volume" }, {});
    window.addAndMakeVisible (dropdown);
    window.setBounds (100, 100, 300, 200);
    dropdown.setBounds (50, 50, 200, 100);
    ASSERT_TRUE (uitest::showAsWindow (window));

    auto* popup = uitest::openPopupMenu (dropdown.comboBox);
    ASSERT_NE (popup, nullptr);
    dropdown.refreshFromParameter();
    auto& repaints = uitest::RepaintCounter::install (window);
    dropdown.refreshFromParameter();
    EXPECT_EQ (repaints.count, 0) << "nothing while the popup shows";

    ASSERT_TRUE (uitest::closePopupMenu (*popup));
    ASSERT_TRUE (
        uitest::runMessageLoopUntil ([&] { return ! dropdown.comboBox.isPopupActive(); }, uitest::windowWaitMs));
    dropdown.refreshFromParameter();
    EXPECT_GE (repaints.count, 1);
    const auto afterClosing = repaints.count;
    dropdown.refreshFromParameter();
    EXPECT_EQ (repaints.count, afterClosing) << "once only";

    window.setCachedComponentImage (nullptr);
    window.removeFromDesktop();
}
