#include "plugin/PresetManager.h"

#include "plugin/PresetArchiveBuilder.h"
#include "plugin/PresetTestProcessor.h"
#include "support/HangLimit.h"
#include "support/HostileUserFiles.h"
#include "support/PresetLists.h"
#include "support/TemporaryHome.h"

#include <VantrelBinaryData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace
{
namespace Archive = PresetArchiveBuilder;

std::vector<juce::String> namesOf (const std::vector<Preset*>& presets)
{
    std::vector<juce::String> names;

    for (const auto* preset : presets)
        names.push_back (preset->name);

    return names;
}

std::vector<juce::String> namesOf (const std::vector<PresetDirectory*>& folders)
{
    std::vector<juce::String> names;

    for (const auto* folder : folders)
        names.push_back (folder->name);

    return names;
}

std::vector<juce::String> strings (std::initializer_list<const char*> texts)
{
    return std::vector<juce::String> (texts.begin(), texts.end());
}

/** Every file under a folder, with its contents, to show that nothing else was written. */
std::map<juce::String, juce::String> snapshot (const juce::File& folder)
{
    std::map<juce::String, juce::String> files;

    for (const auto& file :
         folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        files[file.getRelativePathFrom (folder)] = file.isDirectory() ? "<folder>" : file.loadFileAsString();

    return files;
}

/** A factory archive with an entry before any folder, a root file, a pack whose information
    comes after its presets and whose image is a JPEG, a maker pack, and a pack without
    information or image.
*/
juce::MemoryBlock makeFactoryArchive()
{
    using Archive::plist;
    return Archive::build ({
        Archive::folder ("Presets/"),
        Archive::text ("Presets/About.txt", "factory presets"),
        Archive::text ("Presets/Stray.orprs", plist ("")),
        Archive::folder ("Presets/Warm Pads/"),
        Archive::text ("Presets/Warm Pads/Soft Bell.orprs",
                       plist (Archive::categoriesEntry ({ "fxs" }) + "<key>Volume</key><real>-12</real>")),
        Archive::text ("Presets/Warm Pads/Trailing .orprs",
                       plist (Archive::categoriesEntry ({ "Experimental", "lead" }))),
        Archive::text ("Presets/Warm Pads/packInfo.plist", plist ("<key>PackName</key><string>Warm Pads</string>"
                                                                  "<key>PackDescription</key><string>Slow</string>")),
        { "Presets/Warm Pads/packImage.png", Archive::jpegImage (12, 10) },
        Archive::folder ("Presets/Maker Pack/"),
        Archive::text ("Presets/Maker Pack/packInfo.plist",
                       plist ("<key>PackName</key><string>Maker</string><key>QuorinPack</key><true/>")),
        Archive::text ("Presets/Maker Pack/Electricity.orprs",
                       plist (Archive::categoriesEntry ({ "lead" }) +
                              "<key>FilterCutoff</key><real>2400</real>"
                              "<key>LfoSyncRate</key><string>1/8</string>"
                              "<key>EnvelopeDestination1</key><string>Osc2Gain</string>")),
        { "Presets/Maker Pack/packImage.png", Archive::pngImage (16, 8) },
        Archive::text ("Presets/Maker Pack/Broken.orprs", "<plist><dict><key>Volume"),
        Archive::folder ("Presets/Amber Keys/"),
        Archive::text ("Presets/Amber Keys/Alpha.orprs", plist (Archive::categoriesEntry ({ "bass", "mpe" }))),
    });
}

juce::String userPresetText (const juce::String& category, float volume)
{
    return Archive::plist (Archive::categoriesEntry ({ category.toRawUTF8() }) + "<key>Volume</key><real>" +
                           juce::String (volume) + "</real>");
}
} // namespace

class PresetManagerTest : public ::testing::Test
{
protected:
    ~PresetManagerTest() override { stop(); }

    void start (juce::MemoryBlock archiveData, const std::string& defaultName = {})
    {
        stop();
        archive = std::move (archiveData);
        manager = std::make_unique<PresetManager> ("orprs", archive.getData(), archive.getSize(), defaultName,
                                                   std::make_unique<PresetParser>());
        processor.manager = manager.get();
        manager->initialise (&processor, nullptr, processor.copyState());
    }

    void start() { start (makeFactoryArchive()); }

    void stop()
    {
        manager.reset();
        processor.manager = nullptr;
    }

    Preset* find (const juce::String& name) const
    {
        for (auto* preset : PresetLists::all (*manager))
            if (preset->name == name)
                return preset;

        return nullptr;
    }

    PresetDirectory* folder (const juce::String& name) const
    {
        for (auto* directory : manager->getDirectories())
            if (directory->name == name)
                return directory;

        return nullptr;
    }

    /** The processor holds `plainValue` as its host parameter would after being set to it. */
    void expectValue (const char* id, float plainValue) const
    {
        SCOPED_TRACE (id);
        EXPECT_FLOAT_EQ (processor.valueOf (id), processor.snapped (id, plainValue));
    }

    /** Saves over "Keep.orprs" while the object that `makeWritesFail` returns lives, and checks
        that the save is refused, the earlier file is byte-identical and no scratch file is left.
    */
    template <typename MakeWritesFail>
    void expectFailedSaveKeepsEarlierFile (MakeWritesFail makeWritesFail)
    {
        const auto presetFolder = home.getPresetFolder();
        ASSERT_TRUE (presetFolder.createDirectory());
        const auto file = presetFolder.getChildFile ("Keep.orprs");
        ASSERT_TRUE (file.replaceWithText (userPresetText ("bass", -3)));
        juce::MemoryBlock earlier;
        ASSERT_TRUE (file.loadFileAsData (earlier));
        start();
        processor.setValue ("Volume", -40.0f);

        {
            const auto writesFail = makeWritesFail();
            EXPECT_FALSE (manager->savePreset ("KEEP", {}));
        }

        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        EXPECT_EQ (after, earlier);
        EXPECT_EQ (presetFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
        EXPECT_NE (find ("KEEP"), nullptr);
    }

    /** Writes "User 0.orprs" .. into the preset folder, each with the category "bass". */
    juce::File writeUserPresets (int count) const
    {
        const auto presetFolder = home.getPresetFolder();
        EXPECT_TRUE (presetFolder.createDirectory());

        for (int i = 0; i < count; ++i)
            EXPECT_TRUE (presetFolder.getChildFile ("User " + juce::String (i) + ".orprs")
                             .replaceWithText (userPresetText ("bass", -3)));

        return presetFolder;
    }

    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    PresetTestProcessor processor;
    juce::MemoryBlock archive;
    std::unique_ptr<PresetManager> manager;
};

//==============================================================================
TEST_F (PresetManagerTest, ManagersOfAPermanentArchiveShareItsListingButNotTheirPresets)
{
    // An archive that lives as long as the program is listed once: a second manager lists the same
    // folders, presets and categories and gets the very same decoded pack picture, while marks and
    // current presets stay each manager's own.
    static const juce::MemoryBlock permanent = makeFactoryArchive();
    const auto makeManager = [this]
    {
        auto made = std::make_unique<PresetManager> ("orprs", permanent.getData(), permanent.getSize(), "",
                                                     std::make_unique<PresetParser>(), true);
        processor.manager = made.get();
        made->initialise (&processor, nullptr, processor.copyState());
        return made;
    };
    const auto folderOf = [] (PresetManager& m, const juce::String& name) -> PresetDirectory*
    {
        for (auto* directory : m.getDirectories())
            if (directory->name == name)
                return directory;
        return nullptr;
    };

    auto first = makeManager();
    auto second = makeManager();
    start(); // the same archive's content, listed on its own

    for (auto* shared : { first.get(), second.get() })
    {
        EXPECT_EQ (namesOf (shared->getDirectories()), namesOf (manager->getDirectories()));
        const auto sharedPresets = PresetLists::all (*shared);
        const auto ownPresets = PresetLists::all (*manager);
        EXPECT_EQ (namesOf (sharedPresets), namesOf (ownPresets));
        for (size_t i = 0; i < sharedPresets.size(); ++i)
            EXPECT_EQ (sharedPresets[i]->categories, ownPresets[i]->categories);
        EXPECT_EQ (folderOf (*shared, "WARM PADS")->packInfo.description, "Slow");
    }

    const auto& picture = folderOf (*first, "MAKER PACK")->getImage();
    EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (16, 8));
    EXPECT_TRUE (picture == folderOf (*second, "MAKER PACK")->getImage()) << "decoded once, shared";
    EXPECT_TRUE (folderOf (*second, "AMBER KEYS")->getImage().isNull());

    PresetLists::all (*first)[1]->setFavourite (true);
    EXPECT_FALSE (PresetLists::all (*second)[1]->favourite);
    EXPECT_TRUE (first->loadPreset (PresetLists::all (*first)[1]));
    EXPECT_EQ (second->currentPreset, nullptr);

    first.reset();
    second.reset();
}

TEST_F (PresetManagerTest, ListsTheFactoryArchive)
{
    start();

    EXPECT_EQ (namesOf (manager->getDirectories()),
               strings ({ "ALL", "USER", "FAVOURITES", "MAKER PACK", "AMBER KEYS", "WARM PADS" }));
    // Upper-cased, a trailing space kept, DEFAULT first; the stray entry before any folder and
    // the root file are skipped.
    EXPECT_EQ (namesOf (PresetLists::all (*manager)),
               strings ({ "DEFAULT", "ALPHA", "BROKEN", "ELECTRICITY", "SOFT BELL", "TRAILING " }));

    EXPECT_EQ (folder ("WARM PADS")->presets.size(), 2u);
    EXPECT_EQ (folder ("MAKER PACK")->presets.size(), 2u);
    EXPECT_EQ (folder ("AMBER KEYS")->presets.size(), 1u);
    EXPECT_TRUE (folder ("ALL")->presets.empty());

    const auto* bell = find ("SOFT BELL");
    EXPECT_EQ (bell->kind, PresetKind::archivePreset);
    EXPECT_EQ (bell->folderNames, strings ({ "ALL", "WARM PADS" }));
    EXPECT_EQ (bell->directory, folder ("WARM PADS"));
    EXPECT_EQ (bell->archiveEntryIndex, 4);
    EXPECT_EQ (find ("TRAILING ")->categories, strings ({ "experimental", "lead" }));
    EXPECT_TRUE (find ("BROKEN")->categories.empty());

    const auto* defaultPreset = find ("DEFAULT");
    EXPECT_EQ (defaultPreset->kind, PresetKind::defaultPreset);
    EXPECT_EQ (defaultPreset->directory, folder ("ALL"));
    EXPECT_EQ (defaultPreset->folderNames, strings ({ "ALL" }));
}

TEST_F (PresetManagerTest, PackInformationAndImagesDecodedByContent)
{
    start();

    const auto* warm = folder ("WARM PADS");
    EXPECT_EQ (warm->packInfo.packName, "Warm Pads"); // read after the pack's presets
    EXPECT_EQ (warm->packInfo.folderType, PresetFolderType::packFolder);
    EXPECT_TRUE (folder ("MAKER PACK")->packInfo.isMakerPack);
    EXPECT_TRUE (folder ("AMBER KEYS")->packInfo.packName.isEmpty());

    // "packImage.png" holding JPEG data still decodes.
    EXPECT_EQ (folder ("WARM PADS")->getImage().getBounds(), juce::Rectangle<int> (12, 10));
    EXPECT_EQ (folder ("MAKER PACK")->getImage().getBounds(), juce::Rectangle<int> (16, 8));
    EXPECT_TRUE (folder ("AMBER KEYS")->getImage().isNull());
    EXPECT_TRUE (folder ("ALL")->getImage().isNull());

    auto* user = folder ("USER");
    EXPECT_EQ (user->packInfo.packName, "User Presets");
    EXPECT_EQ (user->packInfo.description, "Your own amazing presets!");
    EXPECT_EQ (user->getImage().getBounds(), juce::Rectangle<int> (480, 480));
    EXPECT_TRUE (user->getImage().hasAlphaChannel());
}

TEST_F (PresetManagerTest, LoadsPresetsThroughTheDelegate)
{
    start (makeFactoryArchive(), "Electricity");

    ASSERT_EQ (manager->currentPreset, find ("ELECTRICITY"));
    EXPECT_EQ (manager->selectedPreset, manager->currentPreset);
    EXPECT_EQ (manager->getCurrentPresetName(), "ELECTRICITY");
    expectValue ("FilterCutoff", 2400.0f);
    expectValue ("LfoSyncRate", 15.0f);          // 1/8 in the LFO's rate list
    expectValue ("EnvelopeDestination1", 13.0f); // "Osc2Gain" in the envelope list
    expectValue ("Volume", -6.0f);               // not in the file: default

    // Picking the current preset again only re-selects it, even after a change.
    processor.setValue ("FilterCutoff", 500.0f);
    const auto changed = processor.valueOf ("FilterCutoff");
    manager->presetModified = true;
    const auto loads = processor.loadCount;
    EXPECT_FALSE (manager->loadPreset (find ("ELECTRICITY")));
    EXPECT_EQ (processor.loadCount, loads);
    EXPECT_EQ (processor.valueOf ("FilterCutoff"), changed);

    manager->presetDisplayChanged = false;
    EXPECT_TRUE (manager->selectPresetByName ("soft bell", true));
    expectValue ("Volume", -12.0f);
    expectValue ("FilterCutoff", 6000.0f);
    EXPECT_FALSE (manager->presetModified);
    EXPECT_TRUE (manager->presetDisplayChanged);

    // An unreadable preset and DEFAULT load the default state.
    EXPECT_TRUE (manager->loadPreset (find ("BROKEN")));
    expectValue ("Volume", -6.0f);
    processor.setValue ("Volume", 3.0f);
    EXPECT_TRUE (manager->loadPreset (find ("DEFAULT")));
    expectValue ("Volume", -6.0f);

    EXPECT_FALSE (manager->selectPresetByName ("NO SUCH PRESET", true));
    EXPECT_EQ (manager->currentPreset, find ("DEFAULT"));

    EXPECT_TRUE (manager->selectPresetByName ("Alpha", false));
    EXPECT_EQ (manager->currentPreset, find ("ALPHA"));
    expectValue ("Volume", -6.0f);
}

TEST_F (PresetManagerTest, FiltersByFolderCategorySearchAndFavourites)
{
    start();
    find ("SOFT BELL")->setFavourite (true);
    find ("DEFAULT")->setFavourite (true);

    struct Case
    {
        const char* name;
        const char* folder;
        std::vector<juce::String> categories;
        const char* search;
        std::vector<juce::String> expected;
    };
    const std::array cases {
        Case { "everything",
               nullptr,
               {},
               "",
               strings ({ "DEFAULT", "ALPHA", "BROKEN", "ELECTRICITY", "SOFT BELL", "TRAILING " }) },
        Case { "pack", "WARM PADS", {}, "", strings ({ "SOFT BELL", "TRAILING " }) },
        Case { "favourites", "FAVOURITES", {}, "", strings ({ "DEFAULT", "SOFT BELL" }) },
        Case { "user", "USER", {}, "", {} },
        Case { "second category only", nullptr, strings ({ "bass", "experimental" }), "",
               strings ({ "ALPHA", "TRAILING " }) },
        Case { "search anywhere in the name", nullptr, {}, "I", strings ({ "ELECTRICITY", "TRAILING " }) },
        Case { "all three", "WARM PADS", strings ({ "lead" }), "trail", strings ({ "TRAILING " }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        manager->folderFilter = c.folder != nullptr ? folder (c.folder) : nullptr;
        manager->categoryFilter = c.categories;
        manager->searchText = c.search;
        EXPECT_EQ (namesOf (manager->getFilteredPresets()), c.expected);
    }
}

TEST_F (PresetManagerTest, FavouritesRoundTrip)
{
    start();
    find ("DEFAULT")->setFavourite (true);
    find ("TRAILING ")->setFavourite (true);
    manager->saveFavourites();
    EXPECT_EQ (processor.storedFavourites, "ALL/DEFAULT\nWARM PADS/TRAILING \n");

    // A new instance restores the marks when it lists the user presets.
    start();
    EXPECT_TRUE (find ("DEFAULT")->favourite);
    EXPECT_TRUE (find ("TRAILING ")->favourite);
    EXPECT_FALSE (find ("SOFT BELL")->favourite);
    EXPECT_EQ (find ("TRAILING ")->folderNames, strings ({ "ALL", "WARM PADS", "FAVOURITES" }));

    find ("DEFAULT")->setFavourite (false);
    find ("TRAILING ")->setFavourite (false);
    manager->saveFavourites();
    EXPECT_EQ (processor.storedFavourites, "");
}

TEST_F (PresetManagerTest, FavouritesTextIsMatchedExactly)
{
    start();

    struct Case
    {
        const char* name;
        const char* text;
        bool bellMarked;
    };
    constexpr std::array cases {
        Case { "plain", "WARM PADS/SOFT BELL\n", true },
        Case { "no final line feed", "WARM PADS/SOFT BELL", true },
        Case { "carriage returns stay in the name", "WARM PADS/SOFT BELL\r\n", false },
        Case { "other folder", "MAKER PACK/SOFT BELL\n", false },
        Case { "lower case", "warm pads/soft bell\n", false },
        Case { "quotes are ordinary characters", "\"x\nWARM PADS/SOFT BELL\n\"\n", true },
        Case { "extra slash", "WARM PADS/SOFT BELL/\n", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        manager->applyFavourites (c.text);
        EXPECT_EQ (find ("SOFT BELL")->favourite, c.bellMarked);
        EXPECT_FALSE (find ("ALPHA")->favourite);
    }
}

// Found by the favourites fuzz harness: a damaged settings file can hand over bytes that are not
// UTF-8, on which splitting the text into lines read beyond it.
TEST_F (PresetManagerTest, FavouritesThatAreNotUtf8LeaveTheMarks)
{
    start();
    manager->applyFavourites ("WARM PADS/SOFT BELL\n");
    ASSERT_TRUE (find ("SOFT BELL")->favourite);

    const char bytes[] = "ALL\xaf"
                         "DEFAULT\nWARM PADS\xff\xff/ALPHA\nUSE\xb3\xb3\xb3";
    manager->applyFavourites (
        juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + sizeof (bytes) - 1)));

    EXPECT_TRUE (find ("SOFT BELL")->favourite);
    EXPECT_FALSE (find ("DEFAULT")->favourite);
    EXPECT_FALSE (find ("ALPHA")->favourite);
}

// Found by the favourites fuzz harness: a user preset whose name holds a double quote kept its
// mark only until the favourites were read back, and took the marks of the lines after it along.
TEST_F (PresetManagerTest, FavouritesOfNamesWithQuotesReadBack)
{
    const auto presetFolder = writeUserPresets (0);

    for (const auto* name : { "12\" Bass", "Say \"Hi\"" })
        ASSERT_TRUE (
            presetFolder.getChildFile (juce::String (name) + ".orprs").replaceWithText (userPresetText ("bass", -3)));

    start();

    for (const auto* name : { "12\" BASS", "SAY \"HI\"", "SOFT BELL" })
        find (name)->setFavourite (true);

    manager->saveFavourites();
    EXPECT_EQ (processor.storedFavourites, "USER/12\" BASS\nUSER/SAY \"HI\"\nWARM PADS/SOFT BELL\n");

    // A new instance restores every mark from the stored text.
    start();

    for (const auto* name : { "12\" BASS", "SAY \"HI\"", "SOFT BELL" })
    {
        SCOPED_TRACE (name);
        EXPECT_TRUE (find (name)->favourite);
    }
}

TEST_F (PresetManagerTest, MessageThreadUpdateSortsOnceAndReloadsFavourites)
{
    start();
    processor.storedFavourites = "AMBER KEYS/ALPHA\n";
    const auto reloads = processor.reloadCount;
    ASSERT_TRUE (manager->presetListNeedsSort);
    ASSERT_FALSE (manager->presetListChanged);

    manager->updateOnMessageThread();
    EXPECT_FALSE (manager->presetListNeedsSort);
    EXPECT_TRUE (manager->presetListChanged);
    EXPECT_EQ (processor.reloadCount, reloads + 1);
    EXPECT_TRUE (find ("ALPHA")->favourite);

    manager->presetListChanged = false;
    manager->updateOnMessageThread();
    EXPECT_FALSE (manager->presetListChanged);
    EXPECT_EQ (processor.reloadCount, reloads + 1);
}

//==============================================================================
TEST_F (PresetManagerTest, SaveListLoadAndDeleteRoundTrip)
{
    start();
    processor.setValue ("Volume", -20.0f);
    processor.setValue ("LfoSyncRate", 3.0f);
    const auto savedVolume = processor.valueOf ("Volume");

    ASSERT_TRUE (manager->savePreset ("  My Lead ", strings ({ "Lead", "fxs" })));
    const auto file = home.getPresetFolder().getChildFile ("My Lead.orprs");
    ASSERT_TRUE (file.existsAsFile());

    auto* saved = find ("MY LEAD");
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->kind, PresetKind::userPreset);
    EXPECT_EQ (saved->path, file);
    EXPECT_EQ (saved->directory, PresetLists::userFolder (*manager));
    EXPECT_EQ (saved->folderNames, strings ({ "ALL", "USER" }));
    EXPECT_EQ (saved->categories, strings ({ "lead", "fxs" }));
    EXPECT_EQ (PresetLists::userFolder (*manager)->presets, std::vector<Preset*> { saved });

    // The saved preset is current; another preset's load, then its own, reads the file back.
    EXPECT_EQ (manager->currentPreset, saved);
    ASSERT_TRUE (manager->loadPreset (find ("DEFAULT")));
    processor.setValue ("Volume", 0.0f);
    processor.setValue ("LfoSyncRate", 10.0f);
    ASSERT_TRUE (manager->selectPresetByName ("my lead", true));
    // Six significant digits reach the file; the value snaps to the same host position again.
    EXPECT_FLOAT_EQ (processor.valueOf ("Volume"), savedVolume);
    expectValue ("LfoSyncRate", 3.0f);

    // Deleting the current user preset leaves no current and no selected preset; the sound keeps
    // its name, marked modified.
    saved->setFavourite (true);
    ASSERT_TRUE (manager->deletePreset (find ("MY LEAD")));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (find ("MY LEAD"), nullptr);
    EXPECT_EQ (manager->currentPreset, nullptr);
    EXPECT_EQ (manager->selectedPreset, nullptr);
    EXPECT_EQ (manager->getCurrentPresetName(), "MY LEAD");
    EXPECT_TRUE (manager->presetModified.load());
    EXPECT_EQ (processor.storedFavourites, "");
}

// Deleting one preset blanked the name of another that was in use, in the header and in the next
// saved state. The preset in use stays current and selected, and its modified mark stays.
TEST_F (PresetManagerTest, DeletingAnotherPresetKeepsTheOneInUse)
{
    start();
    ASSERT_TRUE (manager->savePreset ("Other", {}));
    ASSERT_TRUE (manager->savePreset ("In Use", {}));

    for (const auto* inUse : { "IN USE", "DEFAULT" })
    {
        SCOPED_TRACE (inUse);
        ASSERT_TRUE (manager->savePreset ("Other", {}));
        ASSERT_TRUE (manager->selectPresetByName (inUse, true));
        processor.setValue ("Volume", -21.0f);
        manager->presetModified = true;

        ASSERT_TRUE (manager->deletePreset (find ("OTHER")));
        ASSERT_NE (manager->currentPreset, nullptr);
        EXPECT_EQ (manager->currentPreset, find (inUse));
        EXPECT_EQ (manager->selectedPreset, find (inUse));
        EXPECT_EQ (manager->getCurrentPresetName(), inUse);
        EXPECT_TRUE (manager->presetModified.load());
    }
}

TEST_F (PresetManagerTest, SavedUserPresetIsSelectedEvenUnderAFactoryPresetsName)
{
    start();
    Preset* factory = find ("ALPHA");
    ASSERT_NE (factory, nullptr);
    ASSERT_TRUE (manager->loadPreset (factory));
    processor.setValue ("Volume", -25.0f);
    manager->presetModified = true;
    manager->presetDisplayChanged = false;

    ASSERT_TRUE (manager->savePreset (" alpha ", {}));
    auto* saved = manager->currentPreset;
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->kind, PresetKind::userPreset);
    EXPECT_EQ (saved->path, home.getPresetFolder().getChildFile ("alpha.orprs"));
    EXPECT_EQ (manager->selectedPreset, saved);
    EXPECT_EQ (manager->getCurrentPresetName(), "ALPHA");
    EXPECT_FALSE (manager->presetModified);
    EXPECT_TRUE (manager->presetDisplayChanged);

    // Selecting by the shared name keeps the preset already selected under it; the saved state is
    // already loaded.
    EXPECT_TRUE (manager->selectPresetByName ("ALPHA", false));
    EXPECT_EQ (manager->selectedPreset, saved);
    EXPECT_FALSE (manager->loadPreset (saved));

    // With the factory preset selected, its name selects the factory preset.
    ASSERT_TRUE (manager->loadPreset (factory));
    EXPECT_TRUE (manager->selectPresetByName ("alpha", false));
    EXPECT_EQ (manager->currentPreset, factory);
}

