// The preset browser driven by clicks against the product's processor on a temporary home folder:
// saving, finding, marking, reloading, overwriting and deleting user presets, and typed names
// that are not plain.
#include "PresetBrowserTestSupport.h"
#include "support/NamesThatUpperCaseAlike.h"
#include "support/PresetLists.h"
#include "support/SystemCallFaults.h"
#include "ui/product/BrowserListBoxItem.h"

#include <gtest/gtest.h>

#include <limits>

using PresetBrowserTestSupport::click;
using PresetBrowserTestSupport::HeaderWorld;
using PresetBrowserTestSupport::type;

namespace
{
/** Every file below the folder (relative path), for showing where writes went. */
juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray files;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        files.add (file.getRelativePathFrom (folder));

    files.sort (false);
    return files;
}

/** The "Volume" value a preset file holds (NaN when it holds none). */
float volumeIn (const juce::File& file)
{
    const auto xml = juce::parseXML (file);

    if (xml != nullptr)
        if (auto* dict = xml->getChildByName ("dict"))
            for (auto* key : dict->getChildWithTagNameIterator ("key"))
                if (key->getAllSubText() == "Volume" && key->getNextElement() != nullptr)
                    return key->getNextElement()->getAllSubText().getFloatValue();

    return std::numeric_limits<float>::quiet_NaN();
}

class PresetBrowserEndToEndTest : public ::testing::Test
{
protected:
    PresetBrowser& browser() { return *world.browser; }

    /** SAVE AS... with a typed name and categories, as the user does it. */
    void saveAs (const juce::String& typed, std::vector<juce::String> categories = {})
    {
        click (*browser().saveAsButton);
        ASSERT_TRUE (browser().saveAsDialog->isVisible());
        type (*browser().saveAsDialog->nameEditor, typed);
        browser().saveAsDialog->categoriesSelector->setSelectedCategories (std::move (categories));
        click (*browser().saveAsDialog->saveButton);
    }

    void confirm()
    {
        ASSERT_TRUE (browser().confirmDialog->isVisible());
        click (*browser().confirmDialog->confirmButton);
    }

    void setVolume (float decibels)
    {
        auto* parameter = world.processor->valueTreeState.getParameter ("Volume");
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (decibels));
    }

    juce::File presetFile (const juce::String& fileName) const
    {
        return world.home.getPresetFolder().getChildFile (fileName + ".orprs");
    }

    BrowserListBoxItem* rowOf (Preset* preset)
    {
        const auto row = browser().presetModel->indexOf (preset);
        rows.emplace_back (browser().presetModel->refreshComponentForRow (row, false, nullptr));
        return static_cast<BrowserListBoxItem*> (rows.back().get());
    }

    HeaderWorld world;
    std::vector<std::unique_ptr<juce::Component>> rows;
};
} // namespace

