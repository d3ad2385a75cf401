// The settings file and user presets are replaced whole or not at all: under failing system calls
// (made to fail by this program's own C library functions, `SystemCallFaults`), through a link,
// and with two processes saving into one folder.

#include "plugin/FileReplacement.h"
#include "plugin/PresetArchiveBuilder.h"
#include "plugin/PresetManagerUnderFaults.h"
#include "plugin/SettingsFile.h"
#include "support/SystemCallFaults.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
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

juce::String userPresetText (float volume)
{
    return PresetArchiveBuilder::plist ("<key>Volume</key><real>" + juce::String (volume) + "</real>");
}

/** A user preset file of that name in the home's preset folder, made with it. */
juce::File writeUserPreset (const TemporaryHome& home, const char* fileName)
{
    const auto folder = home.getPresetFolder();
    const auto file = folder.getChildFile (fileName);
    return folder.createDirectory() && file.replaceWithText (userPresetText (-3.0f)) ? file : juce::File();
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
    const auto file = writeUserPreset (home, "Keep.orprs");
    ASSERT_TRUE (file.existsAsFile());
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

namespace
{
/** Every matching call, for the length of a test. */
constexpr int always = 1 << 30;

/** The system's path of `folder` (its links resolved), as the faults see a folder flushed. */
std::string systemPathOfFolder (const juce::File& folder)
{
    char path[PATH_MAX];
    const auto* resolved = ::realpath (folder.getFullPathName().toRawUTF8(), path);
    return resolved != nullptr ? std::string (resolved) : std::string();
}

struct stat statusOf (const juce::File& file)
{
    struct stat info = {};
    ::lstat (file.getFullPathName().toRawUTF8(), &info);
    return info;
}

std::string octal (mode_t mode)
{
    char text[8];
    std::snprintf (text, sizeof (text), "0%o", (unsigned) mode);
    return text;
}

/** A file of the user's that a replace keeps in its own mode and attributes: how to make it and
    how the product saves over it.
*/
struct ReplacedTarget
{
    const char* name;
    juce::File file;
    std::function<bool()> make;
    std::function<bool()> save;
};

/** A user preset saved over by `presets`, and the settings file. */
std::vector<ReplacedTarget> replacedTargets (const TemporaryHome& home, PresetManagerUnderFaults& presets)
{
    const auto settingsFile = createSettingsFile()->getFile();
    const auto presetFile = home.getPresetFolder().getChildFile ("PRIVATE.orprs");
    return {
        { "a user preset", presetFile, [presetFile] { return presetFile.replaceWithText (userPresetText (-3.0f)); },
          [&presets] { return presets.manager.savePreset ("PRIVATE", {}); } },
        { "the settings file", settingsFile,
          [settingsFile]
          {
              SettingsFile writer (settingsFile);
              writer.setValue (buildFavouritesKey(), fiveFavourites);
              return writer.saveIfNeeded();
          },
          [settingsFile] { return SettingsFile (settingsFile).changeValue (buildFavouritesKey(), withSixth); } },
    };
}

/** Sets the process's umask for its lifetime. */
class ScopedUmask
{
public:
    explicit ScopedUmask (mode_t mask)
        : previous (::umask (mask))
    {
    }
    ~ScopedUmask() { ::umask (previous); }

private:
    const mode_t previous;
};
} // namespace

// A home on a file system that keeps no locks: `flock` fails with ENOLCK (an NFS home whose lock
// manager cannot be reached), EOPNOTSUPP, ENOSYS or EINVAL, while a write and a rename work. Every
// preset save failed ("COULD NOT SAVE THE PRESET") and no favourite was ever stored: both now
// save without the lock, two instances' marks both reach the file, and the sweep, which can take
// no lock either, leaves another writer's temporary file where it is, however old it looks.
TEST (FileReplacementTest, SavesWorkWhereTheFileSystemKeepsNoLocks)
{
    const std::pair<int, const char*> errors[] {
        { ENOLCK, "ENOLCK" }, { EOPNOTSUPP, "EOPNOTSUPP" }, { ENOSYS, "ENOSYS" }, { EINVAL, "EINVAL" }
    };

    for (const auto& [error, name] : errors)
    {
        SCOPED_TRACE (name);
        TemporaryHome home;
        const auto settingsFile = createSettingsFile()->getFile();
        const auto folder = home.getPresetFolder();
        ASSERT_TRUE (folder.createDirectory());
        const auto otherWriters = folder.getChildFile (".0123456789abcdef.saving");
        ASSERT_TRUE (otherWriters.replaceWithText ("another writer's"));
        ASSERT_TRUE (
            otherWriters.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5)));

        PresetManagerUnderFaults presets;
        const SystemCallFaults::Scope faults (
            { { Call::flock, ".saving", error, {}, always }, { Call::flock, ".lock", error, {}, always } });

        presets.processor.setValue ("Volume", -12.0f);
        EXPECT_TRUE (presets.manager.savePreset ("Unlocked", {}));
        ASSERT_NE (presets.find ("UNLOCKED"), nullptr);
        presets.processor.setValue ("Volume", -24.0f);
        EXPECT_TRUE (presets.manager.savePreset ("UNLOCKED", {}, presets.find ("UNLOCKED")));
        EXPECT_TRUE (bytesOf (folder.getChildFile ("Unlocked.orprs")).find ("-24") != std::string::npos);

        SettingsFile first (settingsFile);
        SettingsFile second (settingsFile);
        EXPECT_TRUE (first.changeValue (buildFavouritesKey(), withSixth));
        EXPECT_TRUE (second.changeValue (buildFavouritesKey(), [] (const juce::String& held)
                                         { return mergeFavourites (held, {}, "ALL/G\n"); }));
        EXPECT_FALSE (first.hasUnwrittenChanges());
        EXPECT_FALSE (second.hasUnwrittenChanges());
        EXPECT_EQ (SettingsFile (settingsFile).getValue (buildFavouritesKey()), "ALL/F\nALL/G\n");

        EXPECT_EQ (bytesOf (otherWriters), "another writer's");
        EXPECT_EQ (temporaryFilesIn (folder), 1);
        EXPECT_EQ (temporaryFilesIn (settingsFile.getParentDirectory()), 0);
    }
}