TEST_F (PresetManagerTest, SavingAndDeletingWaitForTheListLock)
{
    start();
    const auto file = home.getPresetFolder().getChildFile ("Locked.orprs");

    {
        std::unique_lock<std::mutex> held (manager->getListLock());
        auto saving = std::async (std::launch::async, [this] { return manager->savePreset ("Locked", {}); });
        EXPECT_EQ (saving.wait_for (std::chrono::milliseconds (50)), std::future_status::timeout);
        EXPECT_FALSE (file.exists());
        held.unlock();
        EXPECT_TRUE (saving.get());
    }

    ASSERT_TRUE (file.existsAsFile());

    {
        std::unique_lock<std::mutex> held (manager->getListLock());
        auto deleting = std::async (std::launch::async, [this] { return manager->deletePreset (find ("LOCKED")); });
        EXPECT_EQ (deleting.wait_for (std::chrono::milliseconds (50)), std::future_status::timeout);
        EXPECT_TRUE (file.existsAsFile());
        held.unlock();
        EXPECT_TRUE (deleting.get());
    }

    EXPECT_FALSE (file.exists());
}

TEST_F (PresetManagerTest, SavingKeepsFavouriteUserPresetsMarked)
{
    ASSERT_TRUE (home.getPresetFolder().createDirectory());
    ASSERT_TRUE (home.getPresetFolder().getChildFile ("Keep.orprs").replaceWithText (userPresetText ("bass", -3)));
    start();
    find ("KEEP")->setFavourite (true);
    manager->saveFavourites();

    ASSERT_TRUE (manager->savePreset ("Other", {}));
    EXPECT_TRUE (find ("KEEP")->favourite);
    EXPECT_FALSE (find ("OTHER")->favourite);
}