TEST_F (PresetBrowserEndToEndTest, SaveFindMarkReloadOverwriteAndDelete)
{
    auto& manager = *world.manager;
    auto& header = *world.header;
    browser().setVisible (true);

    // Save from the browser.
    setVolume (-20.0f);
    saveAs ("  Night Lead ", { "lead" });
    const auto file = presetFile ("Night Lead");
    ASSERT_TRUE (file.existsAsFile());
    auto* saved = manager.currentPreset;
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->name, "NIGHT LEAD");
    EXPECT_EQ (saved->kind, PresetKind::userPreset);
    EXPECT_EQ (saved->categories, std::vector<juce::String> { "lead" });
    EXPECT_EQ (browser().presetListBox->getLastRowSelected(), browser().presetModel->indexOf (saved));
    EXPECT_TRUE (browser().saveButton->isEnabled());
    header.updateFromTimer();
    EXPECT_EQ (header.presetNameButton->getButtonText(), "NIGHT LEAD");

    // Find it by search and by category.
    type (*browser().searchField, "night l");
    EXPECT_TRUE (world.listedNames().contains ("NIGHT LEAD"));
    type (*browser().searchField, "");
    click (*browser().categoriesSelector->buttons[5]); // LEAD
    EXPECT_TRUE (world.listedNames().contains ("NIGHT LEAD"));
    click (*browser().categoriesSelector->buttons[1]); // BASS as well: either category
    EXPECT_TRUE (world.listedNames().contains ("NIGHT LEAD"));
    click (*browser().categoriesSelector->buttons[5]);
    EXPECT_FALSE (world.listedNames().contains ("NIGHT LEAD"));
    click (*browser().categoriesSelector->buttons[1]);

    // Mark it, and see the mark in a new instance.
    click (*rowOf (manager.currentPreset)->button);
    EXPECT_TRUE (manager.currentPreset->favourite);
    {
        OrlanProcessor second;
        second.presetManager->updateOnMessageThread();
        Preset* reloaded = nullptr;

        for (auto* preset : PresetLists::all (*second.presetManager))
            if (preset->name == "NIGHT LEAD")
                reloaded = preset;

        ASSERT_NE (reloaded, nullptr);
        EXPECT_TRUE (reloaded->favourite);
    }

    // Overwrite it: its own file takes the new value.
    setVolume (-7.0f);
    EXPECT_TRUE (manager.presetModified);
    click (*browser().saveButton);
    confirm();
    EXPECT_NEAR (volumeIn (file), -7.0f, 0.01f);
    EXPECT_FALSE (manager.presetModified);
    EXPECT_EQ (filesBelow (world.home.getPresetFolder()), juce::StringArray { "Night Lead.orprs" });

    // Delete it: no file, no current preset, nothing left to save or delete under its name; the
    // sound keeps that name, marked modified.
    click (*browser().deleteButton);
    confirm();
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (manager.currentPreset, nullptr);
    EXPECT_FALSE (browser().saveButton->isEnabled());
    EXPECT_FALSE (browser().deleteButton->isEnabled());
    EXPECT_EQ (header.presetNameButton->getButtonText(), "*NIGHT LEAD");
    header.updateFromTimer();
    EXPECT_EQ (header.presetNameButton->getButtonText(), "*NIGHT LEAD");

    // An overwrite request without a current user preset asks for a name instead of writing.
    world.delegate->log.clear();
    header.overwritePreset();
    EXPECT_TRUE (browser().saveAsDialog->isVisible());
    EXPECT_TRUE (world.delegate->log.isEmpty());
    EXPECT_TRUE (filesBelow (world.home.getPresetFolder()).isEmpty());
}

TEST_F (PresetBrowserEndToEndTest, TypedNamesAndNamesOnDisk)
{
    auto& manager = *world.manager;
    const auto presetFolder = world.home.getPresetFolder();
    // What this process opens, writes and renames: other programs write into the home too (the
    // windowing library starts `gsettings` where a display is reachable, and it writes the home's
    // ".cache/dconf/user" whenever it gets to it).
    const SystemCallFaults::Scope calls;
    const auto outsideBefore = filesBelow (world.home.getFolder());
    browser().setVisible (true);

    // Spaces around a name are trimmed.
    saveAs ("  Spaced  ");
    EXPECT_TRUE (presetFile ("Spaced").existsAsFile());

    // Mixed case keeps its case on disk; the same name in another case asks, then replaces that
    // same file.
    saveAs ("MiXeD Case");
    ASSERT_TRUE (presetFile ("MiXeD Case").existsAsFile());
    world.delegate->log.clear();
    saveAs ("mixed case");
    EXPECT_TRUE (world.delegate->log.isEmpty());
    confirm();
    EXPECT_EQ (filesBelow (presetFolder), (juce::StringArray { "MiXeD Case.orprs", "Spaced.orprs" }));

    // Names that are not one file name cannot be saved at all.
    for (const auto* typed : { "a/b", "..", ".", "../../Escape", "  " })
    {
        SCOPED_TRACE (typed);
        click (*browser().saveAsButton);
        type (*browser().saveAsDialog->nameEditor, typed);
        EXPECT_FALSE (browser().saveAsDialog->saveButton->isEnabled());
        browser().saveAsDialog->nameEditor->onReturnKey();
        EXPECT_TRUE (browser().saveAsDialog->isVisible());
        click (*browser().saveAsDialog->cancelButton);
    }

    EXPECT_EQ (filesBelow (presetFolder), (juce::StringArray { "MiXeD Case.orprs", "Spaced.orprs" }));

    // A factory preset's name: a user preset of that name, and it is the one selected and current.
    saveAs ("Electricity");
    auto* current = manager.currentPreset;
    ASSERT_NE (current, nullptr);
    EXPECT_EQ (current->name, "ELECTRICITY");
    EXPECT_EQ (current->kind, PresetKind::userPreset);
    EXPECT_EQ (manager.selectedPreset, current);
    EXPECT_EQ (browser().presetListBox->getLastRowSelected(), browser().presetModel->indexOf (current));
    EXPECT_TRUE (browser().deleteButton->isEnabled());

    // Everything this process wrote lies in the preset folder (and the settings file).
    const auto seen = calls.calls();

    for (const auto& path : filesBelow (world.home.getFolder()))
    {
        const auto file = world.home.getFolder().getChildFile (path);

        if (! file.isAChildOf (presetFolder) && ! outsideBefore.contains (path))
        {
            EXPECT_FALSE (SystemCallFaults::touched (seen, file.getFullPathName().toStdString())) << path;
        }
    }
}

