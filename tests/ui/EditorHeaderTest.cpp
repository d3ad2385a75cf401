#include "plugin/ProcessorTestSupport.h"
#include "plugin/SettingsFile.h"
#include "support/PresetLists.h"
#include "support/TemporaryHome.h"
#include "ui/framework/AlertOverlay.h"
#include "ui/framework/ControlEditorOverlay.h"
#include "ui/framework/Editor.h"
#include "ui/framework/UIMetrics.h"
#include "ui/product/ConfirmDialog.h"
#include "ui/product/OverlaysManager.h"
#include "ui/product/PluginHeader.h"
#include "ui/support/EditorTestSupport.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** An editor on an instrument whose preset manager works in a temporary home folder. */
class EditorHeaderFixture : public uitest::EditorTest
{
protected:
    EditorHeaderFixture()
        : editor (makeEditor())
    {
    }

    PresetManager& manager() { return *processor.presetManager; }

    std::vector<juce::String> listedNames() const
    {
        std::vector<juce::String> names;

        for (auto* preset : editor->header->presetList)
            names.push_back (preset->name);

        return names;
    }

    bool listed (const juce::String& name) const
    {
        const auto names = listedNames();
        return std::find (names.begin(), names.end(), name) != names.end();
    }

    Preset* findPreset (const juce::String& name)
    {
        for (auto* preset : PresetLists::all (manager()))
            if (preset->name == name)
                return preset;

        return nullptr;
    }

    std::unique_ptr<Editor> editor;
};
} // namespace

TEST_F (EditorHeaderFixture, TheEditorIsTheHeadersDelegateAndShowsTheCurrentPreset)
{
    EXPECT_EQ (editor->header->delegate, editor.get());
    EXPECT_EQ (editor->header->presetManager, &manager());
    EXPECT_EQ (editor->presetManager, &manager());
    EXPECT_EQ (editor->header->getParentComponent(), editor.get());
    EXPECT_EQ (editor->header->presetList.size(), manager().getFilteredPresets().size());

    // Overlays lie above the pages, hidden, in this order.
    auto* browser = editor->header->presetBrowser;
    auto* alert = editor->header->overlaysManager->alertOverlay.get();
    auto* about = editor->header->overlaysManager->aboutOverlay.get();
    EXPECT_LT (editor->getIndexOfChildComponent (editor->controlEditorOverlay.get()),
               editor->getIndexOfChildComponent (browser));
    EXPECT_LT (editor->getIndexOfChildComponent (browser), editor->getIndexOfChildComponent (alert));
    EXPECT_LT (editor->getIndexOfChildComponent (alert), editor->getIndexOfChildComponent (about));

    for (auto* overlay : { static_cast<juce::Component*> (browser), static_cast<juce::Component*> (alert),
                           static_cast<juce::Component*> (about) })
        EXPECT_FALSE (overlay->isVisible());
}