TEST_F (PresetManagerTest, MixedCaseFileIsOverwrittenAndDeletedInPlace)
{
    const auto presetFolder = home.getPresetFolder();
    ASSERT_TRUE (presetFolder.createDirectory());
    const auto file = presetFolder.getChildFile ("Bass.orprs");
    ASSERT_TRUE (file.replaceWithText (userPresetText ("bass", -3)));
    start();
    ASSERT_NE (find ("BASS"), nullptr);

    // Overwriting "BASS" (as the browser passes the listed name) writes into "Bass.orprs".
    processor.setValue ("Volume", -30.0f);
    ASSERT_TRUE (manager->savePreset (find ("BASS")->name, find ("BASS")->categories));
    EXPECT_EQ (presetFolder.findChildFiles (juce::File::findFiles, false).size(), 1);
    EXPECT_EQ (namesOf (manager->getFilteredPresets()).size(), 7u);
    ASSERT_TRUE (manager->loadPreset (find ("DEFAULT")));
    processor.setValue ("Volume", 0.0f);
    ASSERT_TRUE (manager->selectPresetByName ("BASS", true));
    expectValue ("Volume", -30.0f);

    ASSERT_TRUE (manager->deletePreset (find ("BASS")));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (find ("BASS"), nullptr);
}

// Names that differ only in case are presets of their own: saving over one (SAVE) writes its own
// file and keeps it current, a typed name (SAVE AS) takes the file of exactly that name first, and
// deleting one leaves the older location's file of another case.
TEST_F (PresetManagerTest, NamesThatDifferInCaseActOnTheirOwnFile)
{
    const auto presetFolder = home.getPresetFolder();
    const auto productFolder = home.getProductFolder();
    ASSERT_TRUE (presetFolder.createDirectory());
    const std::array files { "Bass", "BASS" };

    struct Case
    {
        const char* name;
        const char* selected;
        /** Empty: saved over the selected preset. */
        const char* typed;
        const char* written;
    };
    const std::array cases {
        Case { "saving over Bass", "Bass", "", "Bass" },
        Case { "saving over BASS", "BASS", "", "BASS" },
        Case { "BASS selected, Bass typed", "BASS", "Bass", "Bass" },
        Case { "Bass selected, BASS typed", "Bass", "BASS", "BASS" },
        Case { "BASS selected, bass typed", "BASS", "bass", "BASS" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        for (size_t i = 0; i < files.size(); ++i)
            ASSERT_TRUE (presetFolder.getChildFile (files[i] + juce::String (".orprs"))
                             .replaceWithText (userPresetText ("bass", -3.0f - (float) i)));

        const auto before = snapshot (presetFolder);
        start();
        const auto fileOf = [&] (const char* name)
        { return presetFolder.getChildFile (name + juce::String (".orprs")); };
        Preset* selected = nullptr;

        for (auto* preset : PresetLists::all (*manager))
            if (preset->path == fileOf (c.selected))
                selected = preset;

        ASSERT_NE (selected, nullptr);
        ASSERT_TRUE (manager->loadPreset (selected));
        processor.setValue ("Volume", -30.0f);
        ASSERT_TRUE (*c.typed == 0 ? manager->savePreset (selected->name, selected->categories, selected)
                                   : manager->savePreset (c.typed, {}));

        auto expected = before;
        expected.erase (c.written + juce::String (".orprs"));
        auto after = snapshot (presetFolder);
        EXPECT_NE (after[c.written + juce::String (".orprs")], before.at (c.written + juce::String (".orprs")));
        after.erase (c.written + juce::String (".orprs"));
        EXPECT_EQ (after, expected) << "the other file is as it was";
        ASSERT_NE (manager->currentPreset, nullptr);
        EXPECT_EQ (manager->currentPreset->path, fileOf (c.written));
        EXPECT_EQ (manager->selectedPreset, manager->currentPreset);
    }

    // The older location's "Bass" is not the deleted "BASS".
    ASSERT_TRUE (presetFolder.getChildFile ("Bass.orprs").deleteFile());
    ASSERT_TRUE (productFolder.getChildFile ("Bass.orprs").replaceWithText (userPresetText ("lead", -9)));
    start();
    ASSERT_TRUE (manager->deletePreset (find ("BASS")));
    EXPECT_TRUE (productFolder.getChildFile ("Bass.orprs").existsAsFile());
    ASSERT_NE (find ("BASS"), nullptr);
    EXPECT_EQ (find ("BASS")->path, productFolder.getChildFile ("Bass.orprs"));
}

// A name takes all the room the file system gives a file name: the temporary file beside it has a
// short name of its own. Beyond the limit the save is refused and nothing is left behind.
TEST_F (PresetManagerTest, NamesUpToTheFileSystemsLimitSave)
{
    start();
    const auto presetFolder = home.getPresetFolder();
    const auto longest = 255 - (int) std::string (".orprs").size();

    for (const auto length : { 200, 242, 248, longest, longest + 1, 255 })
    {
        SCOPED_TRACE (length);
        const auto name = juce::String::repeatedString ("B", length);
        const auto saves = length <= longest;
        EXPECT_EQ (manager->savePreset (name, {}), saves);
        EXPECT_EQ (presetFolder.getChildFile (name + ".orprs").existsAsFile(), saves);
        EXPECT_EQ (presetFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), saves ? 1 : 0);
        presetFolder.getChildFile (name + ".orprs").deleteFile();
    }
}