TEST (PresetBrowserEndToEndFileTest, AUserFileWhoseNameHasAnotherCaseIsOverwrittenAndDeletedInPlace)
{
    HeaderWorld world (
        [] (const TemporaryHome& home)
        {
            ASSERT_TRUE (home.getPresetFolder().createDirectory());
            ASSERT_TRUE (home.getPresetFolder()
                             .getChildFile ("deep Bass.orprs")
                             .replaceWithText ("<?xml version=\"1.0\"?><plist><dict><key>Categories</key><array>"
                                               "<string>bass</string></array></dict></plist>"));
        });
    auto& browser = *world.browser;
    const auto file = world.home.getPresetFolder().getChildFile ("deep Bass.orprs");

    // Chosen in the list as the user does: the USER folder, then its row.
    browser.folderListBox->selectRow (browser.folderModel->indexOf (PresetLists::userFolder (*world.manager)));
    ASSERT_EQ (world.listedNames(), juce::StringArray { "DEEP BASS" });
    browser.presetListBox->selectRow (0);
    ASSERT_EQ (world.manager->currentPreset, world.preset ("DEEP BASS"));
    ASSERT_TRUE (browser.saveButton->isEnabled());

    auto* parameter = world.processor->valueTreeState.getParameter ("Volume");
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (-11.0f));
    click (*browser.saveButton);
    click (*browser.confirmDialog->confirmButton);
    EXPECT_NEAR (volumeIn (file), -11.0f, 0.01f);
    EXPECT_TRUE (file.loadFileAsString().contains ("<string>bass</string>"));
    EXPECT_EQ (filesBelow (world.home.getPresetFolder()), juce::StringArray { "deep Bass.orprs" });

    click (*browser.deleteButton);
    click (*browser.confirmDialog->confirmButton);
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (filesBelow (world.home.getPresetFolder()).isEmpty());
    EXPECT_EQ (world.preset ("DEEP BASS"), nullptr);
}

// A user preset whose file could not be read loaded the initial sound under its name with nothing
// said, and SAVE asked only whether to overwrite "this preset", then wrote that sound over the
// user's file. The header and the browser now say that it could not be read, SAVE (and SAVE AS...
// under its name) asks whether to replace the file, and nothing is written until that is confirmed.
TEST (PresetBrowserEndToEndFileTest, APresetThatCouldNotBeReadSaysSoAndItsFileIsReplacedOnlyWhenConfirmed)
{
    const juce::String damaged { "<?xml version=\"1.0\"?><plist><dict><key>Volume</key><real>-3</real>" };
    HeaderWorld world (
        [&] (const TemporaryHome& home)
        {
            ASSERT_TRUE (home.getPresetFolder().createDirectory());
            ASSERT_TRUE (home.getPresetFolder().getChildFile ("Broken.orprs").replaceWithText (damaged));
            ASSERT_TRUE (home.getPresetFolder()
                             .getChildFile ("Fine.orprs")
                             .replaceWithText ("<?xml version=\"1.0\"?><plist><dict><key>Volume</key><real>-3</real>"
                                               "</dict></plist>"));
        });
    auto& browser = *world.browser;
    auto& header = *world.header;
    auto& dialog = *browser.confirmDialog;
    const auto file = world.home.getPresetFolder().getChildFile ("Broken.orprs");
    const auto select = [&] (const juce::String& name)
    {
        browser.presetListBox->selectRow (browser.presetModel->indexOf (world.preset (name)));
        ASSERT_EQ (world.manager->currentPreset, world.preset (name));
        header.updateFromTimer();
    };

    select ("BROKEN");
    EXPECT_EQ (header.presetNameButton->getButtonText(), "BROKEN (UNREADABLE)");
    EXPECT_TRUE (browser.unreadableNotice->isVisible());
    EXPECT_EQ (browser.unreadableNotice->getText(), "PRESET COULD NOT BE READ");
    EXPECT_EQ (world.manager->getCurrentPresetName(), "BROKEN") << "the host state keeps the name";

    click (*browser.saveButton);
    ASSERT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.messageLabel->getText(), "This preset's file could not be read. Are you sure you want to "
                                               "replace it?");
    EXPECT_EQ (dialog.confirmButton->getButtonText(), "REPLACE");
    click (*dialog.cancelButton);
    EXPECT_EQ (file.loadFileAsString(), damaged);

    // SAVE AS... under its name asks the same.
    click (*browser.saveAsButton);
    PresetBrowserTestSupport::type (*browser.saveAsDialog->nameEditor, "broken");
    click (*browser.saveAsDialog->saveButton);
    ASSERT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.confirmButton->getButtonText(), "REPLACE");
    click (*dialog.cancelButton);
    EXPECT_EQ (file.loadFileAsString(), damaged);

    // A preset that reads shows and asks as before.
    select ("FINE");
    EXPECT_EQ (header.presetNameButton->getButtonText(), "FINE");
    EXPECT_FALSE (browser.unreadableNotice->isVisible());
    click (*browser.saveButton);
    EXPECT_EQ (dialog.confirmButton->getButtonText(), "SAVE");
    click (*dialog.cancelButton);

    // Confirmed, the file takes the sound and reads again.
    select ("BROKEN");
    click (*browser.saveButton);
    click (*dialog.confirmButton);
    EXPECT_NEAR (volumeIn (file), -6.0f, 0.01f);
    header.updateFromTimer();
    EXPECT_EQ (header.presetNameButton->getButtonText(), "BROKEN");
    EXPECT_FALSE (browser.unreadableNotice->isVisible());
}