TEST_F (EditorHeaderFixture, SavingOverwritingAndDeletingAUserPresetKeepTheListsCurrent)
{
    editor->savePresetAs ("My Bass", { "bass" });

    const auto file = home.getPresetFolder().getChildFile ("My Bass.orprs");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (listed ("MY BASS"));
    ASSERT_NE (manager().selectedPreset, nullptr);
    EXPECT_EQ (manager().selectedPreset->name, "MY BASS");
    EXPECT_EQ (manager().currentPreset, manager().selectedPreset);

    // Overwriting keeps the name and the categories, in the same file.
    setPlainValue (processor.valueTreeState, "Glide", 250.0f);
    editor->overwritePreset (manager().selectedPreset);
    EXPECT_TRUE (file.loadFileAsString().contains ("bass"));
    EXPECT_EQ (home.getPresetFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_TRUE (listed ("MY BASS"));

    // A name that cannot be a file name saves nothing and leaves the list alone.
    const auto before = listedNames();
    editor->savePresetAs ("../escape", {});
    EXPECT_EQ (listedNames(), before);

    editor->deletePreset (findPreset ("MY BASS"));
    EXPECT_FALSE (file.exists());
    EXPECT_FALSE (listed ("MY BASS"));

    // Deleting what is not a user preset does nothing.
    const auto count = editor->header->presetList.size();
    editor->deletePreset (nullptr);
    EXPECT_EQ (editor->header->presetList.size(), count);
}

// The current user preset deleted (the browser's DELETE): the sound stays, under that name
// marked modified, in the header, in the state a host saves and after that state is restored.
TEST_F (EditorHeaderFixture, DeletingTheCurrentPresetKeepsItsNameMarkedModifiedThroughARestart)
{
    editor->savePresetAs ("My Bass", {});
    editor->header->deletePreset();
    EXPECT_EQ (editor->header->presetNameButton->getButtonText(), "*MY BASS");
    editor->timerCallback();
    EXPECT_EQ (editor->header->presetNameButton->getButtonText(), "*MY BASS");

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto state = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("PresetName"), "MY BASS");
    EXPECT_TRUE (state->getBoolAttribute ("HasPresetBeenModified"));

    editor.reset();
    RecordingInstrument restarted;
    restarted.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    Editor reopened (restarted, new uitest::TestDesign (uitest::TestDesign::Options {}), new uitest::TestBuilder());
    EXPECT_EQ (reopened.header->presetNameButton->getButtonText(), "*MY BASS");
    reopened.timerCallback();
    EXPECT_EQ (reopened.header->presetNameButton->getButtonText(), "*MY BASS");

    // No preset is current, so the browser's pack panel has no pack to show, nor its web link; nor
    // after choosing FAVOURITES, which selects no preset either.
    auto& browser = *reopened.header->presetBrowser;
    browser.setVisible (true);
    EXPECT_FALSE (browser.packInfoView->webLinkButton->isVisible());
    const auto folders = restarted.presetManager->getDirectories();
    const auto favourites = std::find_if (folders.begin(), folders.end(),
                                          [] (const PresetDirectory* folder) {
                                              return folder->packInfo.folderType == PresetFolderType::favouritesFolder;
                                          });
    ASSERT_NE (favourites, folders.end());
    reopened.header->folderSelected (*favourites);
    EXPECT_FALSE (browser.packInfoView->webLinkButton->isVisible());

    juce::MemoryBlock savedAgain;
    restarted.getStateInformation (savedAgain);
    EXPECT_EQ (savedAgain, saved);
}

TEST_F (EditorHeaderFixture, ThePackPanelsCountFollowsEverySaveAndDelete)
{
    const auto& count = *editor->header->presetBrowser->packInfoView->countLabel;

    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* shown;
    };

    const Step steps[] {
        { "a first save", [&] { editor->savePresetAs ("One", {}); }, "1 preset" },
        { "a second save", [&] { editor->savePresetAs ("Two", {}); }, "2 presets" },
        { "an overwrite", [&] { editor->overwritePreset (findPreset ("TWO")); }, "2 presets" },
        { "the current preset deleted", [&] { editor->deletePreset (findPreset ("TWO")); }, "1 preset" },
        { "the last one deleted", [&] { editor->deletePreset (findPreset ("ONE")); }, "" },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.act();
        EXPECT_EQ (count.getText(), step.shown);
    }
}

TEST_F (EditorHeaderFixture, AFailedSaveIsReportedAndChangesNothing)
{
    auto* alert = editor->header->overlaysManager->alertOverlay.get();
    editor->savePresetAs ("Kept", {});
    ASSERT_TRUE (listed ("KEPT"));
    EXPECT_FALSE (alert->isVisible());

    // A file where the preset folder should be: nothing can be written.
    const auto folder = home.getPresetFolder();
    ASSERT_TRUE (folder.deleteRecursively());
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));
    const auto before = listedNames();
    auto* current = manager().currentPreset;

    editor->savePresetAs (" Lost Lead ", { "lead" });

    EXPECT_TRUE (alert->isVisible());
    EXPECT_EQ (alert->messageLabel.getText(), "COULD NOT SAVE THE PRESET \"LOST LEAD\"");
    EXPECT_EQ (listedNames(), before);
    EXPECT_EQ (manager().currentPreset, current);
    EXPECT_EQ (folder.loadFileAsString(), "not a folder");

    // Any click dismisses the message.
    alert->mouseDown (uitest::makePress (*alert, { 1.0f, 1.0f }, false));
    EXPECT_FALSE (alert->isVisible());
}

namespace
{
/** Makes a folder read-only for its lifetime as the system would: no write permission and, for
    root, which permissions do not stop, the immutable attribute where the file system has one.
*/
class ScopedReadOnlyFolder
{
public:
    explicit ScopedReadOnlyFolder (const juce::File& folderToProtect)
        : folder (folderToProtect)
    {
        ::chmod (path(), 0555);
        setImmutable (true);
    }