TEST_F (PresetManagerTest, OlderLocationIsListedOnceAndCleanedUpAfterASave)
{
    const auto presetFolder = home.getPresetFolder();
    const auto productFolder = home.getProductFolder();
    ASSERT_TRUE (presetFolder.createDirectory());
    ASSERT_TRUE (productFolder.getChildFile ("Old.orprs").replaceWithText (userPresetText ("bass", -1)));
    ASSERT_TRUE (productFolder.getChildFile ("Twice.orprs").replaceWithText (userPresetText ("bass", -1)));
    ASSERT_TRUE (presetFolder.getChildFile ("Twice.orprs").replaceWithText (userPresetText ("lead", -2)));
    start();

    auto* twice = find ("TWICE");
    ASSERT_NE (twice, nullptr);
    EXPECT_EQ (twice->path, presetFolder.getChildFile ("Twice.orprs"));
    EXPECT_EQ (PresetLists::userFolder (*manager)->presets.size(), 2u);
    EXPECT_EQ (find ("OLD")->path, productFolder.getChildFile ("Old.orprs"));

    // Saving "Old" writes the new file and only then removes the older copy.
    ASSERT_TRUE (manager->savePreset ("Old", {}));
    EXPECT_FALSE (productFolder.getChildFile ("Old.orprs").exists());
    EXPECT_EQ (find ("OLD")->path, presetFolder.getChildFile ("Old.orprs"));

    // Deleting "Twice" removes the hidden older copy too, so it does not come back.
    ASSERT_TRUE (manager->deletePreset (find ("TWICE")));
    EXPECT_FALSE (productFolder.getChildFile ("Twice.orprs").exists());
    EXPECT_EQ (find ("TWICE"), nullptr);
}

