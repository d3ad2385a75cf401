/*
 * Lays out and drives the preset browser panel. It fills two list models with the folders and
 * presets handed in from outside, and shows the current preset in the buttons, category marks,
 * pack panel and save-as fields. Every click, search edit and filter change goes to the delegate,
 * and is dropped when the delegate is null. SAVE and DELETE go through the confirm dialog first,
 * and so does a save-as whose name matches a user preset; that save-as waits in pendingSaveAs
 * until the dialog answers. Notices take rows from the bottom of the preset list, so showing or
 * hiding one runs the layout again.
 */
#include "ui/product/PresetBrowser.h"

#include "plugin/NameCase.h"
#include "ui/framework/UIMetrics.h"

#include <algorithm>

namespace
{
// Panel colours, used for the browser's own drawing and for the colours it sets on its children.
const juce::Colour background { 0xff1d1d1d };
const juce::Colour accent { 0xff00b8f8 };
const juce::Colour raised { 0xff252525 };
const juce::Colour listBackground { 0xb21d1d1d };
const juce::Colour panel { 0xe6003d52 };
const juce::Colour grey { 0xff808080 };
const juce::Colour red { 0xffff6759 };

/** What a list shows, in rows: a resize changes the row height, and the list keeps showing the
    same rows, its selected row in view when it was.
*/
struct ListPlace
{
    // topRow counts rows as a fraction, not pixels, so the same rows stay on top when resized
    // changes the row height. A view at y 90 with 30-pixel rows gives topRow 3.0; with 45-pixel
    // rows, restore moves it to y 135. selectedShown is true only when the whole selected row was
    // inside the view. A row of -1 (nothing selected) never counts as shown.
    explicit ListPlace (juce::ListBox& shown)
        : list (shown)
        , topRow (list.getViewport()->getViewPositionY() / static_cast<double> (list.getRowHeight()))
        , selectedRow (list.getLastRowSelected())
    {
        const auto viewed = list.getViewport()->getViewArea();
        const auto top = selectedRow * list.getRowHeight();
        selectedShown = selectedRow >= 0 && viewed.getY() <= top && top + list.getRowHeight() <= viewed.getBottom();
    }

    void restore()
    {
        // This must run after the new row height is set, because it turns the stored row count
        // back into pixels with that height.
        list.getViewport()->setViewPosition (0, juce::roundToInt (topRow * list.getRowHeight()));

        // It scrolls only when the selected row was fully visible before, so a selection the user
        // had scrolled away from is not pulled back into view.
        if (selectedShown)
            list.scrollToEnsureRowIsOnscreen (selectedRow);
    }

    juce::ListBox& list;
    double topRow;
    int selectedRow;
    bool selectedShown = false;
};
} // namespace