// Where the file system keeps no locks, the instances of one process (a host's plug-ins) still take
// turns: two that mark favourites at the same time each read, merge and write in one step, and
// every mark reaches the file.
TEST (FileReplacementTest, WithoutLocksTheInstancesOfOneProcessStillTakeTurns)
{
    TemporaryHome home;
    const auto settingsFile = createSettingsFile()->getFile();
    const SystemCallFaults::Scope faults (
        { { Call::flock, ".saving", ENOLCK, {}, always }, { Call::flock, ".lock", ENOLCK, {}, always } });
    constexpr int marksEach = 25;

    const auto marker = [&] (const char* folder)
    {
        return std::async (std::launch::async,
                           [&, folder]
                           {
                               // A mark not written at once (the other held the lock too long) is
                               // written when the settings close.
                               SettingsFile settings (settingsFile);

                               for (int i = 0; i < marksEach; ++i)
                               {
                                   const auto line = juce::String (folder) + "/" + juce::String (i) + "\n";
                                   settings.changeValue (buildFavouritesKey(), [line] (const juce::String& held)
                                                         { return mergeFavourites (held, {}, line); });
                               }
                           });
    };

    auto first = marker ("ALL");
    auto second = marker ("USER");
    first.get();
    second.get();

    juce::StringArray lines;
    lines.addTokens (SettingsFile (settingsFile).getValue (buildFavouritesKey()), "\n", "");
    lines.removeEmptyStrings();
    EXPECT_EQ (lines.size(), 2 * marksEach);
}

