// The header and the open browser as an editor of 1200 × 540 shows them, painted for people to
// look at (VANTREL_WRITE_PNGS) and probed at a few places.
#include "PresetBrowserTestSupport.h"
#include "support/PresetLists.h"
#include "support/UiTestSupport.h"

#include <VantrelBinaryData.h>

#include <gtest/gtest.h>

using PresetBrowserTestSupport::HeaderWorld;

namespace
{
// The fraction of the 540 height left after taking away 52.5 and 75: 412.5 / 540, about 0.764.
const float editorHeight = 540.0f;
const float pageAreaFraction = (540.0f - 52.5f - 75.0f) / 540.0f;

/** The row's rectangle in the browser's coordinates. */
juce::Rectangle<int> rowInBrowser (PresetBrowser& browser, juce::ListBox& list, int row)
{
    // getRowPosition with true gives the row's rectangle in the list's own coordinates;
    // getLocalArea moves it into the browser's coordinates, so the rectangle can be used to probe
    // the image rendered from the browser.
    return browser.getLocalArea (&list, list.getRowPosition (row, true));
}
} // namespace

TEST (PresetBrowserPicturesTest, Header)
{
    uitest::ScopedMetrics metrics (editorHeight, editorHeight, pageAreaFraction);
    HeaderWorld world;
    const auto logo =
        juce::parseXML (juce::String::fromUTF8 (VantrelBinaryData::logo_svg, VantrelBinaryData::logo_svgSize));
    // A header built here rather than the world's own, then pointed at the world's manager so that
    // updateFromTimer reads that manager's state.
    PluginHeader header (logo.get(), {}, {}, {}, true, "qornvantrel");
    header.presetManager = world.manager;
    world.manager->presetModified = true;
    header.setPresetNameText ("ELECTRICITY");
    header.helpAddress = "https://quorin.example/help";
    // With presetModified set before this refresh, the name shown gains a leading asterisk:
    // "ELECTRICITY" becomes "*ELECTRICITY", as checked below.
    header.updateFromTimer();
    header.undoButton->setEnabled (true);
    header.setBounds (0, 0, 1200, 52);

    const auto image = PresetBrowserTestSupport::onBackground (uitest::render (header));
    uitest::writePngIfAsked (image, "PluginHeader");

    EXPECT_EQ (header.presetNameButton->getButtonText(), "*ELECTRICITY");
    EXPECT_EQ (header.appLogoButton->getParentComponent(), &header);
    EXPECT_EQ (header.logoButton->getParentComponent(), nullptr);
    // The preset name button: its fill 0xff1d1d1d inside a grey outline.
    const auto name = header.getLocalArea (header.presetNameButton.get(), header.presetNameButton->getLocalBounds());
    // Twelve pixels in and three down from the button's corner lies inside the outline, where the
    // fill colour must show exactly.
    EXPECT_TRUE (uitest::pixelIs (image, name.getX() + 12, name.getY() + 3, juce::Colour (0xff1d1d1d)));
    // The top edge at the button's centre must be lighter than the fill: its red channel has to
    // exceed 0x60, while the fill's is 0x1d.
    EXPECT_GT (image.getPixelAt (name.getCentreX(), name.getY()).getRed(), 0x60);
}

TEST (PresetBrowserPicturesTest, BrowserWithAFactoryPack)
{
    uitest::ScopedMetrics metrics (editorHeight, editorHeight, pageAreaFraction);
    HeaderWorld world;
    auto& browser = *world.browser;
    browser.setVisible (true);
    auto* pack = world.folder ("NIGHT DRIFT");
    ASSERT_NE (pack, nullptr);

    browser.folderListBox->selectRow (browser.folderModel->indexOf (pack));
    // More than two rows, so that row 1, chosen below, exists.
    ASSERT_GT (browser.presetModel->getNumRows(), 2);
    browser.presetListBox->selectRow (1);
    // The model's items hold the rows' objects; item 1 is the preset of the row just selected.
    auto* selected = static_cast<Preset*> (browser.presetModel->items[1]);
    EXPECT_EQ (world.manager->currentPreset, selected);
    EXPECT_EQ (browser.packInfoView->nameLabel->getText(), pack->packInfo.packName);

    const auto image = PresetBrowserTestSupport::onBackground (uitest::render (browser));
    uitest::writePngIfAsked (image, "PresetBrowser-FactoryPack");

    const auto folderRow = rowInBrowser (browser, *browser.folderListBox, browser.folderModel->indexOf (pack));
    const auto presetRow = rowInBrowser (browser, *browser.presetListBox, 1);
    // Both selected rows must show the same colour near their right end: 4 pixels in on the folder
    // row, 20 pixels in on the preset row.
    EXPECT_TRUE (uitest::pixelIs (image, folderRow.getRight() - 4, folderRow.getCentreY(), juce::Colour (0xff00b8f8)));
    EXPECT_TRUE (uitest::pixelIs (image, presetRow.getRight() - 20, presetRow.getCentreY(), juce::Colour (0xff00b8f8)));
    // A factory pack's preset cannot be deleted.
    EXPECT_FALSE (browser.deleteButton->isEnabled());
}

TEST (PresetBrowserPicturesTest, BrowserWithTheUserFolder)
{
    uitest::ScopedMetrics metrics (editorHeight, editorHeight, pageAreaFraction);
    HeaderWorld world;
    auto& browser = *world.browser;
    browser.setVisible (true);
    ASSERT_TRUE (world.manager->savePreset ("Night Lead", { "lead" }));
    ASSERT_TRUE (world.manager->savePreset ("Deep Sub", { "bass" }));
    world.preset ("DEEP SUB")->setFavourite (true);

    browser.folderListBox->selectRow (browser.folderModel->indexOf (PresetLists::userFolder (*world.manager)));
    EXPECT_EQ (world.listedNames(), (juce::StringArray { "DEEP SUB", "NIGHT LEAD" }));
    browser.presetListBox->selectRow (1);
    EXPECT_TRUE (browser.deleteButton->isEnabled());
    // The count covers the two presets saved above.
    EXPECT_EQ (browser.packInfoView->countLabel->getText(), "2 presets");

    const auto image = PresetBrowserTestSupport::onBackground (uitest::render (browser));
    uitest::writePngIfAsked (image, "PresetBrowser-User");

    // The USER row shows its picture at the left of the row.
    const auto userRow = rowInBrowser (browser, *browser.folderListBox, 1);
    EXPECT_TRUE (uitest::pixelIs (image, userRow.getRight() - 4, userRow.getCentreY(), juce::Colour (0xff00b8f8)));
}
