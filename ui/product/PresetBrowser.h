#pragma once

#include "ui/framework/Overlay.h"
#include "ui/product/BrowserListBoxModel.h"
#include "ui/product/CategoriesSelector.h"
#include "ui/product/ConfirmDialog.h"
#include "ui/product/PresetBrowserDelegate.h"
#include "ui/product/PresetButtonLookAndFeel.h"
#include "ui/product/PresetPackInfoView.h"
#include "ui/product/SaveAsDialog.h"

#include <memory>
#include <optional>
#include <vector>

/** The panel in which the user picks presets: search field, folder list with the category filter
    under it, preset list, pack panel and the SAVE, SAVE AS..., DELETE and DONE buttons. It never
    touches a preset itself: every action goes to `delegate`; what it shows comes in through
    `setFolderItems`, `setPresetItems` and `setCurrentPreset`.
*/
class PresetBrowser : public Overlay,
                      public BrowserListBoxModelDelegate,
                      public ConfirmDialogDelegate,
                      public SaveAsDialogDelegate,
                      public CategoriesSelectorDelegate
{
public:
    PresetBrowser (std::vector<juce::String> categoryNames, bool showPresetPacks);
    ~PresetBrowser() override;

    void setFolderItems (std::vector<PresetDirectory*> folders);
    void setPresetItems (std::vector<Preset*> presets);
    /** Selects the preset's row (which reports it like a click when the row changes) and shows
        its buttons, category marks, pack and save-as defaults, and whether its file could not be
        read. Never null.
    */
    void setCurrentPreset (Preset* preset);
    /** After the current preset went away (deleted): no row selected, SAVE and DELETE disabled. */
    void showNoCurrentPreset();
    void showSaveAsDialog();
    /** Shows or hides, under the preset list, that favourite marks could not be saved yet. */
    void showFavouritesUnsaved (bool unsaved);

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void rowSelected (BrowserListBoxModel* model, PresetObject* item, int row) override;
    void favouriteChanged (Preset* preset) override;
    void confirmed (int mode) override;
    void saveAsConfirmed (juce::String name, std::vector<juce::String> selected) override;
    void categoriesChanged (std::vector<juce::String> selected) override;

    std::unique_ptr<CategoriesSelector> categoriesSelector;
    PresetBrowserDelegate* delegate = nullptr;
    bool hasPresetPacks = false;
    std::vector<juce::String> categories;
    std::unique_ptr<PresetPackInfoView> packInfoView;
    std::unique_ptr<juce::ListBox> folderListBox;
    std::unique_ptr<juce::ListBox> presetListBox;
    std::unique_ptr<BrowserListBoxModel> folderModel;
    std::unique_ptr<BrowserListBoxModel> presetModel;
    std::unique_ptr<juce::TextEditor> searchField;
    std::unique_ptr<juce::TextButton> saveButton;
    std::unique_ptr<juce::TextButton> saveAsButton;
    std::unique_ptr<juce::TextButton> deleteButton;
    std::unique_ptr<juce::TextButton> doneButton;
    /** Says that favourite marks could not be saved; hidden while they are. */
    std::unique_ptr<juce::Label> favouritesNotice;
    /** Says that the shown preset's file could not be read; hidden for every other preset. */
    std::unique_ptr<juce::Label> unreadableNotice;
    PresetButtonLookAndFeel buttonLookAndFeel;
    std::unique_ptr<ConfirmDialog> confirmDialog;
    std::unique_ptr<SaveAsDialog> saveAsDialog;

private:
    struct PendingSaveAs
    {
        juce::String name;
        std::vector<juce::String> categories;
    };

    /** The user preset stored under the name that `typedName` becomes, or null. */
    const Preset* findUserPreset (const juce::String& typedName) const;
    void showConfirmDialog (int mode);
    /** The question before writing over `preset`'s file: a file that could not be read asks so. */
    static int overwriteModeFor (const Preset& preset);
    /** Shows or hides a notice under the preset list, which gives it the list's last row. */
    void showNotice (juce::Label& notice, bool shown);

    /** A save-as whose name is taken by a user preset, waiting for the overwrite question. */
    std::optional<PendingSaveAs> pendingSaveAs;
    /** Whether the preset last shown by `setCurrentPreset` could not be read; SAVE asks then. */
    bool shownPresetUnreadable = false;
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