// A user's preset or settings file with a mode of its own, under a umask of 022: a replaced file
// was left 0644, readable by every account, and a read-only one was replaced without a word. The
// replacement now keeps the mode and the owner (where the process may set it; as root the test
// gives the file another account), its temporary file is never more open than the file while it
// holds any of its data, and a file that no one may write is kept, the save reported failed.
TEST (FileReplacementTest, AReplacedFileKeepsItsModeAndOwnerAndAReadOnlyOneIsKept)
{
    TemporaryHome home;
    const ScopedUmask umask (022);
    ASSERT_TRUE (home.getPresetFolder().createDirectory());
    PresetManagerUnderFaults presets;

    for (const auto& target : replacedTargets (home, presets))
    {
        for (const mode_t mode : { 0600u, 0640u, 0604u, 0660u, 0444u, 0400u })
        {
            SCOPED_TRACE (std::string (target.name) + ", mode " + octal (mode));
            const auto fullPath = target.file.getFullPathName();
            const auto* path = fullPath.toRawUTF8();
            ASSERT_TRUE (target.file.deleteFile());
            ASSERT_TRUE (target.make());
            ASSERT_EQ (::chmod (path, mode), 0);
            const auto owned = ::chown (path, 4242, 4343) == 0;
            const auto before = bytesOf (target.file);
            const auto writable = (mode & 0200) != 0;
            mode_t temporaryMode = 0;
            auto saved = false;

            {
                const auto look = [&] (const SystemCallFaults::Seen& seen)
                {
                    struct stat info = {};

                    if (temporaryMode == 0 && ::stat (seen.path.c_str(), &info) == 0)
                        temporaryMode = info.st_mode & 07777;
                };
                const SystemCallFaults::Scope faults ({ { Call::write, ".saving", 0, look, always } });
                saved = target.save();
            }

            const auto after = statusOf (target.file);
            EXPECT_EQ (saved, writable);
            EXPECT_EQ (octal (after.st_mode & 07777), octal (mode));
            EXPECT_EQ (bytesOf (target.file) == before, ! writable);

            if (owned)
            {
                EXPECT_EQ (after.st_uid, 4242u);
                EXPECT_EQ (after.st_gid, 4343u);
            }

            if (writable)
            {
                EXPECT_EQ (temporaryMode & ~mode, 0u) << "the temporary file was " << octal (temporaryMode);
            }

            EXPECT_EQ (temporaryFilesIn (target.file.getParentDirectory()), 0);
            ASSERT_EQ (::chmod (path, 0644), 0);
        }
    }
}

namespace
{
constexpr char accessListName[] = "system.posix_acl_access";
constexpr char userAttributeName[] = "user.origin";

/** An access control list as the system stores it: the owner and the account `other` may read and
    write, the group and everyone else nothing. Its mask lets the named account's rights through,
    so the file's mode reads 0660.
*/
std::string accessListGranting (uid_t other)
{
    struct Entry
    {
        uint16_t tag;
        uint16_t permissions;
        uint32_t id;
    };
    constexpr uint32_t none = 0xffffffff;
    constexpr uint16_t readWrite = 6;
    const Entry entries[] { { 0x01, readWrite, none }, // the owner
                            { 0x02, readWrite, (uint32_t) other },
                            { 0x04, 0, none },         // the group
                            { 0x10, readWrite, none }, // the mask
                            { 0x20, 0, none } };       // everyone else
    std::string bytes ("\x02\0\0\0", 4);
    bytes.append (reinterpret_cast<const char*> (entries), sizeof (entries));
    return bytes;
}

/** The value of the attribute `name` of the file at `path` (its links not followed), or "none". */
std::string attributeOf (const std::string& path, const char* name)
{
    char value[1024];
    const auto size = ::lgetxattr (path.c_str(), name, value, sizeof (value));
    return size >= 0 ? std::string (value, (size_t) size) : std::string ("none");
}
} // namespace

