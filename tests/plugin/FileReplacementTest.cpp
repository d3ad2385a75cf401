// The settings file and user presets are replaced whole or not at all: under failing system calls
// (made to fail by this program's own C library functions, `SystemCallFaults`), through a link,
// and with two processes saving into one folder.

#include "plugin/FileReplacement.h"
#include "plugin/PresetArchiveBuilder.h"
#include "plugin/PresetTestProcessor.h"
#include "plugin/SettingsFile.h"
#include "support/SystemCallFaults.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using SystemCallFaults::Call;
using SystemCallFaults::Fault;

const juce::String fiveFavourites { "ALL/A\nALL/B\nALL/C\nALL/D\nALL/E\n" };

/** The sixth mark as the preset browser stores it: the change from no mark to this one. */
juce::String withSixth (const juce::String& held) { return mergeFavourites (held, {}, "ALL/F\n"); }

std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

int temporaryFilesIn (const juce::File& folder)
{
    const auto entries = folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    return (int) std::count_if (entries.begin(), entries.end(),
                                [] (const juce::File& entry)
                                { return FileReplacement::isTemporaryFileName (entry.getFileName().toRawUTF8()); });
}

/** Waits for `file` to exist, for a generous time; false when it never does. */
bool waitForFile (const juce::File& file)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000.0;

    while (! file.exists())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        juce::Thread::sleep (2);
    }

    return true;
}

/** The path the system gives `file` (links of its folders resolved), as the faults see paths. */
std::string systemPathOf (const juce::File& file)
{
    char folder[PATH_MAX];
    const auto resolved = ::realpath (file.getParentDirectory().getFullPathName().toRawUTF8(), folder);
    return std::string (resolved != nullptr ? resolved : "") + "/" + file.getFileName().toStdString();
}

/** Faults of one replace; an empty `pathEnding` stands for the replaced file's name. */
struct ReplaceCase
{
    std::string name;
    std::vector<Fault> faults;
};

std::vector<Fault> aimedAt (std::vector<Fault> faults, const juce::File& target)
{
    for (auto& fault : faults)
        if (fault.pathEnding.empty())
            fault.pathEnding = "/" + target.getFileName().toStdString();

    return faults;
}

/** Failures of the steps of a replace, each of which must leave the earlier file as it was. */
std::vector<ReplaceCase> failedReplaces()
{
    std::vector<ReplaceCase> cases;
    const std::pair<int, const char*> renameErrors[] {
        { EIO, "EIO" }, { EINTR, "EINTR" }, { ENOSPC, "ENOSPC" }, { EDQUOT, "EDQUOT" }, { EBUSY, "EBUSY" }
    };

    // With a later write into the file failing too: a copy in place of the rename would leave it cut.
    for (const auto& [error, name] : renameErrors)
        cases.push_back ({ std::string ("the rename fails once with ") + name,
                           { { Call::rename, "", error }, { Call::write, "", ENOSPC } } });

    // As a sync client or another writer's sweep would do it.
    cases.push_back (
        { "the temporary file goes before the rename",
          { { Call::rename, "", 0, [] (const SystemCallFaults::Seen& seen) { ::unlink (seen.from.c_str()); } } } });
    cases.push_back ({ "a write of the temporary file fails", { { Call::write, ".saving", ENOSPC } } });
    cases.push_back ({ "the temporary file cannot be flushed", { { Call::fsync, ".saving", EIO } } });
    return cases;
}

class PresetManagerUnderFaults
{
public:
    PresetManagerUnderFaults()
        : archive (PresetArchiveBuilder::build ({ PresetArchiveBuilder::folder ("Presets/") }))
        , manager ("orprs", archive.getData(), archive.getSize(), {}, std::make_unique<PresetParser>())
    {
        processor.manager = &manager;
        manager.initialise (&processor, nullptr, processor.copyState());
    }

    ~PresetManagerUnderFaults() { processor.manager = nullptr; }

    Preset* find (const juce::String& name) const
    {
        for (auto* preset : manager.getFilteredPresets())
            if (preset->name == name)
                return preset;

        return nullptr;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    PresetTestProcessor processor;
    juce::MemoryBlock archive;
    PresetManager manager;
};

juce::String userPresetText (float volume)
{
    return PresetArchiveBuilder::plist ("<key>Volume</key><real>" + juce::String (volume) + "</real>");
}
} // namespace

