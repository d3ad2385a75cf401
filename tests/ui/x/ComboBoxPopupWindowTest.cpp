// The dropdown's popup menu as JUCE opens it on a real display: columns of at most 20 items, all of
// them inside the screen, wherever the box sits.
#include "ui/framework/ComboBoxLookAndFeel.h"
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
