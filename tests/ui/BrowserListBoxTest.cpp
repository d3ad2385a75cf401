/*
 * Tests BrowserListBoxModel and the BrowserListBoxItem rows it makes for the preset browser. Items
 * holds preset objects in memory only, and RecordingModelDelegate records the two kinds of report
 * the model sends. Rows are painted straight through the model or rendered as components.
 * Selection is driven through a real juce::ListBox, and the star button is clicked through the
 * shared test support. Checks cover row shades, row lookup, selection reports, favourite toggling,
 * reuse of row components and each kind of row icon.
 */
#include "PresetBrowserTestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/product/BrowserListBoxItem.h"
#include "ui/product/BrowserListBoxModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
struct RecordingModelDelegate : BrowserListBoxModelDelegate
{
    // Records the model, item and row of each report, in order.
    void rowSelected (BrowserListBoxModel* model, PresetObject* item, int row) override
    {
        selections.push_back ({ model, item, row });
    }
    void favouriteChanged (Preset* preset) override { favourites.push_back (preset); }

    struct Selection
    {
        BrowserListBoxModel* model;
        PresetObject* item;
        int row;
    };
    std::vector<Selection> selections;
    std::vector<Preset*> favourites;
};

/** A pack with three presets, and the three fixed folders. */
struct Items
{
    PresetDirectory all { PresetFolderType::allFolder, {} };
    PresetDirectory user { PresetFolderType::userFolder, {} };
    PresetDirectory favourites { PresetFolderType::favouritesFolder, {} };
    PresetDirectory pack { PresetFolderType::packFolder, "PACK" };
    Preset first { "FIRST", &pack, { "PACK" }, { "bass" } };
    Preset second { "SECOND", &pack, { "PACK" }, {} };
    Preset third { "THIRD", &pack, { "PACK" }, {} };

    std::vector<PresetObject*> presets() { return { &first, &second, &third }; }
};

/** Whether the component takes clicks itself and whether its children do. */
std::pair<bool, bool> interceptsClicks (const juce::Component& component)
{
    // Both flags start false and report whatever the component sets.
    bool self = false, children = false;
    component.getInterceptsMouseClicks (self, children);
    return { self, children };
}

const juce::Colour evenRow { 0xff252525 };
const juce::Colour oddRow { 0xff2d2d2d };
const juce::Colour accent { 0xff00b8f8 };
} // namespace

TEST (BrowserListBoxTest, RowsAlternateTwoShadesAndTheSelectedRowIsAccent)
{
    Items items;
    BrowserListBoxModel model;
    model.setItems (items.presets());

    struct Case
    {
        int row;
        bool selected;
        juce::Colour fill;
    };
    // The shade follows row parity, so rows 0 and 2 get the even shade. Selection replaces the
    // shade on any row.
    const Case cases[] {
        { 0, false, evenRow }, { 1, false, oddRow }, { 2, false, evenRow }, { 1, true, accent }, { 0, true, accent }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.row) + (c.selected ? " selected" : ""));
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        model.paintListBoxItem (c.row, g, 40, 20, c.selected);
        // Sampled at the centre and one pixel in from the corner, both inside the fill.
        EXPECT_TRUE (uitest::pixelIs (image, 20, 10, c.fill));
        EXPECT_TRUE (uitest::pixelIs (image, 1, 1, c.fill));
        // The one-pixel border is left for the list's own background.
        EXPECT_TRUE (uitest::pixelIs (image, 0, 10, juce::Colour (0x00000000)));
        EXPECT_TRUE (uitest::pixelIs (image, 39, 19, juce::Colour (0x00000000)));
    }

    // Rows beyond the items paint nothing.
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    juce::Graphics g (image);
    // Row 3, just past the three items, and row −1 are both painted as selected onto the same
    // image, which must stay transparent.
    model.paintListBoxItem (3, g, 40, 20, true);
    model.paintListBoxItem (-1, g, 40, 20, true);
    EXPECT_TRUE (uitest::pixelIs (image, 20, 10, juce::Colour (0x00000000)));
}