// Five favourites stored, and an instance adds a sixth while a step of its write fails: the write
// says so, the change stays pending and the file keeps every byte; once the fault is gone the next
// write stores all six. JUCE's replace deleted the file first and, on a failed rename, copied
// through a stream whose failed flush it ignored: the file was left empty and the write reported
// done. A failed existence check made the write take the file for none and store the sixth alone;
// only an open that finds nothing means "no file yet", any other failure keeps the change pending.
TEST (FileReplacementTest, AFailedSettingsWriteKeepsTheFileAndTheChangePending)
{
    TemporaryHome home;
    const auto file = createSettingsFile()->getFile();
    const auto key = buildFavouritesKey();

    struct Case
    {
        std::string name;
        std::vector<Fault> faults;
        bool reported;
    };
    std::vector<Case> cases;

    for (auto& c : failedReplaces())
        cases.push_back ({ c.name, std::move (c.faults), false });

    const std::pair<int, const char*> lookErrors[] { { EIO, "EIO" }, { ESTALE, "ESTALE" }, { EINTR, "EINTR" } };

    for (const auto& [error, name] : lookErrors)
    {
        cases.push_back (
            { std::string ("the existence check fails with ") + name, { { Call::access, "", error } }, true });
        cases.push_back ({ std::string ("the open fails with ") + name, { { Call::open, "", error } }, false });
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (file.getParentDirectory().deleteRecursively());

        {
            SettingsFile writer (file);
            writer.setValue (key, fiveFavourites);
            ASSERT_TRUE (writer.saveIfNeeded());
        }

        const auto before = bytesOf (file);
        SettingsFile settings (file);
        bool reported = false;

        {
            const SystemCallFaults::Scope faults (aimedAt (c.faults, file));
            reported = settings.changeValue (key, withSixth);
        }

        EXPECT_EQ (reported, c.reported);
        EXPECT_EQ (settings.hasUnwrittenChanges(), ! c.reported);
        EXPECT_EQ (settings.getValue (key), fiveFavourites + "ALL/F\n");

        if (! c.reported)
        {
            EXPECT_EQ (bytesOf (file), before);
            EXPECT_EQ (SettingsFile (file).getValue (key), fiveFavourites);
        }

        EXPECT_EQ (temporaryFilesIn (file.getParentDirectory()), 0);
        EXPECT_TRUE (settings.saveIfNeeded());
        EXPECT_FALSE (settings.hasUnwrittenChanges());
        EXPECT_EQ (SettingsFile (file).getValue (key), fiveFavourites + "ALL/F\n");
    }
}

// SAVE over a user preset while a step of the write fails: the save reports the failure (the
// editor then says so) and the preset keeps every byte. It reported success and left the preset
// empty.
TEST (FileReplacementTest, AFailedPresetSaveIsReportedAndKeepsThePreset)
{
    TemporaryHome home;
    const auto folder = home.getPresetFolder();
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("Keep.orprs");
    ASSERT_TRUE (file.replaceWithText (userPresetText (-3.0f)));
    const auto before = bytesOf (file);
    PresetManagerUnderFaults presets;
    presets.processor.setValue ("Volume", -40.0f);

    for (const auto& c : failedReplaces())
    {
        SCOPED_TRACE (c.name);
        const SystemCallFaults::Scope faults (aimedAt (c.faults, file));
        EXPECT_FALSE (presets.manager.savePreset ("KEEP", {}, presets.find ("KEEP")));
        EXPECT_EQ (bytesOf (file), before);
        EXPECT_EQ (temporaryFilesIn (folder), 0);
    }

    EXPECT_TRUE (presets.manager.savePreset ("KEEP", {}, presets.find ("KEEP")));
    EXPECT_NE (bytesOf (file), before);
}