TEST_F (PresetManagerTest, APlainFileInPlaceOfThePresetFolderStillListsTheOlderLocation)
{
    const auto productFolder = home.getProductFolder();
    ASSERT_TRUE (productFolder.createDirectory());
    const auto inTheWay = home.getPresetFolder();
    ASSERT_TRUE (inTheWay.replaceWithText ("not a folder"));
    ASSERT_TRUE (productFolder.getChildFile ("Old.orprs").replaceWithText (userPresetText ("bass", -1)));
    processor.storedFavourites = "USER/OLD\n";
    start();

    // The older location is listed and its favourite restored, so writing the favourites keeps it.
    ASSERT_NE (find ("OLD"), nullptr);
    EXPECT_TRUE (find ("OLD")->favourite);
    manager->saveFavourites();
    EXPECT_EQ (processor.storedFavourites, "USER/OLD\n");

    // There is still nowhere to save, and the file in the way is left alone.
    EXPECT_FALSE (manager->savePreset ("New", {}));
    EXPECT_EQ (inTheWay.loadFileAsString(), "not a folder");
    EXPECT_TRUE (productFolder.getChildFile ("Old.orprs").existsAsFile());
}

// Every user preset was parsed while the plug-in was created: 50 000 files took 12.7 s, 20 000 with
// 20 000 more in the older folder 9.6 s. A large folder is named at once, so that a name is found
// straight away, and read in the background: the browser lists again as the categories arrive.
TEST_F (PresetManagerTest, ALargeUserFolderIsNamedAtOnceAndReadInTheBackground)
{
    struct Case
    {
        const char* name;
        int inPresetFolder;
        int inOlderFolder;
    };
    constexpr std::array cases {
        Case { "50 000 presets", 50000, 0 },
        Case { "20 000 presets and 20 000 in the older folder", 20000, 20000 },
    };
    const auto text = userPresetText ("bass", -3).toStdString();
    const auto secondsSince = [] (auto start)
    { return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        home.getProductFolder().deleteRecursively();
        ASSERT_TRUE (home.getPresetFolder().createDirectory());

        for (int i = 0; i < c.inPresetFolder + c.inOlderFolder; ++i)
        {
            const auto folder = i < c.inPresetFolder ? home.getPresetFolder() : home.getProductFolder();
            std::ofstream (folder.getChildFile ("User " + juce::String (i) + ".orprs").getFullPathName().toStdString())
                << text;
        }

        const auto last = "USER " + juce::String (c.inPresetFolder + c.inOlderFolder - 1);
        bool selected = false;
        EXPECT_LT (TestLimits::cpuSecondsTaken (
                       [&]
                       {
                           start();
                           selected = manager->selectPresetByName (last, true);
                       }),
                   TestLimits::hangSeconds)
            << "created and loaded by name";
        ASSERT_TRUE (selected);
        expectValue ("Volume", -3.0f);
        EXPECT_EQ (PresetLists::userFolder (*manager)->presets.size(), (size_t) (c.inPresetFolder + c.inOlderFolder));

        const auto read = [&]
        {
            manager->updateOnMessageThread();
            const auto presets = PresetLists::userFolder (*manager)->presets;
            return std::count_if (presets.begin(), presets.end(),
                                  [] (const auto* p) { return ! p->categories.empty(); });
        };
        const auto readAtOnce = read();
        EXPECT_LT (readAtOnce, c.inPresetFolder + c.inOlderFolder);
        manager->presetListChanged = false;

        const auto waiting = std::chrono::steady_clock::now();

        while (read() == readAtOnce && secondsSince (waiting) < 60.0)
            std::this_thread::sleep_for (std::chrono::milliseconds (16));

        EXPECT_GT (read(), readAtOnce) << "categories read in the background";
        EXPECT_TRUE (manager->presetListChanged) << "the browser lists again";

        const auto stopping = std::chrono::steady_clock::now();
        stop();
        EXPECT_LT (secondsSince (stopping), TestLimits::hangSeconds);
    }
}