TEST (BrowserListBoxTest, IndexOfFindsTheFirstRowOfAPointer)
{
    Items items;
    BrowserListBoxModel model;
    EXPECT_EQ (model.getNumRows(), 0);
    EXPECT_EQ (model.indexOf (&items.first), -1);
    EXPECT_EQ (model.indexOf (nullptr), -1);

    // The first preset appears at rows 0 and 2, and a folder can sit among the presets as a row.
    model.setItems ({ &items.first, &items.second, &items.first, &items.pack });

    struct Case
    {
        PresetObject* item;
        int row;
    };
    // The lowest matching row is returned; an item that is not listed gives −1.
    const Case cases[] { { &items.first, 0 }, { &items.second, 1 }, { &items.pack, 3 }, { &items.third, -1 } };

    for (const auto& c : cases)
        EXPECT_EQ (model.indexOf (c.item), c.row) << c.item->name;
}

TEST (BrowserListBoxTest, SelectionsReportRowAndItemButNeverMinusOne)
{
    Items items;
    BrowserListBoxModel model;
    RecordingModelDelegate recorder;
    model.delegate = &recorder;
    model.setItems (items.presets());

    juce::ListBox list;
    list.setModel (&model);
    list.setBounds (0, 0, 200, 100);
    list.updateContent();

    list.selectRow (1);
    list.selectRow (1); // the row already selected: no change, no report
    list.selectRow (2);
    // Clearing the selection reports nothing, so no row −1 reaches the delegate.
    list.deselectAllRows();

    ASSERT_EQ (recorder.selections.size(), 2u);
    EXPECT_EQ (recorder.selections[0].model, &model);
    EXPECT_EQ (recorder.selections[0].item, &items.second);
    EXPECT_EQ (recorder.selections[0].row, 1);
    EXPECT_EQ (recorder.selections[1].item, &items.third);
    EXPECT_EQ (recorder.selections[1].row, 2);

    list.setModel (nullptr);
}

TEST (BrowserListBoxTest, StarTogglesTheFavouriteAndReportsEachChange)
{
    Items items;
    BrowserListBoxModel model;
    RecordingModelDelegate recorder;
    model.delegate = &recorder;
    model.setItems (items.presets());

    // With no component to reuse, the model makes a new one, which the test then owns.
    std::unique_ptr<juce::Component> row (model.refreshComponentForRow (1, false, nullptr));
    auto* item = dynamic_cast<BrowserListBoxItem*> (row.get());
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->item, &items.second);
    EXPECT_EQ (item->delegate, &model);
    // The row itself lets clicks through to the list; only the star button takes them.
    EXPECT_FALSE (interceptsClicks (*item).first);
    EXPECT_TRUE (interceptsClicks (*item->button).first);
    EXPECT_TRUE (item->button->isEnabled());

    PresetBrowserTestSupport::click (*item->button);
    EXPECT_TRUE (items.second.favourite);
    // Marking rebuilds the folder names as ALL, the preset's own folder and then FAVOURITES.
    // Unmarking drops FAVOURITES but keeps ALL.
    EXPECT_EQ (items.second.folderNames, (std::vector<juce::String> { "ALL", "PACK", "FAVOURITES" }));

    PresetBrowserTestSupport::click (*item->button);
    EXPECT_FALSE (items.second.favourite);
    EXPECT_EQ (items.second.folderNames, (std::vector<juce::String> { "ALL", "PACK" }));
    // Each toggle is reported once, so the same preset appears twice.
    EXPECT_EQ (recorder.favourites, (std::vector<Preset*> { &items.second, &items.second }));

    // Without a delegate the mark still changes.
    model.delegate = nullptr;
    PresetBrowserTestSupport::click (*item->button);
    // A third click marks the preset again, but with no delegate the recorder still holds two
    // reports.
    EXPECT_TRUE (items.second.favourite);
    EXPECT_EQ (recorder.favourites.size(), 2u);
}

