/*
 * Tests ComboBoxLookAndFeel's popups: how the item count sets the number of columns, the colour of
 * the strip behind each item, items drawn as icons, the fixed font heights, and the tinted
 * background. drawItem paints one active, non-separator item into a transparent 120 × 30 image,
 * and the probes read the strip at its top-left corner. Column counts are checked both through the
 * static helpers and through the popup options built from a real ComboBox.
 */
#include "ui/framework/ComboBoxLookAndFeel.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// A non-null colour is passed in the item's text-colour argument, and the strip uses it in place
// of the menu colour.
juce::Image drawItem (ComboBoxLookAndFeel& lookAndFeel, bool ticked, bool highlighted, const juce::Colour* colour,
                      const juce::Drawable* icon = nullptr)
{
    juce::Image image (juce::Image::ARGB, 120, 30, true);
    juce::Graphics g (image);
    lookAndFeel.drawPopupMenuItem (g, { 0, 0, 120, 30 }, false, true, highlighted, ticked, false, "Item", {}, icon,
                                   colour);
    return image;
}
} // namespace

TEST (ComboBoxLookAndFeel, AtMostTwentyItemsToAColumn)
{
    struct Case
    {
        int items;
        int columns;
        int fewestColumns;
    };

    // The maximum is items / 20 + 1, and the minimum is items / 20 rounded up, but at least 1. So
    // 20 items allow 1 or 2 columns, while 21 items need exactly 2.
    for (const auto c : std::array<Case, 8> { { { 0, 1, 1 },
                                                { 19, 1, 1 },
                                                { 20, 2, 1 },
                                                { 21, 2, 2 },
                                                { 26, 2, 2 },
                                                { 39, 2, 2 },
                                                { 40, 3, 2 },
                                                { 41, 3, 3 } } })
    {
        SCOPED_TRACE (c.items);
        EXPECT_EQ (ComboBoxLookAndFeel::getMaximumColumns (c.items), c.columns);
        EXPECT_EQ (ComboBoxLookAndFeel::getMinimumColumns (c.items), c.fewestColumns);
    }

    // The popup options count only real items: headers and separators have id 0.
    ComboBoxLookAndFeel lookAndFeel;
    juce::ComboBox box;
    juce::Label label;
    box.addSectionHeading ("Heading");
    // A heading, 19 items and a separator still fit one column, because only the 19 items count.
    for (int i = 1; i <= 19; ++i)
        box.addItem ("Item " + juce::String (i), i);
    box.addSeparator();
    EXPECT_EQ (lookAndFeel.getOptionsForComboBoxPopupMenu (box, label).getMaximumNumColumns(), 1);
    box.addItem ("Item 20", 20);
    EXPECT_EQ (lookAndFeel.getOptionsForComboBoxPopupMenu (box, label).getMaximumNumColumns(), 2);
    EXPECT_EQ (lookAndFeel.getOptionsForComboBoxPopupMenu (box, label).getMinimumNumColumns(), 1);
    box.addItem ("Item 21", 21);
    EXPECT_EQ (lookAndFeel.getOptionsForComboBoxPopupMenu (box, label).getMinimumNumColumns(), 2);
}

TEST (ComboBoxLookAndFeel, ItemStripsKeepBrightenOrHalveTheirColour)
{
    struct Case
    {
        bool ticked;
        bool highlighted;
        juce::uint32 expected; // from base 0xff00b8f8
    };

    // Brighter: 255 − (255 − c) × 0.8333333, truncated; halved: c × 0.5, truncated.
    const std::array<Case, 4> cases { {
        { true, false, 0xb200b8f8 },
        { true, true, 0xb200b8f8 }, // the selected item stays itself even under the mouse
        { false, true, 0xb22ac3f9 },
        { false, false, 0xb2005c7c },
    } };

    ComboBoxLookAndFeel lookAndFeel;
    const juce::Colour own { 0xffee2010 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "ticked " << c.ticked << ", highlighted " << c.highlighted);
        EXPECT_EQ (ComboBoxLookAndFeel::getItemColour (juce::Colour (0xff00b8f8), c.ticked, c.highlighted),
                   juce::Colour (c.expected));

        // Drawn: an uncoloured item uses the menu colour, a coloured one its own.
        const auto plain = drawItem (lookAndFeel, c.ticked, c.highlighted, nullptr);
        EXPECT_TRUE (uitest::pixelNear (plain, 1, 1, juce::Colour (c.expected)));
        const auto coloured = drawItem (lookAndFeel, c.ticked, c.highlighted, &own);
        // An item with its own colour gets the same brightening or halving, applied to that
        // colour.
        EXPECT_TRUE (
            uitest::pixelNear (coloured, 1, 1, ComboBoxLookAndFeel::getItemColour (own, c.ticked, c.highlighted)));
    }
}

TEST (ComboBoxLookAndFeel, AnItemWithAnIconShowsOnlyTheIconCentred)
{
    ComboBoxLookAndFeel lookAndFeel;
    juce::DrawablePath icon;
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    icon.setPath (square);
    icon.setFill (juce::Colours::red);

    const auto image = drawItem (lookAndFeel, true, false, nullptr, &icon);
    uitest::writePngIfAsked (image, "combo-item-icon");
    // Fitted into 120 × 30 keeping its shape: a 30 × 30 square at x = 45.
    EXPECT_TRUE (uitest::pixelIs (image, 60, 15, juce::Colours::red));
    // On either side of the icon the ticked item's strip shows, and no text is drawn.
    EXPECT_TRUE (uitest::pixelNear (image, 40, 15, juce::Colour (0xb200b8f8)));
    EXPECT_TRUE (uitest::pixelNear (image, 80, 15, juce::Colour (0xb200b8f8)));
}

TEST (ComboBoxLookAndFeel, FontsHaveFixedHeights)
{
    ComboBoxLookAndFeel lookAndFeel;
    juce::ComboBox box;
    // These heights are fixed values, not derived from the box. The large popup font also keeps
    // the UI typeface.
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 22.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getComboBoxFont (box).getHeight(), 20.0f);
    lookAndFeel.largePopupFont = true;
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 46.0f);
    EXPECT_EQ (lookAndFeel.getPopupMenuFont().getTypefaceName(), getUITypeface()->getName());
}

TEST (ComboBoxLookAndFeel, PopupBackgroundIsDarkWithATintFadingDownwards)
{
    ComboBoxLookAndFeel lookAndFeel;
    lookAndFeel.menuColour = juce::Colour (0xffff0000);
    juce::Image image (juce::Image::ARGB, 50, 200, true);
    {
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuBackground (g, 50, 200);
    }
    uitest::writePngIfAsked (image, "combo-popup-background");

    // 0x1d1d1d under red at alpha 0x40 at the top, 0x0d at the bottom.
    const auto over = [] (float alpha)
    {
        const auto mix = [alpha] (float top, float under)
        { return static_cast<juce::uint8> (std::lround (top * alpha + under * (1.0f - alpha))); };
        return juce::Colour (mix (255.0f, 29.0f), mix (0.0f, 29.0f), mix (0.0f, 29.0f));
    };
    EXPECT_TRUE (uitest::pixelIs (image, 25, 0, over (0x40 / 255.0f), 2));
    EXPECT_TRUE (uitest::pixelIs (image, 25, 199, over (0x0d / 255.0f), 2));
}