// SAVE AS... under a name that two user presets' file names upper-case to ("café" for "Café" and
// "CAFÉ") asked about the first the directory listed, whether its file could be read, and wrote
// over the selected one or the first in the list. The question and the save now name the same
// file: the selected one when it is one of them, else none (a file of its own), in either creation
// order. The second file cannot be read, so that the question tells which file it is about.
TEST (PresetBrowserEndToEndFileTest, SaveAsUnderANameTwoFilesShareAsksAboutTheFileItWrites)
{
    for (const auto& shared : namesThatUpperCaseAlike)
    {
        for (const auto reversed : { false, true })
        {
            for (const auto selected : { 0, 1, -1 })
            {
                const auto first = juce::String::fromUTF8 (shared.first);
                const auto second = juce::String::fromUTF8 (shared.second);
                const auto names = reversed ? juce::StringArray (second, first) : juce::StringArray (first, second);
                const auto typed = juce::String::fromUTF8 (shared.typed);
                SCOPED_TRACE (names.joinIntoString (" then ") + ", selected " + juce::String (selected));
                HeaderWorld world (
                    [&] (const TemporaryHome& home)
                    {
                        ASSERT_TRUE (home.getPresetFolder().createDirectory());

                        const juce::String text { "<?xml version=\"1.0\"?><plist><dict><key>Volume</key>"
                                                  "<real>-9</real>" };

                        for (int i = 0; i < 2; ++i)
                            ASSERT_TRUE (home.getPresetFolder()
                                             .getChildFile (names[i] + ".orprs")
                                             .replaceWithText (i == 0 ? text + "</dict></plist>" : text));
                    });
                auto& browser = *world.browser;
                const auto fileOf = [&] (int i)
                { return world.home.getPresetFolder().getChildFile (names[i] + ".orprs"); };
                const auto before = juce::StringArray (fileOf (0).loadFileAsString(), fileOf (1).loadFileAsString());
                Preset* chosen = nullptr;

                for (auto* preset : PresetLists::all (*world.manager))
                    if (selected >= 0 && preset->path == fileOf (selected))
                        chosen = preset;

                ASSERT_TRUE (world.manager->loadPreset (selected >= 0 ? chosen : world.preset ("DEFAULT")));
                browser.setCurrentPreset (world.manager->selectedPreset);
                browser.setVisible (true);

                click (*browser.saveAsButton);
                type (*browser.saveAsDialog->nameEditor, typed);
                click (*browser.saveAsDialog->saveButton);
                EXPECT_EQ (browser.confirmDialog->isVisible(), selected >= 0) << "asks only about a chosen file";

                if (browser.confirmDialog->isVisible())
                {
                    EXPECT_EQ (browser.confirmDialog->mode,
                               selected == 1 ? ConfirmDialog::overwriteUnreadableMode : ConfirmDialog::overwriteMode)
                        << "about the file it writes";
                    click (*browser.confirmDialog->confirmButton);
                }

                for (int i = 0; i < 2; ++i)
                    EXPECT_EQ (fileOf (i).loadFileAsString() != before[i], i == selected) << names[i];

                const auto written =
                    selected >= 0 ? fileOf (selected) : world.home.getPresetFolder().getChildFile (typed + ".orprs");
                EXPECT_TRUE (written.existsAsFile());
                ASSERT_NE (world.manager->currentPreset, nullptr);
                EXPECT_EQ (world.manager->currentPreset->path, written);
            }
        }
    }
}