// A user's preset or settings file of mode 0600 that an access control list lets another account
// read and write, holding an attribute of the user's own. A save dropped both: that account lost
// the file, and the list's mask became the group's bits (0660), so every member of the group could
// write it. The replacement now keeps the list and the attribute, and holds them before any of its
// data. Where they cannot be carried over (an attribute that cannot be set, an owner or group that
// cannot be kept, under which the list would name other accounts' rights), the file is kept as it
// was and the save fails, as any failed save does: without the list, or under another owner, the
// replacement would be open to other accounts than the file.
TEST (FileReplacementTest, AReplacedFileKeepsItsAccessListAndAttributes)
{
    TemporaryHome home;
    const ScopedUmask umask (022);
    ASSERT_TRUE (home.getPresetFolder().createDirectory());
    const auto accessList = accessListGranting (4244);
    const auto probe = home.getFolder().getChildFile ("probe").getFullPathName().toStdString();
    ASSERT_TRUE (juce::File (probe).create());

    if (::setxattr (probe.c_str(), accessListName, accessList.data(), accessList.size(), 0) != 0 && errno == ENOTSUP)
        GTEST_SKIP() << "the file system of " << probe << " keeps no access control lists";

    PresetManagerUnderFaults presets;

    struct Case
    {
        const char* name;
        std::vector<Fault> faults;
        bool saved;
    };
    const Case cases[] {
        { "saved", {}, true },
        { "the list cannot be set",
          { { Call::setAttribute, std::string (" ") + accessListName, ENOSPC, {}, always } },
          false },
        { "the user's attribute cannot be set",
          { { Call::setAttribute, std::string (" ") + userAttributeName, EDQUOT, {}, always } },
          false },
        { "the owner cannot be kept", { { Call::chown, ".saving", EPERM, {}, always } }, false },
    };

    for (const auto& target : replacedTargets (home, presets))
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (target.name) + ", " + c.name);
            const auto path = target.file.getFullPathName().toStdString();
            ASSERT_TRUE (target.file.deleteFile());
            ASSERT_TRUE (target.make());
            ASSERT_EQ (::chmod (path.c_str(), 0600), 0);
            const auto owned = ::chown (path.c_str(), 4242, 4343) == 0;
            ASSERT_EQ (::setxattr (path.c_str(), accessListName, accessList.data(), accessList.size(), 0), 0);
            const std::string origin ("made on the studio machine");
            ASSERT_EQ (::setxattr (path.c_str(), userAttributeName, origin.data(), origin.size(), 0), 0);
            ASSERT_EQ (octal (statusOf (target.file).st_mode & 07777), "0660");

            if (! c.faults.empty() && c.faults.front().call == Call::chown && ! owned)
            {
                // The file is this process's own: there is no owner to give away.
                continue;
            }

            const auto before = bytesOf (target.file);
            std::string temporaryList;
            mode_t modeBeforeList = 0;
            auto saved = false;

            {
                const auto look = [&] (const SystemCallFaults::Seen& seen)
                {
                    if (temporaryList.empty())
                        temporaryList = attributeOf (seen.path, accessListName);
                };
                const auto lookBeforeList = [&] (const SystemCallFaults::Seen& seen)
                {
                    struct stat info = {};

                    if (::stat (seen.path.substr (0, seen.path.rfind (' ')).c_str(), &info) == 0)
                        modeBeforeList = info.st_mode & 07777;
                };
                auto faults = c.faults;
                faults.push_back ({ Call::write, ".saving", 0, look, always });
                faults.push_back ({ Call::setAttribute, std::string (" ") + accessListName, 0, lookBeforeList });
                const SystemCallFaults::Scope scope (faults);
                saved = target.save();
            }

            const auto after = statusOf (target.file);
            EXPECT_EQ (saved, c.saved);
            EXPECT_EQ (bytesOf (target.file) == before, ! c.saved);
            EXPECT_EQ (attributeOf (path, accessListName), accessList) << "the access control list";
            EXPECT_EQ (attributeOf (path, userAttributeName), origin);
            EXPECT_EQ (octal (after.st_mode & 07777), "0660");

            if (owned)
            {
                EXPECT_EQ (after.st_uid, 4242u);
                EXPECT_EQ (after.st_gid, 4343u);
            }

            if (c.saved)
            {
                EXPECT_EQ (temporaryList, accessList) << "the temporary file held data before its list";
                EXPECT_EQ (octal (modeBeforeList), "0600") << "open to the group before its list";
            }

            EXPECT_EQ (temporaryFilesIn (target.file.getParentDirectory()), 0);
        }
    }
}