    ~ScopedReadOnlyFolder()
    {
        setImmutable (false);
        ::chmod (path(), 0755);
    }

    /** False when the folder still takes new entries (root on a file system without the attribute). */
    bool isReadOnly() const
    {
        const auto probe = folder.getChildFile ("probe");

        if (! probe.create().wasOk())
            return true;

        probe.deleteFile();
        return false;
    }

private:
    const char* path() const { return folder.getFullPathName().toRawUTF8(); }

    void setImmutable (bool immutable)
    {
        const auto descriptor = ::open (path(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;

        if (descriptor >= 0 && ::ioctl (descriptor, FS_IOC_GETFLAGS, &flags) == 0)
        {
            flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl (descriptor, FS_IOC_SETFLAGS, &flags);
        }

        if (descriptor >= 0)
            ::close (descriptor);
    }

    const juce::File folder;
};
} // namespace

// DELETE that removes no file says so, as a failed save does; it closed the dialog without a word.
// A preset another instance deleted first also leaves this one's list, where it stayed, naming a
// file that was gone; one in a read-only folder stays listed and current.
TEST_F (EditorHeaderFixture, AFailedDeleteIsReportedAndAPresetDeletedElsewhereLeavesTheList)
{
    auto* alert = editor->header->overlaysManager->alertOverlay.get();
    editor->savePresetAs ("Gone", {});
    editor->savePresetAs ("Kept", {});
    ASSERT_TRUE (listed ("GONE") && listed ("KEPT"));

    {
        RecordingInstrument other;
        Preset* gone = nullptr;

        for (auto* preset : PresetLists::all (*other.presetManager))
            if (preset->name == "GONE")
                gone = preset;

        ASSERT_TRUE (other.presetManager->deletePreset (gone));
    }

    editor->deletePreset (findPreset ("GONE"));
    EXPECT_TRUE (alert->isVisible());
    EXPECT_EQ (alert->messageLabel.getText().toStdString(), "COULD NOT DELETE THE PRESET \"GONE\"");
    EXPECT_FALSE (listed ("GONE"));
    EXPECT_TRUE (listed ("KEPT"));
    alert->mouseDown (uitest::makePress (*alert, { 1.0f, 1.0f }, false));
    ASSERT_FALSE (alert->isVisible());

    const auto file = home.getPresetFolder().getChildFile ("Kept.orprs");
    ASSERT_TRUE (file.existsAsFile());
    const ScopedReadOnlyFolder readOnly (home.getPresetFolder());

    if (! readOnly.isReadOnly())
        GTEST_SKIP() << "the folder could not be made read-only for this account";

    editor->header->deletePreset();
    EXPECT_TRUE (alert->isVisible());
    EXPECT_EQ (alert->messageLabel.getText().toStdString(), "COULD NOT DELETE THE PRESET \"KEPT\"");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (listed ("KEPT"));
    ASSERT_NE (manager().currentPreset, nullptr);
    EXPECT_EQ (manager().currentPreset->name, "KEPT");
    editor->timerCallback();
    EXPECT_EQ (editor->header->presetNameButton->getButtonText().toStdString(), "KEPT");
}

TEST_F (EditorHeaderFixture, FolderCategoryAndSearchFiltersReachTheManagerAndTheList)
{
    editor->savePresetAs ("Deep Bass", { "bass" });
    editor->savePresetAs ("Soft Pad", { "pad" });

    editor->folderSelected (PresetLists::userFolder (manager()));
    EXPECT_EQ (manager().folderFilter, PresetLists::userFolder (manager()));
    EXPECT_EQ (listedNames(), (std::vector<juce::String> { "DEEP BASS", "SOFT PAD" }));

    editor->searchTextChanged ("pad");
    EXPECT_EQ (manager().searchText, "pad");
    EXPECT_EQ (listedNames(), (std::vector<juce::String> { "SOFT PAD" }));

    editor->searchTextChanged ("");
    editor->categoryFilterChanged ({ "bass" });
    EXPECT_EQ (manager().categoryFilter, (std::vector<juce::String> { "bass" }));
    EXPECT_EQ (listedNames(), (std::vector<juce::String> { "DEEP BASS" }));

    editor->categoryFilterChanged ({});
    editor->folderSelected (nullptr);
    EXPECT_EQ (manager().folderFilter, nullptr);
    EXPECT_TRUE (listed ("DEEP BASS") && listed ("SOFT PAD"));
}

// A host restores a state saved under a preset name this instance does not list (a user preset
// of another machine): the header shows that name beside the restored values, not the name of
// the preset that was current before.
TEST_F (EditorHeaderFixture, ARestoredStateShowsItsOwnPresetName)
{
    editor->savePresetAs ("Keeper", {});

    for (const auto* name : { "KEEPER", "Song Lead", "DEFAULT" })
    {
        SCOPED_TRACE (name);
        auto state = processor.valueTreeState.copyState();
        state.setProperty ("PresetName", name, nullptr);
        state.setProperty ("HasPresetBeenModified", false, nullptr);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*state.createXml(), block);
        processor.setStateInformation (block.getData(), (int) block.getSize());

        editor->timerCallback();
        EXPECT_EQ (editor->header->presetNameButton->getButtonText(), juce::String (name));
    }
}

// A host restores a state naming a preset while another is selected: the editor shows it as
// loading it from the browser does. The browser kept the other preset highlighted with its notice
// and its question, so a restored preset whose file could not be read was marked in the header
// only, and SAVE asked the plain "overwrite this preset?" before writing over that file.
TEST_F (EditorHeaderFixture, ARestoredStateShowsItsPresetInTheBrowserAsLoadingItDoes)
{
    const auto folder = home.getPresetFolder();
    const juce::String damaged { "<?xml version=\"1.0\"?><plist><dict><key>Volume</key><real>-3</real>" };
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Broken.orprs").replaceWithText (damaged));
    editor->savePresetAs ("Fine", {});
    editor->savePresetAs ("Damaged Later", {});
    editor->savePresetAs ("Other", {});
    ASSERT_TRUE (folder.getChildFile ("Damaged Later.orprs").replaceWithText (damaged));

    auto& browser = *editor->header->presetBrowser;
    auto& dialog = *browser.confirmDialog;
    browser.setVisible (true);

    struct Case
    {
        const char* stateName;
        /** The header's text; the browser highlights the preset of the state's name, if listed. */
        const char* header;
        bool listed;
        bool unreadable;
    };
    constexpr std::array cases {
        Case { "BROKEN", "BROKEN (UNREADABLE)", true, true },
        Case { "DAMAGED LATER", "DAMAGED LATER (UNREADABLE)", true, true },
        Case { "FINE", "FINE", true, false },
        Case { "SONG LEAD", "SONG LEAD", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stateName);
        editor->presetSelected (findPreset ("OTHER"));
        ASSERT_EQ (manager().currentPreset, findPreset ("OTHER"));
        ASSERT_EQ (browser.presetListBox->getLastRowSelected(), browser.presetModel->indexOf (findPreset ("OTHER")));
        editor->timerCallback();

        auto state = processor.valueTreeState.copyState();
        state.setProperty ("PresetName", c.stateName, nullptr);
        state.setProperty ("HasPresetBeenModified", false, nullptr);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*state.createXml(), block);
        processor.setStateInformation (block.getData(), (int) block.getSize());
        editor->timerCallback();

        EXPECT_EQ (editor->header->presetNameButton->getButtonText(), c.header);
        EXPECT_EQ (browser.presetListBox->getLastRowSelected(),
                   c.listed ? browser.presetModel->indexOf (findPreset (c.stateName)) : -1);
        EXPECT_EQ (browser.unreadableNotice->isVisible(), c.unreadable);
        EXPECT_EQ (browser.saveButton->isEnabled(), c.listed);

        if (! c.listed)
            continue;

        browser.saveButton->onClick();
        ASSERT_TRUE (dialog.isVisible());
        EXPECT_EQ (dialog.confirmButton->getButtonText(), c.unreadable ? "REPLACE" : "SAVE");
        dialog.cancelButton->onClick();
    }

