/*
 * Tests PluginHeader inside HeaderWorld, which wires a header to a preset manager, a preset
 * browser and a recording delegate. Many header changes appear only in updateFromTimer, so tests
 * set a field and then call it as a timer tick would. RecordedWebPages collects each address the
 * header opens, so no button opens a page any other way. The tests cover version parsing and the
 * notice, the buttons, the preset name, wrap-around navigation, the single visible overlay and the
 * scaled layout.
 */
#include "ui/product/PluginHeader.h"
#include "PresetBrowserTestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/product/UndoPath.h"

#include <gtest/gtest.h>

using PresetBrowserTestSupport::click;
using PresetBrowserTestSupport::HeaderWorld;

TEST (PluginHeaderTest, ParseVersionNumbers)
{
    struct Case
    {
        const char* text;
        std::array<int, 3> numbers;
    };
    // Missing parts read as 0 ("7", "1.4" and empty text). Parsing stops at the first part that
    // begins with a letter, so "v1.4.0" gives all zeros and "1.x.3" keeps only the 1.
    const Case cases[] {
        { "1.4.0", { 1, 4, 0 } },    { "1.10.2", { 1, 10, 2 } }, { " 2-3_4", { 2, 3, 4 } },
        { "+1.-2.3", { 1, -2, 3 } }, { "7", { 7, 0, 0 } },       { "1.4", { 1, 4, 0 } },
        { "", { 0, 0, 0 } },         { "v1.4.0", { 0, 0, 0 } },  { "1.x.3", { 1, 0, 0 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PluginHeader::parseVersionNumbers (c.text), c.numbers) << c.text;
}

TEST (PluginHeaderTest, NewVersionNoticeOnlyForANewerVersionAndThenForGood)
{
    HeaderWorld world;
    auto& header = *world.header;

    struct Case
    {
        const char* latest;
        bool shown;
    };
    // Only versions above 1.4.0 show the notice, compared part by part as numbers, so 1.10.0 ranks
    // above 1.4.1. Empty or unparsable text shows nothing.
    const Case cases[] { { "", false },     { "1.4.0", false }, { "1.3.9", false }, { "0.9.9", false },
                         { "1.4.1", true }, { "1.10.0", true }, { "2.0.0", true },  { "junk", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.latest);
        // Each case uses a fresh header, so a notice shown in one case cannot carry into the next.
        PluginHeader fresh (nullptr, {}, {}, {}, false, "qornvantrel");
        fresh.presetManager = world.manager;
        fresh.latestVersion = c.latest;
        fresh.updateFromTimer();
        EXPECT_EQ (fresh.newVersionButton->isVisible(), c.shown);
    }

    header.latestVersion = "1.4.1";
    header.updateFromTimer();
    ASSERT_TRUE (header.newVersionButton->isVisible());
    // Once shown, the notice stays even when a later check reports an older version.
    header.latestVersion = "1.0.0";
    header.updateFromTimer();
    EXPECT_TRUE (header.newVersionButton->isVisible());

    // The notice opens the product page through the web-page function.
    PresetBrowserTestSupport::RecordedWebPages pages;
    click (*header.newVersionButton);
    EXPECT_EQ (pages.opened, std::vector<juce::String> { "https://quorin.example/products/qornvantrel" });
}

TEST (PluginHeaderTest, WebAndHelpButtonsOpenOnlyThroughTheWebPageFunction)
{
    HeaderWorld world;
    auto& header = *world.header;
    PresetBrowserTestSupport::RecordedWebPages pages;

    // The help button stays hidden until a help address is set and a timer tick runs.
    EXPECT_FALSE (header.helpButton->isVisible());
    header.updateFromTimer();
    EXPECT_FALSE (header.helpButton->isVisible());
    header.helpAddress = "https://quorin.example/help/vantrel";
    header.updateFromTimer();
    EXPECT_TRUE (header.helpButton->isVisible());

    click (*header.helpButton);
    click (*header.webButton);
    // With the address changed to a script address, the third click adds nothing, so only the two
    // addresses below are recorded.
    header.helpAddress = "javascript:alert(1)";
    click (*header.helpButton);

    EXPECT_EQ (pages.opened,
               (std::vector<juce::String> { "https://quorin.example/help/vantrel", "https://quorin.example/" }));
    EXPECT_EQ (header.webButton->getName(), "QUORIN");
}

TEST (PluginHeaderTest, PresetNameShowsTheModifiedMarkUntilALoad)
{
    HeaderWorld world;
    auto& header = *world.header;
    auto& manager = *world.manager;

    ASSERT_TRUE (manager.loadPreset (world.preset ("DEFAULT")));
    // A modified preset shows with a leading '*'.
    manager.presetModified = true;
    header.setPresetNameText ("DEFAULT");
    EXPECT_EQ (header.presetNameButton->getButtonText(), "*DEFAULT");

    // A load clears the mark and asks for a new display: the next tick shows the plain name.
    auto* other = world.manager->getFilteredPresets()[3];
    ASSERT_TRUE (manager.loadPreset (other));
    header.updateFromTimer();
    EXPECT_EQ (header.presetNameButton->getButtonText(), other->name);
    EXPECT_FALSE (manager.presetDisplayChanged);

    // Without a current preset the flag is cleared and the text stays.
    manager.currentPreset = nullptr;
    manager.presetDisplayChanged = true;
    header.updateFromTimer();
    EXPECT_EQ (header.presetNameButton->getButtonText(), other->name);
    EXPECT_FALSE (manager.presetDisplayChanged);
}

TEST (PluginHeaderTest, PreviousAndNextWrapAround)
{
    HeaderWorld world;
    auto& header = *world.header;
    auto& manager = *world.manager;
    auto* pack = world.folder ("NIGHT DRIFT");
    ASSERT_NE (pack, nullptr);
    // Selecting the pack fills the browser's list, and listedNames returns the names of its rows.
    header.folderSelected (pack);
    const auto names = world.listedNames();
    ASSERT_GE (names.size(), 3);
    const auto last = names.size() - 1;

    struct Case
    {
        const char* name;
        int from; // row of the selected preset, -1 for one not in the list
        bool next;
        int to;
    };
    // Previous and next step one row and wrap at both ends. When the selected preset is not in the
    // list, next goes to the first row and previous to the last. Each click also loads the preset
    // it lands on.
    const Case cases[] { { "next", 0, true, 1 },
                         { "previous", 1, false, 0 },
                         { "previous from the first", 0, false, last },
                         { "next from the last", last, true, 0 },
                         { "next, selected not listed", -1, true, 0 },
                         { "previous, selected not listed", -1, false, last } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // DEFAULT serves as the selected preset that lies outside the pack's list.
        manager.selectedPreset = c.from >= 0 ? static_cast<Preset*> (world.browser->presetModel->items[(size_t) c.from])
                                             : world.preset ("DEFAULT");
        click (c.next ? *header.nextButton : *header.previousButton);
        EXPECT_EQ (world.browser->presetListBox->getLastRowSelected(), c.to);
        EXPECT_EQ (manager.currentPreset->name, names[c.to]);
    }

    // An empty list names no row and loads nothing.
    header.setPresetList ({});
    auto* current = manager.currentPreset;
    world.delegate->log.clear();
    click (*header.nextButton);
    click (*header.previousButton);
    EXPECT_EQ (manager.currentPreset, current);
    EXPECT_TRUE (world.delegate->log.isEmpty());
}

TEST (PluginHeaderTest, AtMostOneOverlayIsShown)
{
    HeaderWorld world;
    auto& header = *world.header;
    auto& overlays = *header.overlaysManager;
    juce::Component editor;
    editor.setBounds (0, 0, 1200, 540);

    for (auto* overlay : overlays.overlays)
        editor.addChildComponent (overlay);

    // The overlays are alert, about and preset browser, in this order, which fixes the order of
    // the visibility string below.
    ASSERT_EQ (overlays.overlays, (std::vector<Overlay*> { overlays.alertOverlay.get(), overlays.aboutOverlay.get(),
                                                           overlays.presetBrowser.get() }));

    const auto visible = [&]
    {
        juce::String shown;

        for (auto* overlay : overlays.overlays)
            shown << (overlay->isVisible() ? "1" : "0");

        return shown;
    };

    // Each step shows one overlay and hides the others: the app name opens about, the preset name
    // opens the browser, and the logo toggles about.
    overlays.alertOverlay->showMessage ("Hello");
    EXPECT_EQ (visible(), "100");
    click (*header.appNameButton);
    EXPECT_EQ (visible(), "010");
    click (*header.presetNameButton);
    EXPECT_EQ (visible(), "001");
    // Opening the browser logs no presetBrowserHidden.
    EXPECT_FALSE (world.delegate->log.contains ("presetBrowserHidden"));
    click (*header.logoButton);
    EXPECT_EQ (visible(), "010");
    click (*header.logoButton);
    EXPECT_EQ (visible(), "000");

    click (*header.presetNameButton);
    click (*header.presetNameButton);
    EXPECT_EQ (visible(), "000");
    // indexOf equals lastIndexOf only when the entry appears once or not at all, so
    // presetBrowserHidden is never logged twice.
    EXPECT_EQ (world.delegate->log.joinIntoString ("|").indexOf ("presetBrowserHidden"),
               world.delegate->log.joinIntoString ("|").lastIndexOf ("presetBrowserHidden"));
}

TEST (PluginHeaderTest, RedoIconIsTheUndoIconMirrored)
{
    const auto path = UndoPath().getPath (0, 0, 100, 100);
    auto mirrored = path;
    // x' = 100 − x with y unchanged mirrors the path about the line x = 50.
    mirrored.applyTransform (juce::AffineTransform (-1.0f, 0.0f, 100.0f, 0.0f, 1.0f, 0.0f));
    const auto undo = PluginHeader::renderIconImage (path, 100.0f, 1.5f);
    const auto redo = PluginHeader::renderIconImage (mirrored, 100.0f, 1.5f);
    uitest::writePngIfAsked (PresetBrowserTestSupport::onBackground (undo), "UndoIcon");
    uitest::writePngIfAsked (PresetBrowserTestSupport::onBackground (redo), "RedoIcon");

    ASSERT_EQ (redo.getWidth(), 100);
    int drawn = 0;

    for (int y = 0; y < 100; ++y)
    {
        for (int x = 0; x < 100; ++x)
        {
            const auto a = undo.getPixelAt (x, y).getAlpha();
            drawn += a > 0 ? 1 : 0;
            // Each undo pixel must match the redo pixel in the mirrored column 99 − x, within one
            // step of alpha.
            ASSERT_NEAR (a, redo.getPixelAt (99 - x, y).getAlpha(), 1) << x << ", " << y;
        }
    }

    // Requiring over 300 drawn pixels stops two blank images from passing the mirror check.
    EXPECT_GT (drawn, 300);
    // The arrow head points left in the undo icon (its tip at x 30) and right in the redo icon.
    EXPECT_GT (undo.getPixelAt (32, 30).getAlpha(), 200);
    EXPECT_GT (redo.getPixelAt (67, 30).getAlpha(), 200);
}

TEST (PluginHeaderTest, ButtonsForwardToTheDelegateAndStartDisabled)
{
    HeaderWorld world;
    auto& header = *world.header;

    // Undo and redo start disabled, so they are enabled before they are clicked.
    EXPECT_FALSE (header.undoButton->isEnabled());
    EXPECT_FALSE (header.redoButton->isEnabled());
    EXPECT_EQ (header.logoButton->getParentComponent(), &header);
    EXPECT_EQ (header.appLogoButton->getParentComponent(), nullptr);

    click (*header.randomizeButton);
    header.undoButton->setEnabled (true);
    header.redoButton->setEnabled (true);
    click (*header.undoButton);
    click (*header.redoButton);
    EXPECT_EQ (world.delegate->log, (juce::StringArray { "randomizeRequested", "undoRequested", "redoRequested" }));

    // With no delegate, a click is dropped and the log stays at three entries.
    header.delegate = nullptr;
    click (*header.randomizeButton);
    EXPECT_EQ (world.delegate->log.size(), 3);
}

TEST (PluginHeaderTest, LayoutFollowsTheScaledMargin)
{
    // The third argument sets the scale (540 − 52.5 − 75) / 540 ≈ 0.7639, which drives the scaled
    // margin.
    uitest::ScopedMetrics metrics (540.0f, 540.0f, (540.0f - 52.5f - 75.0f) / 540.0f);
    const auto m = getScaledMargin(); // 2.2 × 1.5 × 0.7639 = 2.5208
    ASSERT_NEAR (m, 2.5208f, 1.0e-3f);
    HeaderWorld world;
    auto& header = *world.header;
    header.setBounds (0, 0, 1200, 52);

    // e = 2, t = 5, W = 1196, H = 42, s = 42, pw = 299, px = 450, a = 25.
    struct Case
    {
        const char* name;
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };
    // pw = 1196 / 4 = 299, and px = (1200 − 299) / 2 = 450.5 truncated to 450. The title fills
    // from 53 to 446, just before the bar. previous and next are 25 square inside the bar, at y
    // (42 − 25) / 2 → 8 and next at x 299 − 25 = 274.
    const Case cases[] {
        { "logo", header.logoButton.get(), { 7, 5, 42, 42 } },
        { "help", header.helpButton.get(), { 1110, 15, 21, 21 } },
        { "web", header.webButton.get(), { 1152, 5, 42, 42 } },
        { "preset bar", header.presetBar.get(), { 450, 5, 299, 42 } },
        { "title", header.appNameButton.get(), { 53, 5, 393, 42 } },
        { "notice", header.newVersionButton.get(), { 53, 5, 393, 42 } },
        { "randomize", header.randomizeButton.get(), { 774, 5, 42, 42 } },
        { "undo", header.undoButton.get(), { 841, 5, 42, 42 } },
        { "redo", header.redoButton.get(), { 883, 5, 42, 42 } },
        { "previous", header.previousButton.get(), { 0, 8, 25, 25 } },
        { "next", header.nextButton.get(), { 274, 8, 25, 25 } },
        { "preset name", header.presetNameButton.get(), { 27, 0, 243, 42 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.child->getBounds(), c.bounds) << c.name;
}