// The folder's flush after the rename fails (EIO from a network file system): the new file is in
// place, so the save is done. SAVE said "COULD NOT SAVE THE PRESET", SAVE AS left the new preset
// unlisted and the old one current, and a favourite's change stayed pending, its file written
// again every 3 s for ever.
TEST (FileReplacementTest, OnceRenamedASaveIsDoneThoughTheFolderCannotBeFlushed)
{
    TemporaryHome home;
    const auto settingsFile = createSettingsFile()->getFile();
    const auto folder = home.getPresetFolder();
    ASSERT_TRUE (folder.createDirectory());
    PresetManagerUnderFaults presets;
    SettingsFile settings (settingsFile);
    const SystemCallFaults::Scope faults (
        { { Call::fsync, systemPathOfFolder (folder), EIO, {}, always },
          { Call::fsync, systemPathOfFolder (settingsFile.getParentDirectory()), EIO, {}, always } });

    presets.processor.setValue ("Volume", -12.0f);
    EXPECT_TRUE (presets.manager.savePreset ("Flush Lost", {})) << "SAVE AS";
    auto* saved = presets.find ("FLUSH LOST");
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (presets.manager.currentPreset, saved);
    EXPECT_FALSE (presets.manager.presetModified);

    presets.processor.setValue ("Volume", -24.0f);
    EXPECT_TRUE (presets.manager.savePreset ("FLUSH LOST", {}, saved)) << "SAVE";
    EXPECT_TRUE (bytesOf (folder.getChildFile ("Flush Lost.orprs")).find ("-24") != std::string::npos);

    EXPECT_TRUE (settings.changeValue (buildFavouritesKey(), withSixth));
    EXPECT_FALSE (settings.needsRetry()) << "written again and again";
    EXPECT_EQ (SettingsFile (settingsFile).getValue (buildFavouritesKey()), "ALL/F\n");

    const auto calls = faults.calls();
    EXPECT_NE (std::find (calls.begin(), calls.end(), "fsync " + systemPathOfFolder (folder)), calls.end())
        << "the folder's flush was tried";
}