TEST (BrowserListBoxTest, RowComponentsAreReusedAndFolderIconsLetClicksThrough)
{
    Items items;
    BrowserListBoxModel model;
    items.first.favourite = true;
    model.setItems ({ &items.first, &items.pack });

    std::unique_ptr<juce::Component> row (model.refreshComponentForRow (0, false, nullptr));
    auto* item = static_cast<BrowserListBoxItem*> (row.get());
    EXPECT_TRUE (item->button->getToggleState());

    // The same component takes the folder row: the icon is disabled and passes clicks on.
    EXPECT_EQ (model.refreshComponentForRow (1, false, row.get()), row.get());
    EXPECT_EQ (item->item, &items.pack);
    EXPECT_EQ (item->button->item, &items.pack);
    // The folder's icon is disabled and takes clicks neither for itself nor for its children.
    EXPECT_FALSE (item->button->isEnabled());
    EXPECT_FALSE (interceptsClicks (*item->button).first);
    EXPECT_FALSE (interceptsClicks (*item->button).second);

    // A row beyond the items holds nothing and paints nothing.
    EXPECT_EQ (model.refreshComponentForRow (5, false, row.get()), row.get());
    EXPECT_EQ (item->item, nullptr);
    EXPECT_EQ (item->button->item, nullptr);
    item->setBounds (0, 0, 120, 20);
    const auto image = uitest::render (*item);
    EXPECT_TRUE (image.isValid());

    // Samples every seventh pixel along the middle line of the 120 px row.
    for (int x = 0; x < 120; x += 7)
        EXPECT_TRUE (uitest::pixelIs (image, x, 10, juce::Colour (0x00000000)));
}

TEST (BrowserListBoxTest, IconsShowTheFavouriteMarkAndTheFolderKind)
{
    uitest::ScopedMetrics metrics (540.0f, 540.0f);
    Items items;
    items.first.favourite = true;
    juce::Image picture (juce::Image::ARGB, 48, 48, true);
    picture.clear (picture.getBounds(), juce::Colour (0xffff0000));
    // A solid red 48 px picture. Stretched over the icon, it shows red at the icon's centre.
    items.user.setImage (picture);

    struct Case
    {
        const char* name;
        PresetObject* item;
        juce::Colour centre; // at the middle of the icon square
    };
    const juce::Colour white { 0xffffffff };
    const juce::Colour clear { 0x00000000 };
    const Case cases[] {
        { "favourite preset: filled star", &items.first, white },
        { "other preset: outlined star", &items.second, clear },
        { "FAVOURITES: filled star", &items.favourites, white },
        { "USER: the picture, stretched", &items.user, juce::Colour (0xffff0000) },
        { "ALL: no icon", &items.all, clear },
        { "pack: folder outline", &items.pack, clear },
    };

    BrowserListBoxModel model;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        model.setItems ({ c.item });
        std::unique_ptr<juce::Component> row (model.refreshComponentForRow (0, false, nullptr));
        auto* item = static_cast<BrowserListBoxItem*> (row.get());
        item->setBounds (0, 0, 200, 42);
        const auto image = uitest::render (*item);
        // Each image is named after the part of the case name before the colon.
        const auto pngName = "BrowserListBoxItem-" + juce::String (c.name).upToFirstOccurrenceOf (":", false, false);
        uitest::writePngIfAsked (PresetBrowserTestSupport::onBackground (image), pngName.toStdString());

        // The icon square is 40 px, one pixel in from the row's corner, so its centre pixel is
        // (21, 21).
        EXPECT_EQ (item->button->getBounds(), juce::Rectangle<int> (1, 1, 40, 40));
        EXPECT_TRUE (uitest::pixelIs (image, 21, 21, c.centre));
    }

    // The pack outline: the folder's bottom edge at 0.75 of the icon, from 0.18 to 0.82 of it.
    model.setItems ({ &items.pack });
    std::unique_ptr<juce::Component> row (model.refreshComponentForRow (0, false, nullptr));
    row->setBounds (0, 0, 200, 42);
    const auto image = uitest::render (*row);
    // The icon starts at (1, 1). x 1 + 20 is the icon's middle, well inside 0.18 × 40 = 7.2 to
    // 0.82 × 40 = 32.8, and y 1 + 30 is 0.75 × 40, the folder's bottom edge, which is fully
    // opaque.
    EXPECT_EQ (image.getPixelAt (1 + 20, 1 + 30).getAlpha(), 255);
}
