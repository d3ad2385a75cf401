// Favourites shared by every instance of the plug-in through the settings file: instances in one
// process and in separate processes, closing in any order, keep each other's marks.

#include "plugin/OrlanProcessor.h"
#include "plugin/SettingsFile.h"
#include "support/SystemCallFaults.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{
/** Set in a child process of the two-process test: the presets it marks, separated by "|". */
const char* const childFavouritesVariable = "VANTREL_CHILD_FAVOURITES";
/** Set in a child process of the tests of failed reads and writes: what the child does. */
const char* const childCaseVariable = "VANTREL_CHILD_CASE";

/** Marks or unmarks the named presets one by one, each stored as the browser's star stores it. */
void mark (OrlanProcessor& processor, const juce::StringArray& names, bool on = true)
{
    auto& manager = *processor.presetManager;

    for (const auto& name : names)
    {
        for (auto* preset : manager.getFilteredPresets())
            if (preset->name == name)
                preset->setFavourite (on);

        manager.saveFavourites();
    }
}

/** The marked presets' names, sorted, one line each. */
juce::String favouritesOf (const OrlanProcessor& processor)
{
    juce::StringArray names;

    for (const auto* preset : processor.presetManager->getFilteredPresets())
        if (preset->favourite)
            names.add (preset->name);

    names.sort (false);
    return names.joinIntoString ("\n");
}

/** Factory preset names from the list, after DEFAULT: `count` of them from `first`. */
juce::StringArray presetNames (const OrlanProcessor& processor, int first, int count)
{
    juce::StringArray names;
    const auto presets = processor.presetManager->getFilteredPresets();

    for (int i = first; i < first + count && i + 1 < (int) presets.size(); ++i)
        names.add (presets[(size_t) i + 1]->name);

    names.sort (false);
    return names;
}

juce::StringArray joined (juce::StringArray a, const juce::StringArray& b)
{
    a.addArray (b);
    a.sort (false);
    return a;
}

juce::String linesOf (const juce::StringArray& names) { return names.joinIntoString ("\n"); }

/** The test binary run again for the child tests below, marking `names`; with `childCase`, the
    child runs that case of `SharedFavouritesChild.RunsTheGivenCase` instead.
*/
std::unique_ptr<juce::ChildProcess> startChild (const juce::StringArray& names, const char* childCase = nullptr)
{
    auto child = std::make_unique<juce::ChildProcess>();
    setenv (childFavouritesVariable, names.joinIntoString ("|").toRawUTF8(), 1);

    if (childCase != nullptr)
        setenv (childCaseVariable, childCase, 1);

    const auto started = child->start (
        juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                            childCase != nullptr
                                ? "--gtest_filter=SharedFavouritesChild.RunsTheGivenCase"
                                : "--gtest_filter=SharedFavouritesChild.MarksTheGivenPresetsAndCloses" },
        childCase != nullptr ? juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr : 0);
    unsetenv (childFavouritesVariable);
    unsetenv (childCaseVariable);
    return started ? std::move (child) : nullptr;
}

/** Waits for the child and reports how it ended. */
void expectChildSucceeds (juce::ChildProcess& child)
{
    const auto output = child.readAllProcessOutput();
    EXPECT_TRUE (child.waitForProcessToFinish (60000));
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
}
} // namespace

// Another instance's marks reach an instance the next time its lists are drawn (its timer), and
// what each one changed survives every closing order: an instance that changed nothing writes
// nothing, and one that marked a preset before seeing the other's marks keeps them.
TEST (SharedFavouritesTest, TwoInstancesInOneProcessKeepEachOthersFavourites)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    struct Case
    {
        const char* name;
        bool firstClosesFirst;
        bool firstMarksBeforeSeeing;
    };
    const std::array cases {
        Case { "first closes first", true, false },
        Case { "second closes first", false, false },
        Case { "first marks one before it sees the second's, closes first", true, true },
        Case { "first marks one before it sees the second's, closes last", false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        createSettingsFile()->getFile().deleteFile();

        auto first = std::make_unique<OrlanProcessor>();
        auto second = std::make_unique<OrlanProcessor>();
        first->timerCallback();
        second->timerCallback();

        const auto secondMarks = presetNames (*second, 0, 3);
        const auto firstMarks = c.firstMarksBeforeSeeing ? presetNames (*first, 5, 1) : juce::StringArray();
        ASSERT_EQ (secondMarks.size(), 3);
        mark (*second, secondMarks);
        mark (*first, firstMarks);

        first->presetManager->presetListChanged = false;
        first->timerCallback();
        second->timerCallback();
        const auto expected = joined (secondMarks, firstMarks);
        EXPECT_EQ (favouritesOf (*first), linesOf (expected));
        EXPECT_EQ (favouritesOf (*second), linesOf (expected));
        EXPECT_TRUE (first->presetManager->presetListChanged);

        if (c.firstClosesFirst)
            first.reset();

        second.reset();
        first.reset();

        OrlanProcessor third;
        third.timerCallback();
        EXPECT_EQ (favouritesOf (third), linesOf (expected));
    }
}