// The category selector gets the delegate and is added as a child only when category names are
// given. resized still calls its layoutButtons and sets its bounds either way.
PresetBrowser::PresetBrowser (std::vector<juce::String> categoryNames, bool showPresetPacks)
    : categoriesSelector (std::make_unique<CategoriesSelector>())
    , packInfoView (std::make_unique<PresetPackInfoView>())
    , folderListBox (std::make_unique<juce::ListBox>())
    , presetListBox (std::make_unique<juce::ListBox>())
    , folderModel (std::make_unique<BrowserListBoxModel>())
    , presetModel (std::make_unique<BrowserListBoxModel>())
    , searchField (std::make_unique<juce::TextEditor> (juce::String(), 0))
    , saveButton (std::make_unique<juce::TextButton>())
    , saveAsButton (std::make_unique<juce::TextButton>())
    , deleteButton (std::make_unique<juce::TextButton>())
    , doneButton (std::make_unique<juce::TextButton>())
    , favouritesNotice (std::make_unique<juce::Label> (juce::String(), "FAVOURITES NOT SAVED YET"))
    , unreadableNotice (std::make_unique<juce::Label> (juce::String(), "PRESET COULD NOT BE READ"))
    , confirmDialog (std::make_unique<ConfirmDialog> (this))
    , saveAsDialog (std::make_unique<SaveAsDialog> (this))
    , font (getUIFont (1.0f))
{
    backgroundAlpha = 0.85f;
    categories = std::move (categoryNames);
    hasPresetPacks = showPresetPacks;

    // The pack panel always gets bounds in resized. It is a child, and shifts the rest of the
    // layout, only when packs are shown.
    if (hasPresetPacks)
        addAndMakeVisible (*packInfoView);

    if (! categories.empty())
    {
        categoriesSelector->delegate = this;
        categoriesSelector->setCategories (categories);
        saveAsDialog->categoriesSelector->setCategories (categories);
        addAndMakeVisible (*categoriesSelector);
    }

    addAndMakeVisible (*searchField);
    searchField->setColour (juce::TextEditor::backgroundColourId, raised);
    searchField->setColour (juce::TextEditor::outlineColourId, background);
    searchField->setColour (juce::TextEditor::focusedOutlineColourId, accent);
    searchField->setTextToShowWhenEmpty ("SEARCH...", grey);
    searchField->setSelectAllWhenFocused (true);
    // Each edit sends the whole current text, not just the change.
    searchField->onTextChange = [this]
    {
        if (delegate != nullptr)
            delegate->searchTextChanged (searchField->getText());
    };

    for (auto* list : { folderListBox.get(), presetListBox.get() })
    {
        addAndMakeVisible (*list);
        list->setColour (juce::ListBox::backgroundColourId, listBackground);
        list->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, accent);
    }

    folderModel->delegate = this;
    presetModel->delegate = this;
    folderListBox->setModel (folderModel.get());
    presetListBox->setModel (presetModel.get());

    // All four buttons draw with buttonLookAndFeel, which takes the outline from textColourOnId.
    // That colour is therefore each button's outline too, and DELETE and DONE change it below.
    for (auto* button : { saveButton.get(), saveAsButton.get(), deleteButton.get(), doneButton.get() })
    {
        addAndMakeVisible (*button);
        button->setLookAndFeel (&buttonLookAndFeel);
        button->setColour (juce::TextButton::buttonColourId, raised);
        button->setColour (juce::TextButton::textColourOnId, accent);
        button->setColour (juce::TextButton::buttonOnColourId, background);
    }

    deleteButton->setColour (juce::TextButton::textColourOnId, red);
    doneButton->setColour (juce::TextButton::textColourOnId, grey);

    saveButton->setButtonText ("SAVE");
    saveAsButton->setButtonText ("SAVE AS...");
    deleteButton->setButtonText ("DELETE");
    doneButton->setButtonText ("DONE");

    // SAVE uses the unreadable wording when the preset last passed to setCurrentPreset could not
    // be read.
    saveButton->onClick = [this] {
        showConfirmDialog (shownPresetUnreadable ? ConfirmDialog::overwriteUnreadableMode
                                                 : ConfirmDialog::overwriteMode);
    };
    saveAsButton->onClick = [this] { showSaveAsDialog(); };
    deleteButton->onClick = [this] { showConfirmDialog (ConfirmDialog::deleteMode); };
    doneButton->onClick = [this] { setVisible (false); };

    // SAVE and DELETE stay disabled until setCurrentPreset shows a user preset.
    saveButton->setEnabled (false);
    deleteButton->setEnabled (false);

    // Notices start hidden and pass clicks through. showNotice shows them, and each shown notice
    // takes the preset list's bottom row.
    for (auto* notice : { favouritesNotice.get(), unreadableNotice.get() })
    {
        notice->setColour (juce::Label::textColourId, red);
        notice->setJustificationType (juce::Justification::centred);
        notice->setInterceptsMouseClicks (false, false);
        addChildComponent (*notice);
    }

    // Both dialogs start hidden. resized gives each of them the whole panel.
    addChildComponent (*confirmDialog);
    addChildComponent (*saveAsDialog);
}

// buttonLookAndFeel is declared after the buttons, so it is destroyed before them. Clearing each
// button's look-and-feel here keeps them from holding it after it is gone.
PresetBrowser::~PresetBrowser()
{
    for (auto* button : { saveButton.get(), saveAsButton.get(), deleteButton.get(), doneButton.get() })
        button->setLookAndFeel (nullptr);

    // The lists must not call into their models while those are destroyed before them.
    folderListBox->setModel (nullptr);
    presetListBox->setModel (nullptr);
}

