/*
 * Tests for PresetBrowser, both on its own and inside a HeaderWorld that wires it to a preset
 * manager. The layout cases place every child at 900 × 500 under fixed metrics, with and without
 * the pack panel and with zero to three category rows. RecordingBrowserDelegate turns each
 * delegate call into a line of text, and some lines also record the preset list's selection count
 * at that moment. Tests compare these lines to check which actions a click sends, in what order
 * and with what state. Further tests cover setCurrentPreset, the order of the children, scrolling
 * kept across resizes, and the favourites notice inside a real editor.
 */
#include "ui/product/PresetBrowser.h"
#include "PresetBrowserTestSupport.h"
#include "plugin/OrlanProcessor.h"
#include "support/TemporaryHome.h"
#include "support/UiTestSupport.h"
#include "ui/product/BrowserListBoxItem.h"
#include "ui/product/OrlanEditor.h"

#include <gtest/gtest.h>

using PresetBrowserTestSupport::click;
using PresetBrowserTestSupport::HeaderWorld;

namespace
{
/** Logs every action the browser sends, with what the browser showed at that moment. */
struct RecordingBrowserDelegate : PresetBrowserDelegate
{
    // Keeps a reference to the browser so that some log lines can record its state at the moment
    // of the call; the browser must outlive the recorder.
    explicit RecordingBrowserDelegate (PresetBrowser& browserToWatch)
        : browser (browserToWatch)
    {
    }

    void folderSelected (PresetDirectory* folder) override
    {
        // Dereferences the folder, so a null folder is not expected. The selection count shows
        // whether the preset list was already cleared when the delegate heard of the folder.
        log.add ("folderSelected " + folder->name + " presetRows " +
                 juce::String (browser.presetListBox->getNumSelectedRows()));
    }
    void presetSelected (Preset* preset) override { log.add ("presetSelected " + preset->name); }
    void overwritePreset() override { log.add ("overwritePreset"); }
    void savePresetAs (juce::String name, std::vector<juce::String> categories) override
    {
        // The categories are joined with commas after one space; the name is logged as given,
        // untrimmed. For example, " keeper " with lead becomes "savePresetAs  keeper  lead".
        log.add ("savePresetAs " + name + " " +
                 juce::StringArray (categories.data(), (int) categories.size()).joinIntoString (","));
    }
    void deletePreset() override
    {
        // A count of 0 shows that the list was deselected before the request went out.
        log.add ("deletePreset presetRows " + juce::String (browser.presetListBox->getNumSelectedRows()));
    }
    void categoryFilterChanged (std::vector<juce::String> categories) override
    {
        // Logs the whole current selection on each change, not just the button clicked.
        log.add ("categoryFilterChanged " +
                 juce::StringArray (categories.data(), (int) categories.size()).joinIntoString (","));
    }
    void searchTextChanged (juce::String text) override { log.add ("searchTextChanged " + text); }
    void favouritesChanged() override { log.add ("favouritesChanged"); }

    PresetBrowser& browser;
    juce::StringArray log;
};

/** Six categories that wrap into two rows in a 300-pixel folder column. */
const std::vector<juce::String> twoRowCategories { "Arpeggiator", "Bass", "Drum", "Lead", "Fxs", "Mpe" };

// True when the child is the last in its parent's child order, so it is painted above its
// siblings. The child must have a parent.
bool isTopChild (juce::Component& child)
{
    auto* parent = child.getParentComponent();
    return parent->getIndexOfChildComponent (&child) == parent->getNumChildComponents() - 1;
}
} // namespace