// Instances in other processes: one that stays open sees their marks and, closing last, keeps
// them; two writing at once lose none of each other's marks.
TEST (SharedFavouritesTest, InstancesInOtherProcessesKeepEachOthersFavourites)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    auto open = std::make_unique<OrlanProcessor>();
    open->timerCallback();

    const auto one = presetNames (*open, 0, 3);
    const auto two = presetNames (*open, 10, 12);
    const auto three = presetNames (*open, 30, 12);
    ASSERT_EQ (two.size(), 12);
    ASSERT_EQ (three.size(), 12);

    const auto alone = startChild (one);
    ASSERT_NE (alone, nullptr);
    EXPECT_TRUE (alone->waitForProcessToFinish (60000));
    EXPECT_EQ (alone->getExitCode(), 0u) << alone->readAllProcessOutput();

    open->timerCallback();
    EXPECT_EQ (favouritesOf (*open), linesOf (one));

    const auto a = startChild (two);
    const auto b = startChild (three);
    ASSERT_TRUE (a != nullptr && b != nullptr);
    EXPECT_TRUE (a->waitForProcessToFinish (60000));
    EXPECT_TRUE (b->waitForProcessToFinish (60000));
    EXPECT_EQ (a->getExitCode(), 0u) << a->readAllProcessOutput();
    EXPECT_EQ (b->getExitCode(), 0u) << b->readAllProcessOutput();

    const auto all = joined (joined (one, two), three);
    open->timerCallback();
    EXPECT_EQ (favouritesOf (*open), linesOf (all));
    open.reset();

    OrlanProcessor later;
    later.timerCallback();
    EXPECT_EQ (favouritesOf (later), linesOf (all));
}

namespace
{
/** Every entry under `folder`, by path, with its size and time when `withTimes`. */
std::map<juce::String, juce::String> entriesOf (const juce::File& folder, bool recursive, bool withTimes)
{
    std::map<juce::String, juce::String> entries;

    for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, recursive))
        entries[entry.getFullPathName()] =
            withTimes
                ? juce::String (entry.getSize()) + " " + juce::String (entry.getLastModificationTime().toMilliseconds())
                : juce::String();

    return entries;
}

/** The entries under `folder` made, changed or removed since `before` by a call of this process
    that `calls` recorded, one a line: other programs may write there meanwhile.
*/
std::string changedHere (const juce::File& folder, bool recursive, bool withTimes,
                         const std::map<juce::String, juce::String>& before, const std::vector<std::string>& calls)
{
    auto all = before;
    const auto after = entriesOf (folder, recursive, withTimes);
    all.insert (after.begin(), after.end());
    juce::StringArray changed;

    for (const auto& [path, description] : all)
    {
        const auto earlier = before.find (path);
        const auto later = after.find (path);
        const auto same = earlier != before.end() && later != after.end() && earlier->second == later->second;

        if (! same && SystemCallFaults::touched (calls, path.toStdString()))
            changed.add (path);
    }

    return changed.joinIntoString ("\n").toStdString();
}
} // namespace