//==============================================================================
void PresetBrowser::setFolderItems (std::vector<PresetDirectory*> folders)
{
    // The pointers are widened to PresetObject*. rowSelected casts them back depending on which
    // model reports the row. Both lists are updated even though only the folder model changed.
    folderModel->setItems (std::vector<PresetObject*> (folders.begin(), folders.end()));
    folderListBox->updateContent();
    presetListBox->updateContent();
    presetListBox->repaint();
}

void PresetBrowser::setPresetItems (std::vector<Preset*> presets)
{
    presetModel->setItems (std::vector<PresetObject*> (presets.begin(), presets.end()));
    folderListBox->updateContent();
    presetListBox->updateContent();
    presetListBox->repaint();

    // The lists are given again after every save and delete, which change the shown pack's count.
    packInfoView->refreshCount();
}

void PresetBrowser::setCurrentPreset (Preset* preset)
{
    // Comparing first avoids selecting the row again when it is already the selected one.
    const auto row = presetModel->indexOf (preset);

    if (row != presetListBox->getLastRowSelected())
        presetListBox->selectRow (row);

    // Only a user preset enables SAVE and DELETE; every other kind disables them.
    const auto isUserPreset = preset->kind == PresetKind::userPreset;
    saveButton->setEnabled (isUserPreset);
    deleteButton->setEnabled (isUserPreset);
    shownPresetUnreadable = preset->unreadable;
    showNotice (*unreadableNotice, preset->unreadable);

    // A category is marked by giving its button an opaque white text-off colour, which
    // drawToggleButton draws as an outline. Fully transparent means no outline. Button text goes
    // through NameCase::toLowerCase before it is compared with the preset's category strings.
    for (auto* button : categoriesSelector->buttons)
    {
        const auto name = NameCase::toLowerCase (button->getButtonText());
        const auto marked =
            std::find (preset->categories.begin(), preset->categories.end(), name) != preset->categories.end();
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (marked ? 0xffffffff : 0x00000000));
        button->repaint();
    }

    // A preset without a directory leaves the pack panel showing the previous pack.
    if (preset->directory != nullptr)
        packInfoView->setPack (preset->directory);

    // For the default preset, the save-as fields keep whatever they last held.
    if (preset->kind != PresetKind::defaultPreset)
    {
        saveAsDialog->nameEditor->setText (preset->name, true);
        saveAsDialog->categoriesSelector->setSelectedCategories (preset->categories);
    }
}

// The category marks, pack panel and save-as fields are left as they were.
void PresetBrowser::showNoCurrentPreset()
{
    presetListBox->deselectAllRows();
    saveButton->setEnabled (false);
    deleteButton->setEnabled (false);
    shownPresetUnreadable = false;
    showNotice (*unreadableNotice, false);
}

void PresetBrowser::showSaveAsDialog() { saveAsDialog->setVisible (true); }

// Clearing pendingSaveAs means a later SAVE or DELETE confirmation never runs a save-as left from
// a dialog that was cancelled.
void PresetBrowser::showConfirmDialog (int mode)
{
    pendingSaveAs.reset();
    confirmDialog->setMode (mode);
    confirmDialog->setVisible (true);
}

//==============================================================================
void PresetBrowser::visibilityChanged()
{
    // Hiding the panel changes nothing here.
    if (! isVisible())
        return;

    // The list comes to the front first and the dialogs after it, so both dialogs stay above the
    // list and the save-as dialog ends on top. Passing true also asks each one for keyboard focus.
    presetListBox->toFront (true);
    confirmDialog->toFront (true);
    saveAsDialog->toFront (true);
}

void PresetBrowser::paint (juce::Graphics& g)
{
    const auto area = contentBounds.toFloat();
    g.setColour (panel);
    // The corner radius is 1.5% of the height; a 600-pixel panel gets 9-pixel corners.
    g.fillRoundedRectangle (area, 0.015f * area.getHeight());
}