TEST (PresetBrowserTest, LayoutAt900By500WithoutPacks)
{
    uitest::ScopedMetrics metrics (360.0f, 360.0f); // scaled margin 2.2
    PresetBrowser browser (twoRowCategories, false);
    browser.setBounds (0, 0, 900, 500);

    EXPECT_EQ (browser.contentBounds, juce::Rectangle<int> (0, 0, 900, 500));
    EXPECT_EQ (browser.categoriesSelector->rows.size(), 2u);
    EXPECT_EQ (browser.packInfoView->getParentComponent(), nullptr);

    struct Case
    {
        const char* name;
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };
    // Worked layout: a margin of 7, then search 7..48, folders 56..346, categories 354..444, and
    // buttons 452..492. That leaves gaps of 8 and 8 pixels at the bottom. The presets start at 7 +
    // 300 + 15 = 322 and end at 444 with the categories. The four buttons step by 225: 7, 232,
    // 457, 682.
    const Case cases[] {
        { "search", browser.searchField.get(), { 7, 7, 885, 41 } },
        { "folders", browser.folderListBox.get(), { 7, 56, 300, 290 } },
        { "presets", browser.presetListBox.get(), { 322, 56, 570, 388 } },
        { "categories", browser.categoriesSelector.get(), { 7, 354, 300, 90 } },
        { "SAVE", browser.saveButton.get(), { 7, 452, 219, 40 } },
        { "SAVE AS...", browser.saveAsButton.get(), { 232, 452, 219, 40 } },
        { "DELETE", browser.deleteButton.get(), { 457, 452, 219, 40 } },
        { "DONE", browser.doneButton.get(), { 682, 452, 219, 40 } },
        { "pack panel (not shown)", browser.packInfoView.get(), { 7, 7, 255, 485 } },
        { "confirm", browser.confirmDialog.get(), { 0, 0, 900, 500 } },
        { "save as", browser.saveAsDialog.get(), { 0, 0, 900, 500 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.child->getBounds(), c.bounds) << c.name;

    EXPECT_NEAR (browser.searchField->getFont().getHeight(), 36.7125f, 1.0e-3f);
    // Both lists share one row height.
    EXPECT_EQ (browser.folderListBox->getRowHeight(), 44);
    EXPECT_EQ (browser.presetListBox->getRowHeight(), 44);
}

TEST (PresetBrowserTest, PacksTakeTheLeftThirtyPercent)
{
    uitest::ScopedMetrics metrics (360.0f, 360.0f);
    PresetBrowser browser (twoRowCategories, true);
    browser.setBounds (0, 0, 900, 500);

    EXPECT_EQ (browser.packInfoView->getParentComponent(), &browser);
    EXPECT_EQ (browser.packInfoView->getBounds(), juce::Rectangle<int> (7, 7, 255, 485));
    // The browser area starts at 270 and is 630 wide.
    EXPECT_EQ (browser.searchField->getBounds(), juce::Rectangle<int> (277, 7, 615, 41));
    // 277 + 630 − 15 − 7 + 7 = 892, the same right edge as without packs.
    EXPECT_EQ (browser.presetListBox->getRight(), 277 + 630 - 15 - 7 + 7);
    // 270 + 472 + 7 = 749.
    EXPECT_EQ (browser.doneButton->getX(), 270 + 472 + 7);
}

TEST (PresetBrowserTest, CategoryRowsShareTheFolderColumn)
{
    struct Case
    {
        std::vector<juce::String> categories;
        int rows;
        float folderShare; // of the list block height L = 0.89 × 500
    };
    const Case cases[] {
        { {}, 0, 0.89f },
        { { "Bass", "Drum" }, 1, 0.78f },
        { twoRowCategories, 2, 0.67f },
        { { "Arpeggiator", "Experimental", "Arpeggiator", "Experimental", "Mpe" }, 3, 0.56f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rows);
        PresetBrowser browser (c.categories, false);
        browser.setBounds (0, 0, 900, 500);
        EXPECT_EQ (static_cast<int> (browser.categoriesSelector->rows.size()), c.rows);
        // L = 0.89 × 500 = 445, and each category row takes 0.11 of it from the folders. With two
        // rows, 0.67 × 445 − 7.5 = 290.65, which becomes 290, the height in the first layout test.
        // With none, 396.05 − 7.5 gives 388.
        EXPECT_EQ (browser.folderListBox->getHeight(), static_cast<int> (c.folderShare * 445.0f - 7.5f));
        // Without categories the selector is not added to the browser at all.
        EXPECT_EQ (browser.categoriesSelector->getParentComponent() != nullptr, c.rows > 0);
    }

    // A browser of height 0 still has rows one pixel high.
    PresetBrowser flat (twoRowCategories, true);
    flat.setBounds (0, 0, 900, 0);
    // The row height is held at a minimum of 1 even when the computed height is 0.
    EXPECT_EQ (flat.presetListBox->getRowHeight(), 1);
}

TEST (PresetBrowserTest, FolderSearchAndFavouriteActions)
{
    HeaderWorld world;
    auto& browser = *world.browser;
    RecordingBrowserDelegate recorder (browser);
    browser.delegate = &recorder;

    // No folder row is selected until one is clicked; the preset list loses its selection first.
    EXPECT_EQ (browser.folderListBox->getNumSelectedRows(), 0);
    browser.presetListBox->selectRow (2);
    recorder.log.clear();
    browser.folderListBox->selectRow (1);
    // Selecting the same folder row again sends no second report.
    browser.folderListBox->selectRow (1);
    EXPECT_EQ (recorder.log, juce::StringArray { "folderSelected USER presetRows 0" });

    recorder.log.clear();
    PresetBrowserTestSupport::type (*browser.searchField, "a");
    PresetBrowserTestSupport::type (*browser.searchField, "ab");
    // Every change is sent, including the change to empty text, which logs a trailing space.
    PresetBrowserTestSupport::type (*browser.searchField, "");
    EXPECT_EQ (recorder.log,
               (juce::StringArray { "searchTextChanged a", "searchTextChanged ab", "searchTextChanged " }));

    // A star toggled on and off: the mark is back as it was, two reports.
    recorder.log.clear();
    auto* preset = static_cast<Preset*> (browser.presetModel->items[1]);
    const auto wasFavourite = preset->favourite;
    // Given no existing component, the model makes a new row, and the test owns it because no list
    // holds it.
    std::unique_ptr<juce::Component> row (browser.presetModel->refreshComponentForRow (1, false, nullptr));
    auto& star = *static_cast<BrowserListBoxItem*> (row.get())->button;
    click (star);
    click (star);
    EXPECT_EQ (preset->favourite, wasFavourite);
    EXPECT_EQ (recorder.log, (juce::StringArray { "favouritesChanged", "favouritesChanged" }));

    // Category clicks report the lower-case selection.
    recorder.log.clear();
    click (*browser.categoriesSelector->buttons[1]);
    click (*browser.categoriesSelector->buttons[5]);
    // Each report carries the whole selection so far, in lower case.
    EXPECT_EQ (recorder.log, (juce::StringArray { "categoryFilterChanged bass", "categoryFilterChanged bass,lead" }));

    // Without a delegate a folder click still clears the preset selection.
    browser.delegate = nullptr;
    browser.presetListBox->selectRow (1);
    browser.folderListBox->selectRow (0);
    // The selection is cleared by the browser itself, not by the delegate.
    EXPECT_EQ (browser.presetListBox->getNumSelectedRows(), 0);
}

TEST (PresetBrowserTest, DeleteSaveAndDoneSequences)
{
    HeaderWorld world;
    auto& browser = *world.browser;
    RecordingBrowserDelegate recorder (browser);
    browser.delegate = &recorder;
    browser.setVisible (true);

    // Saved names come back upper-cased, hence "KEEPER" below; setCurrentPreset makes the new user
    // preset current, so DELETE and SAVE are enabled.
    ASSERT_TRUE (world.manager->savePreset ("Keeper", { "lead" }));
    world.header->setPresetList (world.manager->getFilteredPresets());
    auto* user = world.preset ("KEEPER");
    browser.setCurrentPreset (user);
    recorder.log.clear();

    // DELETE, confirmed: the list is deselected before the request, then comes to the front.
    click (*browser.deleteButton);
    EXPECT_TRUE (browser.confirmDialog->isVisible());
    // The delete question is mode 0; the overwrite question, checked below, is mode 1.
    EXPECT_EQ (browser.confirmDialog->mode, 0);
    click (*browser.confirmDialog->confirmButton);
    EXPECT_FALSE (browser.confirmDialog->isVisible());
    EXPECT_EQ (recorder.log, juce::StringArray { "deletePreset presetRows 0" });
    // After the deletion the preset list is raised above its siblings.
    EXPECT_TRUE (isTopChild (*browser.presetListBox));

    // SAVE, cancelled then confirmed.
    recorder.log.clear();
    click (*browser.saveButton);
    EXPECT_EQ (browser.confirmDialog->mode, 1);
    click (*browser.confirmDialog->cancelButton);
    click (*browser.saveButton);
    click (*browser.confirmDialog->confirmButton);
    // The cancelled question sent nothing, so only the confirmed SAVE appears.
    EXPECT_EQ (recorder.log, juce::StringArray { "overwritePreset" });

    // SAVE AS... with a new name saves at once; with a user preset's name (any case, spaces
    // around it) it first asks, and a confirmation saves as, not over the current preset.
    recorder.log.clear();
    click (*browser.saveAsButton);
    EXPECT_TRUE (browser.saveAsDialog->isVisible());
    PresetBrowserTestSupport::type (*browser.saveAsDialog->nameEditor, "Fresh Name");
    click (*browser.saveAsDialog->saveButton);
    EXPECT_FALSE (browser.saveAsDialog->isVisible());
    // An unused name closes the dialog with no question.
    EXPECT_FALSE (browser.confirmDialog->isVisible());

    click (*browser.saveAsButton);
    PresetBrowserTestSupport::type (*browser.saveAsDialog->nameEditor, " keeper ");
    click (*browser.saveAsDialog->saveButton);
    EXPECT_TRUE (browser.confirmDialog->isVisible());
    EXPECT_EQ (browser.confirmDialog->mode, 1);
    click (*browser.confirmDialog->confirmButton);
    // Both requests carry "lead", the current preset's categories. The second name is sent as
    // typed, spaces included.
    EXPECT_EQ (recorder.log, (juce::StringArray { "savePresetAs Fresh Name lead", "savePresetAs  keeper  lead" }));

    // The question cancelled, a later SAVE overwrites as usual.
    recorder.log.clear();
    click (*browser.saveAsButton);
    // Saving again with whatever name the dialog now holds brings up the question again;
    // cancelling it sends nothing.
    click (*browser.saveAsDialog->saveButton);
    click (*browser.confirmDialog->cancelButton);
    click (*browser.saveButton);
    click (*browser.confirmDialog->confirmButton);
    EXPECT_EQ (recorder.log, juce::StringArray { "overwritePreset" });

    // DONE hides the browser and sends nothing.
    recorder.log.clear();
    click (*browser.doneButton);
    EXPECT_FALSE (browser.isVisible());
    EXPECT_TRUE (recorder.log.isEmpty());
}

TEST (PresetBrowserTest, SetCurrentPresetShowsKindCategoriesPackAndSaveAsDefaults)
{
    HeaderWorld world;
    auto& browser = *world.browser;
    RecordingBrowserDelegate recorder (browser);
    browser.delegate = &recorder;
    ASSERT_TRUE (world.manager->savePreset ("Mine", { "bass", "lead" }));
    world.header->setPresetList (world.manager->getFilteredPresets());

    auto* factory = world.preset ("ELECTRICITY");
    auto* user = world.preset ("MINE");
    auto* initial = world.preset ("DEFAULT");
    ASSERT_TRUE (factory != nullptr && user != nullptr && initial != nullptr);

    struct Case
    {
        const char* name;
        Preset* preset;
        bool writable;
        const char* saveAsName;
    };
    // The cases run in order: the default preset is not writable and leaves the save-as name that
    // the factory case set, "ELECTRICITY".
    const Case cases[] {
        { "user", user, true, "MINE" },
        { "factory", factory, false, "ELECTRICITY" },
        { "default keeps the save-as name", initial, false, "ELECTRICITY" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        recorder.log.clear();
        browser.setCurrentPreset (c.preset);
        EXPECT_EQ (browser.saveButton->isEnabled(), c.writable);
        EXPECT_EQ (browser.deleteButton->isEnabled(), c.writable);
        EXPECT_EQ (browser.saveAsDialog->nameEditor->getText(), c.saveAsName);
        EXPECT_EQ (browser.presetListBox->getLastRowSelected(), browser.presetModel->indexOf (c.preset));
        // The row changed, so the list reports it like a click.
        EXPECT_EQ (recorder.log, juce::StringArray { "presetSelected " + c.preset->name });

        // The same preset again: the row does not change and nothing is sent.
        recorder.log.clear();
        // setCurrentPreset sends a report only when the selected row changes.
        browser.setCurrentPreset (c.preset);
        EXPECT_TRUE (recorder.log.isEmpty());
    }

    // Category marks: the buttons of the user preset's categories, whatever the buttons' case.
    browser.setCurrentPreset (user);
    for (auto* button : browser.categoriesSelector->buttons)
    {
        const auto marked = button->getButtonText() == "BASS" || button->getButtonText() == "LEAD";
        // The marks show through the text-off colour, white when marked and transparent when not;
        // the toggle state stays off.
        EXPECT_EQ (button->findColour (juce::TextButton::textColourOffId),
                   juce::Colour (marked ? 0xffffffff : 0x00000000))
            << button->getButtonText();
        EXPECT_FALSE (button->getToggleState());
    }
    EXPECT_EQ (browser.saveAsDialog->categoriesSelector->selectedCategories,
               (std::vector<juce::String> { "bass", "lead" }));
    // A user preset shows the user panel name rather than a pack's.
    EXPECT_EQ (browser.packInfoView->nameLabel->getText(), "User Presets");

    // A preset not in the list clears the selection and still updates the rest.
    world.header->setPresetList ({ factory });
    browser.setCurrentPreset (user);
    EXPECT_EQ (browser.presetListBox->getNumSelectedRows(), 0);
    // Buttons still follow the preset's kind even when it has no row.
    EXPECT_TRUE (browser.deleteButton->isEnabled());
}

TEST (PresetBrowserTest, ShowingTheBrowserPutsTheListAndDialogsOnTop)
{
    PresetBrowser browser (twoRowCategories, true);
    browser.setBounds (0, 0, 900, 500);
    browser.setVisible (true);
    const auto count = browser.getNumChildComponents();
    EXPECT_EQ (browser.getIndexOfChildComponent (browser.saveAsDialog.get()), count - 1);
    EXPECT_EQ (browser.getIndexOfChildComponent (browser.confirmDialog.get()), count - 2);
    // Showing the browser orders its last three children: save-as dialog on top, then the confirm
    // dialog, then the preset list.
    EXPECT_EQ (browser.getIndexOfChildComponent (browser.presetListBox.get()), count - 3);
    EXPECT_FALSE (browser.confirmDialog->isVisible());
    EXPECT_FALSE (browser.saveAsDialog->isVisible());
}

// The rows' height follows the browser's size: a resize keeps the same rows in view, the selected
// one among them, wherever the list was scrolled to; so does the favourites notice coming and going.
TEST (PresetBrowserTest, AResizeKeepsTheListsRowsAndItsSelectedRowInView)
{
    HeaderWorld world;
    auto& browser = *world.browser;
    browser.delegate = nullptr; // selecting rows loads nothing here
    auto& list = *browser.presetListBox;
    auto& view = *list.getViewport();
    const auto rows = list.getModel()->getNumRows();
    ASSERT_GT (rows, 40);

    // The first row shown, as a fraction: a view at Y 440 with rows of 44 gives 10.0.
    const auto topRow = [&] { return view.getViewPositionY() / static_cast<double> (list.getRowHeight()); };
    // True only when the whole row lies inside the visible span, not just part of it.
    const auto shows = [&] (int row)
    {
        const auto top = row * list.getRowHeight();
        return view.getViewPositionY() <= top &&
               top + list.getRowHeight() <= view.getViewPositionY() + view.getViewHeight();
    };

    // A row near the top, one in the middle and the last, which is why more than 40 rows are
    // needed.
    for (const auto selected : { 2, 30, rows - 1 })
    {
        SCOPED_TRACE ("row " + juce::String (selected));
        browser.setBounds (0, 0, 1200, 412);
        list.selectRow (selected);
        ASSERT_TRUE (shows (selected));

        for (const auto& size : { juce::Point<int> { 800, 275 }, juce::Point<int> { 1200, 412 } })
        {
            const auto before = topRow();
            browser.setBounds (0, 0, size.x, size.y);
            EXPECT_TRUE (shows (selected)) << size.x << " wide";
            // The first row shown may move by at most one row.
            EXPECT_NEAR (topRow(), before, 1.0) << size.x << " wide";
        }
    }

    // The favourites notice takes the list's last row: the row selected there moves up into view.
    for (const auto firstShown : { 0, 20 })
    {
        SCOPED_TRACE ("first row shown " + juce::String (firstShown));
        browser.showFavouritesUnsaved (false);
        browser.setBounds (0, 0, 1200, 412);
        view.setViewPosition (0, firstShown * list.getRowHeight());
        // Integer division gives the last row shown in full. For a view at 0 with a height of 300
        // and rows of 44: 300 / 44 = 6, minus 1 is row 5, which spans 220 to 264.
        const auto lastShown = (view.getViewPositionY() + view.getViewHeight()) / list.getRowHeight() - 1;
        list.selectRow (lastShown);
        ASSERT_TRUE (shows (lastShown));

        // The notice shrinks the list by one row, so the selected row must scroll up to stay in
        // full view.
        browser.showFavouritesUnsaved (true);
        EXPECT_TRUE (shows (lastShown)) << "the notice shows";
        browser.setBounds (0, 0, 800, 275);
        EXPECT_TRUE (shows (lastShown)) << "800 wide with the notice";
        browser.showFavouritesUnsaved (false);
        EXPECT_TRUE (shows (lastShown)) << "the notice gone";
    }
}

namespace
{
// Depth-first search that checks the component itself first, then its children in order; it
// returns the first PresetBrowser found, or nullptr.
PresetBrowser* findBrowser (juce::Component& component)
{
    if (auto* browser = dynamic_cast<PresetBrowser*> (&component))
        return browser;

    for (auto* child : component.getChildren())
        if (auto* browser = findBrowser (*child))
            return browser;

    return nullptr;
}
} // namespace

// Favourite marks that the settings file could not store (a full disk) stay on screen; the browser
// says, under the preset list, that they are not saved yet, for as long as that lasts.
TEST (PresetBrowserTest, SaysWhenFavouritesCouldNotBeSaved)
{
    // The temporary home is created before the processor, so the processor's files go there; the
    // browser is found inside a real editor.
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    OrlanProcessor processor;
    OrlanEditor editor (processor);
    auto* browser = findBrowser (editor);
    ASSERT_NE (browser, nullptr);
    browser->setBounds (0, 0, 900, 500);
    const auto list = browser->presetListBox->getBounds();

    // On, off, then on again: the notice must come back after going away.
    for (const auto unsaved : { true, false, true })
    {
        SCOPED_TRACE (unsaved);
        processor.presetManager->favouritesUnsaved = unsaved;
        // The timer callback is called directly, so the flag is picked up without waiting.
        editor.timerCallback();
        const auto& notice = *browser->favouritesNotice;
        EXPECT_EQ (notice.isVisible(), unsaved);
        // The text stays the same whether the notice is shown or hidden.
        EXPECT_EQ (notice.getText(), "FAVOURITES NOT SAVED YET");

        if (unsaved)
        {
            // The notice is cut from the list's own area: together they cover the original list
            // bounds, with no overlap.
            EXPECT_EQ (notice.getBounds().getUnion (browser->presetListBox->getBounds()), list);
            EXPECT_FALSE (notice.getBounds().intersects (browser->presetListBox->getBounds()));
            EXPECT_EQ (notice.getHeight(), browser->presetListBox->getRowHeight());
        }
        else
        {
            // With the notice gone, the list gets its full height back.
            EXPECT_EQ (browser->presetListBox->getBounds(), list);
        }
    }
}