// With no usable home the plug-in works with its settings in memory: favourites are marked and
// kept while it runs, and nothing is written anywhere: not at the root, not in the account's home
// that the library falls back to, not in the working folder, not in a home that does not exist.
TEST (SharedFavouritesTest, WithoutAUsableHomeTheyLiveInMemoryAndNothingIsWritten)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto working = home.getFolder().getChildFile ("working");
    const auto missing = home.getFolder().getChildFile ("missing");
    ASSERT_TRUE (working.createDirectory());
    const ScopedWorkingFolder workingFolder (working);

    juce::File account;

    if (const auto* entry = ::getpwuid (::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        account = juce::File (juce::String (juce::CharPointer_UTF8 (entry->pw_dir)));

    struct Case
    {
        const char* name;
        std::optional<juce::String> homeValue;
    };
    const std::array cases {
        Case { "an empty HOME", juce::String() },
        Case { "no HOME", std::nullopt },
        Case { "a HOME that does not exist", missing.getFullPathName() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto root = entriesOf (juce::File ("/"), false, false);
        const auto accountSettings = entriesOf (account.getChildFile ("QUORIN"), true, true);
        // Other programs may write at the root and in the account's home meanwhile (the plug-in
        // in a host, for one): what counts is what this process does there.
        const SystemCallFaults::Scope calls;
        const auto rootSettings = juce::File ("/QUORIN");
        const auto madeRootSettings = ! rootSettings.exists();

        {
            const ScopedHome scopedHome (c.homeValue.has_value() ? c.homeValue->toRawUTF8() : nullptr);
            EXPECT_EQ (createSettingsFile()->getFile().getFullPathName(), "");

            OrlanProcessor processor;
            processor.timerCallback();
            const auto names = presetNames (processor, 0, 3);
            ASSERT_EQ (names.size(), 3);
            mark (processor, names);
            processor.timerCallback();
            EXPECT_EQ (favouritesOf (processor), linesOf (names));

            mark (processor, juce::StringArray (names[0]), false);
            processor.timerCallback();
            EXPECT_EQ (favouritesOf (processor), linesOf (juce::StringArray (names[1], names[2])));
        }

        const auto seen = calls.calls();
        EXPECT_EQ (changedHere (juce::File ("/"), false, false, root, seen), "");
        EXPECT_EQ (changedHere (account.getChildFile ("QUORIN"), true, true, accountSettings, seen), "");
        EXPECT_EQ (working.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        EXPECT_FALSE (missing.exists());

        // What the code before wrote, removed so that a failure leaves nothing behind.
        if (madeRootSettings)
            rootSettings.deleteRecursively();

        missing.deleteRecursively();
        working.deleteRecursively();
        working.createDirectory();
    }
}

// The child process of the test above; skipped when run on its own.
TEST (SharedFavouritesChild, MarksTheGivenPresetsAndCloses)
{
    const auto* names = std::getenv (childFavouritesVariable);

    if (names == nullptr)
        GTEST_SKIP() << "run by SharedFavouritesTest only";

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    OrlanProcessor processor;
    processor.timerCallback();
    mark (processor, juce::StringArray::fromTokens (names, "|", ""));
}

namespace
{
/** The settings file's folder and what lies in it (a settings file that was moved aside shows). */
juce::String settingsFolderEntries()
{
    juce::StringArray names;

    for (const auto& entry : createSettingsFile()->getFile().getParentDirectory().findChildFiles (
             juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        names.add (entry.getFileName());

    names.sort (false);
    return names.joinIntoString (", ");
}

/** Takes every free file descriptor of this process, under a lowered limit, until released. */
class NoFreeDescriptors
{
public:
    NoFreeDescriptors()
    {
        ::getrlimit (RLIMIT_NOFILE, &previous);
        auto lowered = previous;
        lowered.rlim_cur = std::min<rlim_t> (previous.rlim_cur, 512);
        ::setrlimit (RLIMIT_NOFILE, &lowered);
        taken.reserve (512);

        for (auto fd = ::open ("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0; fd = ::dup (fd))
            taken.push_back (fd);
    }

    ~NoFreeDescriptors() { release(); }

    void release()
    {
        for (const auto fd : taken)
            ::close (fd);

        taken.clear();
        ::setrlimit (RLIMIT_NOFILE, &previous);
    }

private:
    std::vector<int> taken;
    rlimit previous {};
};

/** Runs the processor's timer until `done` holds, for at most a minute, as long as a busy machine
    may take for the few settings retries that it needs.
*/
bool runTimerUntil (OrlanProcessor& processor, const std::function<bool()>& done)
{
    const auto limit = juce::Time::getMillisecondCounterHiRes() + 60000.0;

    while (juce::Time::getMillisecondCounterHiRes() < limit)
    {
        processor.timerCallback();

        if (done())
            return true;

        juce::Thread::sleep (20);
    }

    return false;
}

void setRegularFileSizeLimit (rlim_t bytes)
{
    rlimit limit {};
    ::getrlimit (RLIMIT_FSIZE, &limit);
    limit.rlim_cur = std::min (bytes, limit.rlim_max);
    ::setrlimit (RLIMIT_FSIZE, &limit);
}
} // namespace

// A settings file that could not be opened or read (no descriptor free, as in a host with many
// plug-ins, or a file of another account) is not damaged: it is left alone, and what an instance
// changed meanwhile stays pending, also across reloads, and is written once it can be. A full disk
// keeps the marks pending too, and they are written while the instance runs once there is room.
// Each case runs in a child process: the favourites that the next instance sees afterwards and
// the settings folder's entries tell what happened to the file.
TEST (SharedFavouritesTest, ReadsAndWritesThatFailLoseNoFavourites)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    struct Case
    {
        const char* name;
        /** Run by the child; see `SharedFavouritesChild.RunsTheGivenCase`. */
        const char* childCase;
        /** The stored favourites afterwards: the five from before, and the child's mark. */
        bool childMarkStored;
    };
    const std::array cases {
        Case { "created while no descriptor is free", "no descriptor at creation", false },
        Case { "marks while no descriptor is free, then closes", "no descriptor while marking", true },
        Case { "the file belongs to another account", "another account", false },
        Case { "full disk while marking five", "full disk", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = createSettingsFile()->getFile();
        file.getParentDirectory().deleteRecursively();

        juce::StringArray five, extra;

        {
            OrlanProcessor first;
            first.timerCallback();
            five = presetNames (first, 0, 5);
            extra = presetNames (first, 20, c.childCase == std::string ("full disk") ? 5 : 1);
            mark (first, five);
        }

        if (c.childCase == std::string ("another account"))
        {
            // Readable by its owner only, in a folder that anyone may change.
            ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0600), 0);
            ASSERT_EQ (::chmod (file.getParentDirectory().getFullPathName().toRawUTF8(), 0777), 0);
        }

        juce::MemoryBlock before;
        ASSERT_TRUE (file.loadFileAsData (before));
        const auto entriesBefore = settingsFolderEntries();

        // The five stored first, then what the child marks.
        juce::StringArray given (five);
        given.addArray (extra);
        const auto child = startChild (given, c.childCase);
        ASSERT_NE (child, nullptr);
        expectChildSucceeds (*child);

        EXPECT_EQ (settingsFolderEntries(), entriesBefore) << "nothing moved aside";

        if (! c.childMarkStored)
        {
            juce::MemoryBlock after;
            EXPECT_TRUE (file.loadFileAsData (after) && after == before) << "the file is as it was";
        }

        OrlanProcessor later;
        later.timerCallback();
        EXPECT_EQ (favouritesOf (later), linesOf (c.childMarkStored ? joined (five, extra) : five));
    }
}

// Three processes mark and unmark favourites at once while another instance holds the lock far
// longer than a write takes, having read the file first: a write without the lock would be
// overwritten by that instance's write, and the mark it held lost.
TEST (SharedFavouritesTest, NoWriteHappensWithoutTheLock)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto file = createSettingsFile()->getFile();

    std::vector<juce::StringArray> names;

    {
        OrlanProcessor lister;
        lister.timerCallback();

        for (int i = 0; i < 3; ++i)
            names.push_back (presetNames (lister, 30 + 21 * i, 21));
    }

    ASSERT_TRUE (file.existsAsFile());
    const auto lockPath = file.getFullPathName() + ".lock";
    const auto lockFile = ::open (lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE (lockFile, 0);
    ASSERT_EQ (::flock (lockFile, LOCK_EX), 0);

    juce::MemoryBlock read;
    ASSERT_TRUE (file.loadFileAsData (read));

    std::vector<std::unique_ptr<juce::ChildProcess>> children;

    for (const auto& each : names)
        children.push_back (startChild (each, "mark and unmark"));

    // Held until every child has tried to write (each says so once its first mark waited for the
    // lock in vain), then the file as this instance read it is written back, as a writer holding
    // the lock does.
    const auto ready = [&]
    { return home.getFolder().findChildFiles (juce::File::findFiles, false, "ready-*").size() == 3; };

    for (int waited = 0; waited < 60000 && ! ready(); waited += 10)
        juce::Thread::sleep (10);

    EXPECT_TRUE (ready());
    EXPECT_TRUE (file.replaceWithData (read.getData(), read.getSize()));
    ::close (lockFile);

    juce::StringArray expected;

    for (const auto& each : names)
    {
        expected.add (each[0]);

        for (int i = 1; i < each.size(); i += 2)
            expected.add (each[i]);
    }

    for (auto& child : children)
    {
        ASSERT_NE (child, nullptr);
        expectChildSucceeds (*child);
    }

    OrlanProcessor later;
    later.timerCallback();
    expected.sort (false);
    EXPECT_EQ (favouritesOf (later), linesOf (expected));
}

// The child process of the tests above; skipped when run on its own.
TEST (SharedFavouritesChild, RunsTheGivenCase)
{
    const auto* childCaseText = std::getenv (childCaseVariable);

    if (childCaseText == nullptr)
        GTEST_SKIP() << "run by SharedFavouritesTest only";

    const juce::String childCase (childCaseText);
    const auto names = juce::StringArray::fromTokens (std::getenv (childFavouritesVariable), "|", "");
    const auto sortedLines = [] (juce::StringArray list)
    {
        list.sort (false);
        return linesOf (list);
    };

    if (childCase == "another account")
    {
        const auto* nobody = ::getpwnam ("nobody");
        ASSERT_NE (nobody, nullptr);
        ASSERT_EQ (::setgid (nobody->pw_gid), 0);
        ASSERT_EQ (::setuid (nobody->pw_uid), 0);
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    if (childCase == "no descriptor at creation")
    {
        // Shows the favourites once the file can be read, and writes nothing over them.
        NoFreeDescriptors full;
        OrlanProcessor processor;
        full.release();
        juce::StringArray stored (names);
        stored.removeRange (5, names.size());
        EXPECT_TRUE (runTimerUntil (processor, [&] { return favouritesOf (processor) == sortedLines (stored); }));
    }
    else if (childCase == "no descriptor while marking")
    {
        // names: the five stored, then the one marked now.
        OrlanProcessor processor;
        processor.timerCallback();
        NoFreeDescriptors full;
        mark (processor, juce::StringArray (names[names.size() - 1]));
        processor.reloadFavourites();
        EXPECT_EQ (favouritesOf (processor), sortedLines (names));
        full.release();
        processor.reloadFavourites();
        EXPECT_EQ (favouritesOf (processor), sortedLines (names));
    }
    else if (childCase == "another account")
    {
        OrlanProcessor processor;
        processor.timerCallback();
        mark (processor, juce::StringArray (names[names.size() - 1]));
        processor.reloadFavourites();
    }
    else if (childCase == "full disk")
    {
        // names: the five stored, then the five marked now.
        OrlanProcessor processor;
        processor.timerCallback();
        std::signal (SIGXFSZ, SIG_IGN);
        setRegularFileSizeLimit (1);
        juce::StringArray marked;

        for (int i = 5; i < names.size(); ++i)
            marked.add (names[i]);

        mark (processor, marked);
        EXPECT_TRUE (processor.presetManager->favouritesUnsaved);
        processor.reloadFavourites();
        EXPECT_EQ (favouritesOf (processor), sortedLines (names));
        setRegularFileSizeLimit (RLIM_INFINITY);

        // Written while the instance runs, once there is room.
        EXPECT_TRUE (runTimerUntil (processor, [&] { return ! processor.presetManager->favouritesUnsaved; }));
        const auto stored = createSettingsFile()->getValue (buildFavouritesKey());
        EXPECT_EQ (juce::StringArray::fromLines (stored.trimEnd()).size(), names.size()) << stored;
    }
    else if (childCase == "mark and unmark")
    {
        // names: one kept, then twenty marked and unmarked in five rounds; the last round leaves
        // every second one marked.
        OrlanProcessor processor;
        processor.timerCallback();
        mark (processor, juce::StringArray (names[0]));
        EXPECT_TRUE (processor.presetManager->favouritesUnsaved) << "the lock is held";
        juce::File (std::getenv ("HOME")).getChildFile ("ready-" + juce::String (::getpid())).create();
        juce::StringArray rounds (names);
        rounds.remove (0);

        for (int round = 0; round < 5; ++round)
        {
            mark (processor, rounds);

            for (int i = 0; i < rounds.size(); ++i)
                if (round < 4 || i % 2 == 1)
                    mark (processor, juce::StringArray (rounds[i]), false);
        }
    }
    else
    {
        FAIL() << "no such case: " << childCase;
    }
}