    EXPECT_EQ (folder.getChildFile ("Broken.orprs").loadFileAsString(), damaged);
    EXPECT_EQ (folder.getChildFile ("Damaged Later.orprs").loadFileAsString(), damaged);
}

TEST_F (EditorHeaderFixture, FavouritesAreStoredAndReadBackWhenTheBrowserCloses)
{
    editor->savePresetAs ("Keeper", {});
    auto* keeper = findPreset ("KEEPER");
    ASSERT_NE (keeper, nullptr);

    keeper->setFavourite (true);
    editor->favouritesChanged();
    EXPECT_TRUE (processor.settings->getValue (buildFavouritesKey()).contains ("KEEPER"));

    // Marks set elsewhere (another instance writing the settings file) come back on closing.
    keeper->setFavourite (false);
    editor->presetBrowserHidden();
    EXPECT_TRUE (findPreset ("KEEPER")->favourite);
}

TEST_F (EditorHeaderFixture, RandomizeUndoAndRedoActOnTheProcessor)
{
    auto& undo = processor.undoManager;
    undo.clearUndoHistory();
    editor->undoRequested(); // nothing to undo: nothing happens
    editor->redoRequested();

    const auto before = plainValues (processor.valueTreeState, processor);
    editor->randomizeRequested();
    const auto randomised = plainValues (processor.valueTreeState, processor);
    EXPECT_NE (randomised, before);
    EXPECT_TRUE (undo.canUndo());

    editor->timerCallback();
    EXPECT_TRUE (editor->header->undoButton->isEnabled());
    EXPECT_FALSE (editor->header->redoButton->isEnabled());

    editor->undoRequested();
    EXPECT_EQ (plainValues (processor.valueTreeState, processor), before);
    editor->timerCallback();
    EXPECT_TRUE (editor->header->redoButton->isEnabled());

    editor->redoRequested();
    EXPECT_EQ (plainValues (processor.valueTreeState, processor), randomised);
}