void PresetBrowser::resized()
{
    // Both places are captured before any bounds or row heights change, and are restored only
    // after the new row height is set.
    ListPlace folderPlace (*folderListBox);
    ListPlace presetPlace (*presetListBox);

    contentBounds = getLocalBounds();
    const auto content = contentBounds.toFloat();
    const auto cx = content.getX();
    const auto cy = content.getY();
    const auto W = content.getWidth();
    const auto H = content.getHeight();

    // Worked numbers: for W 1000 and H 600, m is 18, h is 9 and P is 300. With packs shown, the
    // rest starts 300 pixels in and is 700 wide.
    const auto m = 0.03f * H;
    const auto h = 0.5f * m;
    const auto P = 0.3f * W;

    packInfoView->setBounds (static_cast<int> (cx + h), static_cast<int> (cy + h), static_cast<int> (P - m),
                             static_cast<int> (H - m));

    auto ax = cx, ay = cy, aw = W, ah = H;

    // Without packs, the pack panel still gets bounds, but it is not a child, and the lists take
    // the full width.
    if (hasPresetPacks)
    {
        ax = static_cast<float> (static_cast<int> (cx + P));
        aw = static_cast<float> (static_cast<int> (W - P));
    }

    // L is the height above the button row, and S is the search row. With H 600, L is 534 and S is
    // about 58.7. pw is 455 and fw is 700 − 455 − 18 = 227.
    const auto L = 0.89f * ah;
    const auto S = 0.11f * L;
    const auto pw = 0.65f * aw;
    const auto fw = aw - pw - m;

    // Each row of category buttons moves the folder list's bottom up by 11% of L. With 2 rows, F
    // is 0.67, so the folder list is 348 tall, and the selector starts at G·L = 416.5 below the
    // search row's top.
    const auto rows = static_cast<float> (categoriesSelector->layoutButtons (fw));
    const auto F = 0.89f - 0.11f * rows;
    const auto G = F + 0.11f;

    searchField->setBounds (static_cast<int> (h + ax), static_cast<int> (h + ay), static_cast<int> (aw - m),
                            static_cast<int> (S - h));
    folderListBox->setBounds (static_cast<int> (h + ax), static_cast<int> (S + ay + h), static_cast<int> (fw),
                              static_cast<int> (F * L - h));
    presetListBox->setBounds (static_cast<int> (aw + ax - pw + h), static_cast<int> (S + ay + h),
                              static_cast<int> (pw - m), static_cast<int> (L - S - h));
    categoriesSelector->setBounds (static_cast<int> (h + ax), static_cast<int> (G * L + ay + h), static_cast<int> (fw),
                                   static_cast<int> ((1.0f - G) * L - h));

    // jlimit keeps the font height above zero for a collapsed panel. The font is applied only when
    // it differs from the current one.
    const auto searchFont = font.withHeight (juce::jlimit (0.1f, 10000.0f, 0.75f * S));

    if (searchField->getFont() != searchFont)
        searchField->applyFontToAllText (searchFont);

    // One row height serves both lists and the notices; it is never less than 1 pixel. With L 534
    // it is 53.
    const auto rowHeight = std::max (1, static_cast<int> (0.1f * L));

    // Each notice shown takes a row at the bottom of the preset list, before the list finds its
    // rows again.
    for (auto* notice : { favouritesNotice.get(), unreadableNotice.get() })
    {
        // With both notices shown, the favourites notice takes the bottom row. The unreadable
        // notice then takes the row above it, because the second pass cuts from the list that was
        // already shortened.
        if (! notice->isVisible())
            continue;

        auto listArea = presetListBox->getBounds();
        notice->setBounds (listArea.removeFromBottom (rowHeight));
        notice->setFont (font.withHeight (0.5f * static_cast<float> (rowHeight)));
        presetListBox->setBounds (listArea);
    }

    folderListBox->setRowHeight (rowHeight);
    presetListBox->setRowHeight (rowHeight);
    folderPlace.restore();
    presetPlace.restore();

    // Each button gets a quarter of the width, using integer division. With 700, the buttons start
    // at 0, 175, 350 and 525, each 175 − g − 4.5 wide.
    const auto g = getScaledMargin();
    const auto areaWidth = static_cast<int> (aw);
    juce::TextButton* buttons[] { saveButton.get(), saveAsButton.get(), deleteButton.get(), doneButton.get() };

    for (int i = 0; i < 4; ++i)
    {
        buttons[i]->setBounds (
            static_cast<int> (static_cast<float> ((i * areaWidth) / 4) + ax + h), static_cast<int> (L + ay + h),
            static_cast<int> (static_cast<float> (areaWidth / 4) - g - 0.25f * m), static_cast<int> (ah - L - m));
    }

    confirmDialog->setBounds (contentBounds);
    saveAsDialog->setBounds (contentBounds);
}