// A settings file or a user preset that is a symbolic link to a file elsewhere stays a link, and
// the file it names takes the change (a dangling link's file is made). The link was replaced by a
// regular file, and the linked file silently stopped receiving changes.
TEST (FileReplacementTest, ALinkedFileIsWrittenThroughItsLink)
{
    TemporaryHome home;
    const auto elsewhere = home.getFolder().getChildFile ("Elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto file = createSettingsFile()->getFile();
    const auto key = buildFavouritesKey();

    for (const auto dangling : { false, true })
    {
        SCOPED_TRACE (dangling ? "the settings file, a dangling link" : "the settings file");
        const auto linked = elsewhere.getChildFile (dangling ? "new.settings" : "shared.settings");
        ASSERT_TRUE (file.deleteFile());

        if (! dangling)
        {
            SettingsFile writer (linked);
            writer.setValue (key, fiveFavourites);
            ASSERT_TRUE (writer.saveIfNeeded());
        }

        ASSERT_TRUE (linked.createSymbolicLink (file, true));
        SettingsFile settings (file);
        EXPECT_TRUE (settings.changeValue (key, withSixth));
        EXPECT_TRUE (file.isSymbolicLink());
        EXPECT_EQ (SettingsFile (linked).getValue (key), (dangling ? juce::String() : fiveFavourites) + "ALL/F\n");
    }

    SCOPED_TRACE ("a user preset, linked by a relative path");
    const auto folder = home.getPresetFolder();
    ASSERT_TRUE (folder.createDirectory());
    const auto linkedPreset = folder.getSiblingFile ("Shared").getChildFile ("Linked.orprs");
    ASSERT_TRUE (linkedPreset.create());
    ASSERT_TRUE (linkedPreset.replaceWithText (userPresetText (-3.0f)));
    const auto preset = folder.getChildFile ("Linked.orprs");
    ASSERT_EQ (::symlink ("../Shared/Linked.orprs", preset.getFullPathName().toRawUTF8()), 0);

    PresetManagerUnderFaults presets;
    presets.processor.setValue ("Volume", -40.0f);
    EXPECT_TRUE (presets.manager.savePreset ("LINKED", {}, presets.find ("LINKED")));
    EXPECT_TRUE (preset.isSymbolicLink());

    PresetManagerUnderFaults reader;
    ASSERT_TRUE (reader.manager.loadPreset (reader.find ("LINKED")));
    EXPECT_FLOAT_EQ (reader.processor.valueOf ("Volume"), reader.processor.snapped ("Volume", -40.0f));
}

// The temporary file's data is flushed to disk before it is renamed over the file, and the folder
// after the rename, so that a power cut never leaves a renamed file without its data or a write
// reported done that the folder does not hold. The folder was never flushed.
TEST (FileReplacementTest, TheDataIsOnDiskBeforeTheRenameAndTheFolderAfterIt)
{
    TemporaryHome home;
    const auto settingsFile = createSettingsFile()->getFile();
    const auto presetFile = home.getPresetFolder().getChildFile ("Flushed.orprs");
    ASSERT_TRUE (home.getPresetFolder().createDirectory());
    PresetManagerUnderFaults presets;

    struct Case
    {
        const char* name;
        juce::File target;
        std::function<bool()> write;
    };
    const Case cases[] {
        { "the settings file", settingsFile,
          [&] { return SettingsFile (settingsFile).changeValue (buildFavouritesKey(), withSixth); } },
        { "a user preset", presetFile, [&] { return presets.manager.savePreset ("Flushed", {}); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const SystemCallFaults::Scope recorded;
        ASSERT_TRUE (c.write());
        const auto calls = recorded.calls();
        const auto target = systemPathOf (c.target);
        const auto folder = target.substr (0, target.rfind ('/'));

        const auto renamed = std::find_if (
            calls.begin(), calls.end(),
            [&] (const std::string& call)
            {
                return call.rfind ("rename ", 0) == 0 && call.size() > target.size() + 7 &&
                       call.compare (call.size() - target.size() - 1, target.size() + 1, " " + target) == 0;
            });
        ASSERT_NE (renamed, calls.end()) << "no rename over " << target;
        const auto temporary = renamed->substr (7, renamed->size() - target.size() - 8);
        const auto lastWrite = std::find (std::make_reverse_iterator (renamed), calls.rend(), "write " + temporary);
        const auto flushed = std::find (calls.begin(), renamed, "fsync " + temporary);
        const auto lastWriteBeforeFlush =
            std::find (std::make_reverse_iterator (flushed), calls.rend(), "write " + temporary);

        EXPECT_TRUE (lastWrite != calls.rend()) << "the temporary file " << temporary << " was never written";
        EXPECT_TRUE (flushed != renamed) << "the temporary file was not flushed before the rename";
        EXPECT_TRUE (lastWrite == lastWriteBeforeFlush) << "written after its flush";
        EXPECT_TRUE (std::find (renamed, calls.end(), "fsync " + folder) != calls.end())
            << "the folder was not flushed after the rename";
    }
}

namespace
{
/** Set in the child of the two-process test: the preset folder it saves into. */
const char* const sweepingChildVariable = "VANTREL_SWEEPING_CHILD";

juce::File readyFileBeside (const juce::File& folder) { return folder.getSiblingFile ("paused before its rename"); }
juce::File sweptFileBeside (const juce::File& folder) { return folder.getSiblingFile ("saved with its clock ahead"); }
} // namespace

// Two processes save user presets into one folder, one with its clock 120 s ahead, to which the
// other's temporary files look two minutes old. The other is paused between its write and its
// rename while the first saves: its temporary file is locked, so the sweep of the first leaves
// it, and the sweep takes only files of the exact name written here. Before, the sweep took any
// ".<name>.saving" that looked a minute old: the paused save was reported done with the preset
// left empty, and a user's own ".notes.saving" went too. A file of a killed writer still goes.
TEST (FileReplacementTest, ASweepNeverTakesAnotherWritersFileWhateverTheClocksSay)
{
    TemporaryHome home;
    const auto folder = home.getPresetFolder();
    ASSERT_TRUE (folder.createDirectory());
    const auto notes = folder.getChildFile (".notes.saving");
    const auto killed = folder.getChildFile (".0123456789abcdef.saving");
    const auto target = folder.getChildFile ("Lead.orprs");
    ASSERT_TRUE (notes.replaceWithText ("the user's own"));
    ASSERT_TRUE (killed.replaceWithText ("half a write"));
    ASSERT_TRUE (killed.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5)));
    ASSERT_TRUE (target.replaceWithText ("before"));

    juce::ChildProcess child;
    setenv (sweepingChildVariable, folder.getFullPathName().toRawUTF8(), 1);
    const auto started = child.start (
        juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                            "--gtest_filter=FileReplacementChild.SavesWithItsClockAhead" });
    unsetenv (sweepingChildVariable);
    ASSERT_TRUE (started);

    auto saved = false;

    {
        const auto pause = [&] (const SystemCallFaults::Seen&)
        {
            EXPECT_TRUE (readyFileBeside (folder).create());
            EXPECT_TRUE (waitForFile (sweptFileBeside (folder))) << "the other process never saved";
        };
        const SystemCallFaults::Scope faults ({ { Call::rename, "/Lead.orprs", 0, pause } });
        saved = FileReplacement::replaceWithText (target, "lead");
    }

    const auto output = child.readAllProcessOutput();
    EXPECT_TRUE (child.waitForProcessToFinish (60000));
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;

    EXPECT_TRUE (saved);
    EXPECT_EQ (bytesOf (target), "lead");
    EXPECT_EQ (bytesOf (folder.getChildFile ("Pad.orprs")), "pad");
    EXPECT_EQ (bytesOf (notes), "the user's own");
    EXPECT_FALSE (killed.exists());
    EXPECT_EQ (temporaryFilesIn (folder), 0);
}

// The child process of the test above; skipped when run on its own.
TEST (FileReplacementChild, SavesWithItsClockAhead)
{
    const auto* folderPath = std::getenv (sweepingChildVariable);

    if (folderPath == nullptr)
        GTEST_SKIP() << "run by FileReplacementTest only";

    const juce::File folder (folderPath);
    SystemCallFaults::setClockAheadSeconds (120);
    ASSERT_TRUE (waitForFile (readyFileBeside (folder))) << "the other process never paused";
    EXPECT_TRUE (FileReplacement::replaceWithText (folder.getChildFile ("Pad.orprs"), "pad"));
    EXPECT_TRUE (sweptFileBeside (folder).create());
}