// Odd user folders crashed, hung or exhausted the plug-in at creation: deep documents overflowed the
// XML reader's stack, a FIFO blocked the read forever, a link to /dev/zero read until memory ran out,
// a 200 MB file took seconds, and names that are not UTF-8 showed mangled (overlong forms overflow
// the text library's heap). The list now holds what it can load and name: deep documents read as
// damaged presets (defaults), the rest is left out; the good preset beside them is untouched.
TEST_F (PresetManagerTest, HostileUserFilesNeitherCrashNorHangAndListOnlyWhatLoads)
{
    const auto presetFolder = writeUserPresets (1);
    const auto entries = HostileUserFiles::write (presetFolder, home.getProductFolder());
    ASSERT_FALSE (entries.empty());
    ASSERT_TRUE (HostileUserFiles::writeNamesThatAreNotUtf8 (presetFolder));

    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto peakKilobytesBefore = usage.ru_maxrss;
    start();
    getrusage (RUSAGE_SELF, &usage);
    EXPECT_LT (usage.ru_maxrss - peakKilobytesBefore, 100 * 1024) << "kilobytes added to the peak";

    ASSERT_NE (find ("USER 0"), nullptr);
    EXPECT_EQ (find ("USER 0")->categories, strings ({ "bass" }));

    // Names that are not UTF-8 are left out: the text library cannot hold them safely.
    const auto regularFiles =
        std::count_if (entries.begin(), entries.end(), [] (const auto& e) { return e.isRegularFile; });
    EXPECT_EQ (PresetLists::userFolder (*manager)->presets.size(), (size_t) regularFiles + 1);

    for (const auto& entry : entries)
    {
        const auto name = entry.file.getFileNameWithoutExtension().toUpperCase();
        SCOPED_TRACE (name);
        auto* preset = find (name);
        ASSERT_EQ (preset != nullptr, entry.isRegularFile);

        if (preset == nullptr)
            continue;

        processor.setValue ("Volume", 3.0f);
        ASSERT_TRUE (manager->loadPreset (preset));
        expectValue ("Volume", -6.0f);
        EXPECT_TRUE (preset->unreadable);
        EXPECT_TRUE (manager->deletePreset (find (name)));
        EXPECT_FALSE (entry.file.exists());
    }
}

TEST_F (PresetManagerTest, DeleteRefusesPresetsThatAreNotUserPresets)
{
    const auto presetFolder = home.getPresetFolder();
    ASSERT_TRUE (presetFolder.createDirectory());
    const auto sameName = presetFolder.getChildFile ("ALPHA.orprs");
    ASSERT_TRUE (sameName.replaceWithText (userPresetText ("bass", -3)));
    start();

    EXPECT_FALSE (manager->deletePreset (folder ("AMBER KEYS")->presets.front()));
    EXPECT_FALSE (manager->deletePreset (find ("DEFAULT")));
    EXPECT_FALSE (manager->deletePreset (nullptr));
    EXPECT_TRUE (sameName.existsAsFile());
}

TEST_F (PresetManagerTest, RefusesNamesThatAreNotOneFileName)
{
    start();
    const auto before = snapshot (home.getFolder());

    for (const auto* name :
         { "a/b", "../Escape", "../../Documents/Escape", "..", ".", ".hidden", "", "   ", "x\\y", "bad\nname" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (manager->savePreset (name, {}));
    }

    EXPECT_EQ (snapshot (home.getFolder()), before);
    EXPECT_TRUE (PresetLists::userFolder (*manager)->presets.empty());
}

namespace
{

/** The entry `name` of `folder`, built so that no name is taken for a path of its own. */
juce::File entryOf (const juce::File& folder, const juce::String& name)
{
    return juce::File::createFileWithoutCheckingPath (folder.getFullPathName() + "/" + name);
}
} // namespace

// Names that the file library reads as paths of their own ("~name" is a home folder, which the
// working folder then stands in for) or that hold characters a name rarely holds: each preset is
// listed, loaded and deleted as its own file, and a file of that name in the working folder is
// never touched. Typed names of that kind save into the preset folder.
TEST_F (PresetManagerTest, NamesActOnlyOnTheirOwnFileInThePresetFolder)
{
    const auto presetFolder = home.getPresetFolder();
    const auto workFolder = home.getFolder().getChildFile ("work");
    ASSERT_TRUE (presetFolder.createDirectory());
    ASSERT_TRUE (workFolder.createDirectory());
    const ScopedWorkingFolder working (workFolder);

    const std::array names { "~Evil", "~", "~root", "..Dots", "Tab\tName", "New\nLine", "Back\\slash" };

    for (size_t i = 0; i < names.size(); ++i)
    {
        const auto fileName = juce::String (names[i]) + ".orprs";
        ASSERT_TRUE (entryOf (presetFolder, fileName).replaceWithText (userPresetText ("bass", -10.0f - (float) i)));
        ASSERT_TRUE (entryOf (workFolder, fileName).replaceWithText (userPresetText ("lead", -50.0f)));
    }

    const auto outside = snapshot (workFolder);
    start();

    for (size_t i = 0; i < names.size(); ++i)
    {
        const juce::String name (names[i]);
        SCOPED_TRACE (name);
        const auto file = entryOf (presetFolder, name + ".orprs");
        auto* preset = find (name.toUpperCase());
        ASSERT_NE (preset, nullptr);
        EXPECT_EQ (preset->path, file);

        ASSERT_TRUE (manager->loadPreset (find ("DEFAULT")));
        ASSERT_TRUE (manager->loadPreset (preset));
        expectValue ("Volume", -10.0f - (float) i);

        EXPECT_TRUE (manager->deletePreset (preset));
        EXPECT_FALSE (file.exists());
        EXPECT_EQ (find (name.toUpperCase()), nullptr);
    }

    const std::array<std::pair<const char*, bool>, 4> typedNames {
        { { "~bass", true }, { " ~ ", true }, { "~root/..", false }, { "~/Escape", false } }
    };

    for (const auto& [typed, legal] : typedNames)
    {
        SCOPED_TRACE (typed);
        processor.setValue ("Volume", -7.0f);
        EXPECT_EQ (manager->savePreset (typed, {}), legal);

        if (! legal)
            continue;

        const auto name = juce::String (typed).trim();
        EXPECT_TRUE (entryOf (presetFolder, name + ".orprs").existsAsFile());
        auto* saved = find (name.toUpperCase());
        ASSERT_NE (saved, nullptr);
        ASSERT_TRUE (manager->loadPreset (find ("DEFAULT")));
        ASSERT_TRUE (manager->loadPreset (saved));
        expectValue ("Volume", -7.0f);
        EXPECT_TRUE (manager->deletePreset (saved));
    }

    EXPECT_EQ (snapshot (workFolder), outside);
    EXPECT_EQ (presetFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}

namespace
{
/** Makes every write to a file beyond a few bytes fail, also for root, for its lifetime. */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limit);
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};

class ScopedReadOnlyFolder
{
public:
    explicit ScopedReadOnlyFolder (juce::File folderToProtect)
        : folder (std::move (folderToProtect))
    {
        folder.setReadOnly (true);
    }
    ~ScopedReadOnlyFolder() { folder.setReadOnly (false); }

private:
    juce::File folder;
};
} // namespace

TEST_F (PresetManagerTest, FailedWriteIntoAReadOnlyFolderKeepsTheEarlierFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root; the file-size-limit case covers root";

    expectFailedSaveKeepsEarlierFile ([this]
                                      { return std::make_unique<ScopedReadOnlyFolder> (home.getPresetFolder()); });
}