// A write may store fewer bytes than it was given, or none when a signal interrupts it (EINTR):
// the replace writes the rest. A replace that took a short write for the whole reported 7 of
// 20 000 bytes saved.
TEST (FileReplacementTest, AShortOrInterruptedWriteIsCompleted)
{
    TemporaryHome home;
    const auto target = home.getFolder().getChildFile ("Long.orprs");
    std::string data;

    for (int i = 0; data.size() < 20000; ++i)
        data += std::to_string (i) + " ";

    data.resize (20000);

    struct Case
    {
        const char* name;
        std::vector<Fault> faults;
    };
    const Case cases[] {
        { "interrupted twice, then three writes of 7 bytes",
          { { Call::write, ".saving", EINTR, {}, 2 }, { Call::write, ".saving", 0, {}, 3, 7 } } },
        { "every write 7 bytes", { { Call::write, ".saving", 0, {}, always, 7 } } },
        { "interrupted between short writes",
          { { Call::write, ".saving", 0, {}, 1, 1000 },
            { Call::write, ".saving", EINTR, {}, 1 },
            { Call::write, ".saving", 0, {}, 1, 1 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (target.replaceWithText ("before"));
        bool saved = false;

        {
            const SystemCallFaults::Scope faults (c.faults);
            saved = FileReplacement::replaceWithData (target, data.data(), data.size());
        }

        const auto written = bytesOf (target);
        EXPECT_TRUE (saved);
        EXPECT_EQ (written.size(), data.size());
        EXPECT_TRUE (written == data);
    }
}

// The settings file is a symbolic link that loops, to itself or through another link: nothing can
// read it, and JUCE's move, which follows the link, could not move it aside, so the settings fell
// back to memory: favourites marked were reported stored, and a fresh instance had none. The link
// itself is now moved aside (as a link, naming what it named) and a fresh file written; while it
// cannot be moved (here its rename fails), each change stays pending, never reported stored.
TEST (FileReplacementTest, ASettingsFileThatIsALoopingLinkIsMovedAsideAsALink)
{
    TemporaryHome home;
    const auto file = createSettingsFile()->getFile();
    const auto other = file.getSiblingFile ("loop.settings");
    const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");
    const auto key = buildFavouritesKey();
    const auto mark = [] (const char* line)
    { return [line] (const juce::String& held) { return mergeFavourites (held, {}, line); }; };

    for (const auto throughAnother : { false, true })
    {
        for (const auto renameFails : { false, true })
        {
            SCOPED_TRACE (std::string (throughAnother ? "two links to each other" : "a link to itself") +
                          (renameFails ? ", its rename failing twice" : ""));
            ASSERT_TRUE (file.getParentDirectory().deleteRecursively());
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            const auto named = throughAnother ? other.getFileName() : file.getFileName();
            ASSERT_EQ (::symlink (named.toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);

            if (throughAnother)
            {
                ASSERT_EQ (::symlink (file.getFileName().toRawUTF8(), other.getFullPathName().toRawUTF8()), 0);
            }

            bool firstStored = false;
            bool secondStored = false;
            std::unique_ptr<SettingsFile> settings;

            {
                const SystemCallFaults::Scope faults (
                    { { Call::rename, ".unreadable", renameFails ? EACCES : 0, {}, renameFails ? 2 : 0 } });
                settings = std::make_unique<SettingsFile> (file);
                firstStored = settings->changeValue (key, mark ("ALL/A\n"));
            }

            secondStored = settings->changeValue (key, mark ("ALL/B\n"));
            EXPECT_EQ (firstStored, ! renameFails);
            EXPECT_TRUE (secondStored);
            EXPECT_FALSE (settings->hasUnwrittenChanges());
            EXPECT_EQ (SettingsFile (file).getValue (key), "ALL/A\nALL/B\n") << "a fresh instance";
            EXPECT_TRUE (file.existsAsFile() && ! file.isSymbolicLink());

            char link[PATH_MAX] = {};
            ASSERT_GT (::readlink (aside.getFullPathName().toRawUTF8(), link, sizeof (link) - 1), 0)
                << "moved aside as a link";
            EXPECT_EQ (juce::String (link), named);
        }
    }
}

// DELETE of a preset whose file cannot be removed (a read-only folder or mount) or that another
// instance removed first: false, which the editor reports. A file removed by another instance
// leaves the lists of this one too, where it stayed listed, naming a file that was gone.
TEST (FileReplacementTest, ADeleteThatRemovesNothingIsReportedAndAGoneFileLeavesTheList)
{
    TemporaryHome home;
    const auto file = writeUserPreset (home, "Shared.orprs");
    ASSERT_TRUE (file.existsAsFile());
    PresetManagerUnderFaults first;
    PresetManagerUnderFaults second;

    for (const auto error : { EROFS, EACCES, EPERM })
    {
        SCOPED_TRACE (std::strerror (error));
        const SystemCallFaults::Scope faults ({ { Call::unlink, "/Shared.orprs", error, {}, always } });
        EXPECT_FALSE (first.manager.deletePreset (first.find ("SHARED")));
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_NE (first.find ("SHARED"), nullptr);
    }

    ASSERT_TRUE (first.manager.loadPreset (first.find ("SHARED")));
    ASSERT_TRUE (second.manager.deletePreset (second.find ("SHARED")));
    EXPECT_FALSE (file.exists());
    EXPECT_FALSE (first.manager.deletePreset (first.find ("SHARED"))) << "removed by the other instance";
    EXPECT_EQ (first.find ("SHARED"), nullptr);
    EXPECT_EQ (first.manager.currentPreset, nullptr);
    EXPECT_EQ (first.manager.getCurrentPresetName(), "SHARED");
}