void PresetBrowser::showFavouritesUnsaved (bool unsaved) { showNotice (*favouritesNotice, unsaved); }

void PresetBrowser::showNotice (juce::Label& notice, bool shown)
{
    // The layout runs again only when the visibility really changes.
    if (notice.isVisible() == shown)
        return;

    notice.setVisible (shown);
    resized();
}

//==============================================================================
void PresetBrowser::rowSelected (BrowserListBoxModel* model, PresetObject* item, int)
{
    // A folder click clears the preset selection before the delegate is told. A click in any other
    // model is ignored.
    if (model == folderModel.get())
    {
        presetListBox->deselectAllRows();

        if (delegate != nullptr)
            delegate->folderSelected (static_cast<PresetDirectory*> (item));
    }
    else if (model == presetModel.get())
    {
        if (delegate != nullptr)
            delegate->presetSelected (static_cast<Preset*> (item));
    }
}

// Which preset changed is not passed on; the delegate only learns that some favourite mark
// changed.
void PresetBrowser::favouriteChanged (Preset*)
{
    if (delegate != nullptr)
        delegate->favouritesChanged();
}

// The browser names no preset. Deleting clears the preset selection first, and the delegate works
// on its current preset.
void PresetBrowser::confirmed (int mode)
{
    if (mode == ConfirmDialog::deleteMode)
    {
        presetListBox->deselectAllRows();

        if (delegate != nullptr)
            delegate->deletePreset();
    }
    else if ((mode == ConfirmDialog::overwriteMode || mode == ConfirmDialog::overwriteUnreadableMode) &&
             delegate != nullptr)
    {
        // The waiting save-as is moved out and cleared before the delegate call. A dialog answer
        // therefore uses it only once.
        if (pendingSaveAs.has_value())
        {
            const auto pending = std::move (*pendingSaveAs);
            pendingSaveAs.reset();
            delegate->savePresetAs (pending.name, pending.categories);
        }
        else
        {
            delegate->overwritePreset();
        }
    }

    // After any answer, the preset list comes back to the front and takes keyboard focus.
    presetListBox->toFront (true);
}

void PresetBrowser::saveAsConfirmed (juce::String name, std::vector<juce::String> selected)
{
    if (delegate == nullptr)
        return;

    // Saving under a user preset's name replaces its file: ask first, as "SAVE" does.
    if (const auto* stored = findUserPreset (name))
    {
        // The mode and pendingSaveAs are set directly, not through showConfirmDialog, because that
        // would clear the save-as that has to wait for the answer.
        confirmDialog->setMode (overwriteModeFor (*stored));
        pendingSaveAs = PendingSaveAs { name, std::move (selected) };
        confirmDialog->setVisible (true);
        return;
    }

    delegate->savePresetAs (name, std::move (selected));
}

void PresetBrowser::categoriesChanged (std::vector<juce::String> selected)
{
    if (delegate != nullptr)
        delegate->categoryFilterChanged (std::move (selected));
}

int PresetBrowser::overwriteModeFor (const Preset& preset)
{
    return preset.unreadable ? ConfirmDialog::overwriteUnreadableMode : ConfirmDialog::overwriteMode;
}

// Only the first folder whose type is userFolder is searched. The match rule itself is the
// delegate's. With no user folder in the list, the result is null. delegate is dereferenced
// unchecked; saveAsConfirmed, the one caller, returns before this when it is null.
const Preset* PresetBrowser::findUserPreset (const juce::String& typedName) const
{
    for (auto* item : folderModel->items)
    {
        auto* folder = static_cast<PresetDirectory*> (item);

        if (folder->packInfo.folderType == PresetFolderType::userFolder)
            return delegate->findPresetToSaveOver (typedName, folder->presets);
    }

    return nullptr;
}