TEST_F (PresetManagerTest, FailedWriteUnderAFileSizeLimitKeepsTheEarlierFile)
{
    // A limit below the new file's size makes the write stop short, for root too.
    expectFailedSaveKeepsEarlierFile ([] { return std::make_unique<ScopedFileSizeLimit> (64); });
}

TEST_F (PresetManagerTest, NanAndGarbageInAUserFileLoadDefaults)
{
    ASSERT_TRUE (home.getPresetFolder().createDirectory());
    ASSERT_TRUE (home.getPresetFolder()
                     .getChildFile ("Junk.orprs")
                     .replaceWithText (Archive::plist (
                         "<key>Volume</key><real>nan</real><key>Glide</key><real>garbage</real>"
                         "<key>FilterCutoff</key><real>inf</real><key>AmpAttack</key><real>1e999</real>"
                         "<key>AmpDecay</key><real>-nan</real><key>FilterResonance</key><real>100</real>")));
    start();

    processor.setValue ("Volume", 6.0f);
    ASSERT_TRUE (manager->selectPresetByName ("JUNK", true));
    expectValue ("Volume", -6.0f);
    expectValue ("Glide", 0.0f);
    expectValue ("FilterCutoff", 6000.0f);
    expectValue ("AmpAttack", 4.0f);
    expectValue ("AmpDecay", 100.0f);
    expectValue ("FilterResonance", 24.0f); // clamped to the range
}

// A preset whose file held no preset loaded the default sound with nothing to tell it from one that
// read. Whatever the reason, it is now marked unreadable when listed and when loaded (and no
// longer once it reads), and it stays current under its name, which the host state keeps.
TEST_F (PresetManagerTest, PresetsThatCannotBeReadAreMarkedWhenListedAndWhenLoaded)
{
    struct Case
    {
        const char* name;
        std::string text;
    };
    const std::array cases {
        Case { "Damaged", "<?xml version=\"1.0\"?><plist><dict><key>Volume</key><real>-3</real>" },
        Case { "Foreign", "<?xml version=\"1.0\"?><patch><param id=\"Volume\" value=\"-3\"/></patch>" },
        Case { "Not Text", std::string ("\0\x01\x02\xff\xfe", 5) },
        Case { "Over A Limit", HostileXml::plist (HostileXml::nested (1000)) },
    };
    const auto presetFolder = writeUserPresets (2);

    for (const auto& c : cases)
        ASSERT_TRUE (presetFolder.getChildFile (juce::String (c.name) + ".orprs")
                         .replaceWithData (c.text.data(), c.text.size()));

    start();
    ASSERT_NE (find ("USER 0"), nullptr);
    EXPECT_FALSE (find ("USER 0")->unreadable);

    for (const auto& c : cases)
    {
        const auto name = juce::String (c.name).toUpperCase();
        SCOPED_TRACE (name);
        auto* preset = find (name);
        ASSERT_NE (preset, nullptr);
        EXPECT_TRUE (preset->unreadable) << "when listed";

        ASSERT_TRUE (manager->loadPreset (find ("USER 0")));
        EXPECT_FALSE (find ("USER 0")->unreadable);
        ASSERT_TRUE (manager->loadPreset (preset));
        EXPECT_TRUE (preset->unreadable) << "when loaded";
        expectValue ("Volume", -6.0f);
        EXPECT_EQ (manager->currentPreset, preset);
        EXPECT_EQ (manager->getCurrentPresetName(), name);
    }

    // A file gone since the listing cannot be read either; one that reads again is no longer marked.
    ASSERT_TRUE (presetFolder.getChildFile ("User 1.orprs").deleteFile());
    ASSERT_TRUE (manager->loadPreset (find ("USER 1")));
    EXPECT_TRUE (find ("USER 1")->unreadable);
    ASSERT_TRUE (presetFolder.getChildFile ("Damaged.orprs").replaceWithText (userPresetText ("bass", -3)));
    ASSERT_TRUE (manager->loadPreset (find ("DAMAGED")));
    EXPECT_FALSE (find ("DAMAGED")->unreadable);
    expectValue ("Volume", -3.0f);
}

TEST_F (PresetManagerTest, CategoryTaskResultsReachThePresetsOnTheMessageThread)
{
    const auto presetFolder = writeUserPresets (20);

    start();

    // The task reads the files again; rewrite one and remove another so that its results are
    // visible. "USER 9" sorts last, so the task, which pauses after every preset, reaches it last,
    // after "USER 8".
    ASSERT_TRUE (presetFolder.getChildFile ("User 9.orprs").replaceWithText (userPresetText ("drum", -3)));
    ASSERT_TRUE (presetFolder.getChildFile ("User 8.orprs").deleteFile());
    ASSERT_TRUE (presetFolder.getChildFile ("User 7.orprs").replaceWithText ("<plist><dict>"));
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;

    while (find ("USER 9")->categories != strings ({ "drum" }) && juce::Time::getMillisecondCounter() < deadline)
    {
        juce::Thread::yield();
        manager->updateOnMessageThread();
    }

    EXPECT_EQ (find ("USER 9")->categories, strings ({ "drum" }));
    EXPECT_EQ (find ("USER 0")->categories, strings ({ "bass" }));
    EXPECT_TRUE (find ("USER 8")->categories.empty()); // gone: read as an unreadable file
    EXPECT_TRUE (find ("USER 8")->unreadable);
    EXPECT_TRUE (find ("USER 7")->unreadable);
    EXPECT_FALSE (find ("USER 0")->unreadable);
}

TEST_F (PresetManagerTest, RescansWhileTheCategoryTaskRunsKeepEveryPresetValid)
{
    const auto presetFolder = writeUserPresets (40);

    start();

    for (int i = 0; i < 10; ++i)
    {
        ASSERT_TRUE (manager->savePreset ("Fresh " + juce::String (i), strings ({ "lead" })));
        manager->updateOnMessageThread();
        ASSERT_TRUE (manager->deletePreset (find ("USER " + juce::String (i))));
        manager->updateOnMessageThread();
    }

    EXPECT_EQ (PresetLists::userFolder (*manager)->presets.size(), 40u);
    EXPECT_EQ (find ("FRESH 9")->categories, strings ({ "lead" }));
    // Destroying the manager stops and joins the task.
    stop();
}

//==============================================================================
// Found by the factory archive fuzz harness: entries that give a folder or a preset without a
// name are not listed, and a document the XML library would hang on reads as no document.
TEST_F (PresetManagerTest, ArchiveEntriesWithoutNamesOrReadableDocumentsListSafely)
{
    using Archive::plist;
    start (Archive::build ({
        Archive::folder ("Presets/"),
        Archive::folder ("Presets//"),
        Archive::text ("Presets//Orphan.orprs", plist ("<key>Volume</key><real>-12</real>")),
        Archive::folder ("Presets/Pads/"),
        Archive::text ("Presets/Pads/.orprs", plist ("")),
        Archive::text ("Presets/Pads/Hang.orprs", "<plist><dict><key>Volume</key><?x?>-12</dict></plist>"),
        Archive::text ("Presets/Pads/packInfo.plist", "<plist><dict><key>PackName</key><?x?>Pads</dict></plist>"),
    }));

    EXPECT_EQ (namesOf (manager->getDirectories()), strings ({ "ALL", "USER", "FAVOURITES", "PADS" }));
    EXPECT_EQ (namesOf (PresetLists::all (*manager)), strings ({ "DEFAULT", "HANG" }));
    EXPECT_EQ (folder ("PADS")->packInfo.packName, "");

    processor.setValue ("Volume", -30.0f);
    EXPECT_TRUE (manager->loadPreset (find ("HANG")));
    expectValue ("Volume", processor.state.getParameter ("Volume")->convertFrom0to1 (
                               processor.state.getParameter ("Volume")->getDefaultValue()));
}