TEST_F (EditorHeaderFixture, ARandomiseUndoesAndRedoesAsOneStepWhileTheStateCopiesItsValues)
{
    auto& state = processor.valueTreeState;
    auto& undo = processor.undoManager;

    // A pulse width that float rounding moves by a step each time the range takes it again: undone
    // to it, the parameter holds a value that differs from the tree's, which the state's timer
    // would record as a new step.
    auto* width = state.getParameter ("Osc1PulseWidth");
    const auto settled = [width] (float plain)
    { return width->convertFrom0to1 (width->convertTo0to1 (width->convertFrom0to1 (width->convertTo0to1 (plain)))); };
    float normalised = -1.0f;

    for (int k = 0; k <= 1000 && normalised < 0.0f; ++k)
    {
        const auto n = static_cast<float> (k) / 1000.0f;
        const auto held = width->convertFrom0to1 (width->convertTo0to1 (width->convertFrom0to1 (n)));

        if (settled (held) != held)
            normalised = n;
    }

    ASSERT_GE (normalised, 0.0f) << "no pulse width moves when set again";
    width->setValueNotifyingHost (normalised);
    state.copyState();
    undo.clearUndoHistory();

    const auto near = [] (const std::map<juce::String, float>& a, const std::map<juce::String, float>& b)
    {
        for (const auto& [id, value] : a)
            if (std::abs (value - b.at (id)) > 1.0e-5f * std::max (1.0f, std::abs (value)))
                return testing::AssertionFailure() << id << ": " << value << " and " << b.at (id);

        return testing::AssertionSuccess();
    };

    const auto before = plainValues (state, processor);
    editor->randomizeRequested();
    const auto randomised = plainValues (state, processor);
    ASSERT_FALSE (near (before, randomised));

    // Back and forth twice, with the state copying its values into its tree after each step as
    // its timer does.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        editor->undoRequested();
        state.copyState();
        EXPECT_TRUE (near (plainValues (state, processor), before));
        EXPECT_FALSE (undo.canUndo());
        EXPECT_TRUE (undo.canRedo());

        editor->redoRequested();
        state.copyState();
        EXPECT_TRUE (near (plainValues (state, processor), randomised));
        EXPECT_TRUE (undo.canUndo());
        EXPECT_FALSE (undo.canRedo());
    }
}

TEST_F (EditorHeaderFixture, TheTimerRefreshesFlaggedListsAndCopiesTheHeaderTexts)
{
    processor.helpAddress = "https://quorin.example/help";
    manager().presetListChanged = true;
    editor->header->presetList.clear();

    editor->timerCallback();
    EXPECT_FALSE (manager().presetListChanged);
    EXPECT_EQ (editor->header->presetList.size(), manager().getFilteredPresets().size());
    EXPECT_EQ (editor->header->helpAddress, "https://quorin.example/help");
    EXPECT_EQ (editor->header->latestVersion, "");
}