namespace
{
/** The archive with every `placeholder` in its entry names, in the entry headers and the central
    directory alike, replaced by `bytes` of the same length. JUCE's archive writer cannot write a
    name that is not UTF-8 as it is.
*/
juce::MemoryBlock withNameBytes (juce::MemoryBlock zip, const std::string& placeholder, const std::string& bytes)
{
    EXPECT_EQ (placeholder.size(), bytes.size());
    auto* data = static_cast<char*> (zip.getData());
    const auto* end = data + zip.getSize();

    for (auto* at = std::search (data, data + zip.getSize(), placeholder.begin(), placeholder.end()); at != end;
         at = std::search (at + 1, data + zip.getSize(), placeholder.begin(), placeholder.end()))
        std::copy (bytes.begin(), bytes.end(), at);

    return zip;
}
} // namespace

// Found by the factory archive fuzz harness: cutting a name that is not UTF-8 into folder and
// preset names read beyond it. Such entries are skipped; the valid entries beside them are listed.
TEST_F (PresetManagerTest, ArchiveEntriesWhoseNamesAreNotUtf8AreSkipped)
{
    const auto volume = Archive::plist ("<key>Volume</key><real>-12</real>");
    auto zip = Archive::build ({
        Archive::folder ("Presets/"),
        Archive::folder ("Presets/Pads/"),
        Archive::text ("Presets/Pads/Bad#.orprs", volume),
        Archive::text ("Presets/Pads/Cut%.orprs", volume),
        Archive::text ("Presets/Pads/Good.orprs", volume),
        Archive::text ("Presets/Pads/End.orprs&", volume),
        Archive::folder ("Presets/Latin@/"),
        Archive::text ("Presets/Latin@/Latin.orprs", volume),
    });

    struct Name
    {
        const char* placeholder;
        const char* bytes;
    };
    constexpr std::array names {
        Name { "Bad#", "Bad\xff" },     // a byte that UTF-8 never holds
        Name { "Cut%", "Cut\xe2" },     // a lead byte without its continuation bytes
        Name { "orprs&", "orprs\xf0" }, // a lead byte at the end of the name
        Name { "Latin@", "Latin\xe4" }, // a folder named in Latin-1, and its preset
    };

    for (const auto& name : names)
        zip = withNameBytes (std::move (zip), name.placeholder, name.bytes);

    start (std::move (zip));

    EXPECT_EQ (namesOf (manager->getDirectories()), strings ({ "ALL", "USER", "FAVOURITES", "PADS" }));
    EXPECT_EQ (namesOf (PresetLists::all (*manager)), strings ({ "DEFAULT", "GOOD" }));
    ASSERT_TRUE (manager->loadPreset (find ("GOOD")));
    expectValue ("Volume", -12.0f);
}

namespace
{
/** The archive with the uncompressed size that its central directory declares for the entry
    `name` replaced by `size`.
*/
juce::MemoryBlock withDeclaredSize (juce::MemoryBlock zip, const std::string& name, uint32_t size)
{
    auto* data = static_cast<uint8_t*> (zip.getData());
    const auto isEntryHeader = [&] (size_t at)
    {
        return juce::ByteOrder::littleEndianInt (data + at) == 0x02014b50 &&
               juce::ByteOrder::littleEndianShort (data + at + 28) == name.size() &&
               std::equal (name.begin(), name.end(), data + at + 46);
    };

    for (size_t at = 0; at + 46 + name.size() <= zip.getSize(); ++at)
        if (isEntryHeader (at))
            for (size_t i = 0; i < 4; ++i)
                data[at + 24 + i] = static_cast<uint8_t> (size >> (8 * i));

    return zip;
}

/** Limits the process's address space to what it holds now and `headroom` more, for its
    lifetime: a larger allocation fails, as on a machine without that much memory.
*/
class ScopedAddressSpaceLimit
{
public:
    explicit ScopedAddressSpaceLimit (rlim_t headroom)
    {
        getrlimit (RLIMIT_AS, &previous);
        rlim_t pages = 0;
        std::ifstream ("/proc/self/statm") >> pages;
        rlimit limit = previous;
        limit.rlim_cur = pages * static_cast<rlim_t> (sysconf (_SC_PAGESIZE)) + headroom;
        setrlimit (RLIMIT_AS, &limit);
    }

    ~ScopedAddressSpaceLimit() { setrlimit (RLIMIT_AS, &previous); }

private:
    rlimit previous {};
};
} // namespace

// A damaged archive can declare gigabytes for an entry of a few bytes. Reading a preset or an
// image reserved the declared size up front, which fails where the memory is not there; the
// entries are read as far as their data goes.
TEST_F (PresetManagerTest, ArchiveEntriesReadAsFarAsTheirDataWhateverSizeTheyDeclare)
{
    constexpr uint32_t fourGigabytes = 0xfffffff0u;
    constexpr rlim_t headroom = rlim_t { 1 } << 30;
    auto zip = Archive::build ({
        Archive::folder ("Presets/"),
        Archive::folder ("Presets/Pads/"),
        Archive::text ("Presets/Pads/Big.orprs", Archive::plist ("<key>Volume</key><real>-12</real>")),
        { "Presets/Pads/packImage.png", Archive::pngImage (16, 8) },
    });
    zip = withDeclaredSize (std::move (zip), "Presets/Pads/Big.orprs", fourGigabytes);
    zip = withDeclaredSize (std::move (zip), "Presets/Pads/packImage.png", fourGigabytes);

    {
        const ScopedAddressSpaceLimit limit (headroom);
        EXPECT_NO_THROW (start (std::move (zip)));
        ASSERT_NE (find ("BIG"), nullptr);
        EXPECT_NO_THROW (EXPECT_TRUE (manager->loadPreset (find ("BIG"))));
        EXPECT_NO_THROW (EXPECT_EQ (folder ("PADS")->getImage().getBounds(), juce::Rectangle<int> (16, 8)));
    }

    expectValue ("Volume", -12.0f);
}

TEST_F (PresetManagerTest, EmbeddedArchiveListsAndLoadsElectricity)
{
    manager = std::make_unique<PresetManager> ("orprs", VantrelBinaryData::FactoryPresets_zip,
                                               (size_t) VantrelBinaryData::FactoryPresets_zipSize, "Electricity",
                                               std::make_unique<PresetParser>());
    processor.manager = manager.get();
    manager->initialise (&processor, nullptr, processor.copyState());

    ASSERT_NE (manager->currentPreset, nullptr);
    EXPECT_EQ (manager->currentPreset->name, "ELECTRICITY");
    EXPECT_EQ (manager->currentPreset->kind, PresetKind::archivePreset);
    EXPECT_TRUE (manager->currentPreset->directory->packInfo.isMakerPack);
    EXPECT_FALSE (manager->currentPreset->directory->getImage().isNull());
    EXPECT_GT (PresetLists::all (*manager).size(), 2u);

    // Values from the file, texts included.
    expectValue ("Volume", -12.5f);
    expectValue ("FilterCutoff", 1900.0f);
    expectValue ("UnisonVoiceCount", 3.0f);
    expectValue ("UnisonTarget", 0.0f);          // "Osc 1 & 2"
    expectValue ("FmDestination", 1.0f);         // "Osc 1"
    expectValue ("EnvelopeDestination1", 20.0f); // "FilterCutoff"
    expectValue ("LfoSyncRate", 15.0f);          // "1/8"
    expectValue ("LfoDestination1", 9.0f);       // "Osc1PulseWidth"
    expectValue ("AmpSustain", 0.88f);
    EXPECT_FALSE (manager->presetModified);
}
