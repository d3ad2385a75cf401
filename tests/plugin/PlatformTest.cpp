/*
 * Tests how Platform finds the user's documents and desktop folders on Linux: parsing one key out
 * of user-dirs.dirs text, choosing the folder from HOME and that file, and keeping getUserFolder
 * from creating anything outside the home. Each test works in a TemporaryHome and writes, omits or
 * replaces .config/user-dirs.dirs before calling the lookup. resultWithin runs a lookup on its own
 * thread, so a read that blocks fails the test instead of hanging it. OutsideFolders notes which
 * watched paths existed beforehand, so that only folders made during a case are reported and later
 * deleted.
 */
#include "plugin/Platform.h"
#include "plugin/UserPresetFolders.h"

#include "support/HostileUserFiles.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <pwd.h>
#include <thread>
#include <unistd.h>

namespace
{
/** Runs `call` on a thread of its own and gives its result, or nothing when it has not returned
    within the time: a call blocked on a FIFO never returns, and is left behind.
*/
std::optional<juce::File> resultWithin (std::function<juce::File()> call, std::chrono::seconds limit)
{
    // The promise is shared with the thread, so it outlives this function when the wait times out
    // and the still-running thread may set it later.
    auto promise = std::make_shared<std::promise<juce::File>>();
    auto result = promise->get_future();
    // The thread is detached rather than joined, because a join would wait forever on a call stuck
    // opening a FIFO.
    std::thread ([promise, call = std::move (call)] { promise->set_value (call()); }).detach();

    if (result.wait_for (limit) != std::future_status::ready)
        return std::nullopt;

    // Reached only when the future is ready, so get returns at once.
    return result.get();
}

/** The paths outside the home where a user folder could land; each one made by a test is
    removed again, so that a failure leaves nothing behind.
*/
class OutsideFolders
{
public:
    // The existence snapshot is taken here, so an instance must be built before the code under
    // test runs; existed[i] belongs to paths[i].
    explicit OutsideFolders (juce::Array<juce::File> pathsToWatch)
        : paths (std::move (pathsToWatch))
    {
        for (const auto& path : paths)
            existed.add (path.exists());
    }

    // Only paths that were absent at construction and exist now are deleted, so folders that were
    // already there are kept.
    ~OutsideFolders()
    {
        for (int i = 0; i < paths.size(); ++i)
            if (! existed[i] && paths[i].exists())
                paths[i].deleteRecursively();
    }

    // Lists the same paths the destructor would delete; an empty list means no watched folder
    // appeared.
    juce::StringArray made() const
    {
        juce::StringArray result;

        for (int i = 0; i < paths.size(); ++i)
            if (! existed[i] && paths[i].exists())
                result.add (paths[i].getFullPathName());

        return result;
    }

private:
    juce::Array<juce::File> paths;
    juce::Array<bool> existed;
};
} // namespace

TEST (PlatformTest, UserDirsEntriesAreReadAsTheFormatSays)
{
    const juce::File home ("/home/someone");

    struct Case
    {
        const char* name;
        const char* text;
        const char* expected;
    };
    // Traced cases: "$HOME/" gives the home itself, \" inside the quotes becomes a quote, and a
    // later absolute line replaces an earlier one. A relative value gives an empty File, but after
    // an absolute line it leaves that line's result. "$HOMEX" is not taken as $HOME, and the key
    // must match exactly, so "_OLD" or the desktop key give nothing.
    constexpr std::array cases {
        Case { "under the home", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", "/home/someone/Papers" },
        Case { "the home itself", "XDG_DOCUMENTS_DIR=\"$HOME/\"", "/home/someone" },
        Case { "absolute", "XDG_DOCUMENTS_DIR=\"/srv/docs\"", "/srv/docs" },
        Case { "spaces around", "  XDG_DOCUMENTS_DIR = \"$HOME/My Files\"  ", "/home/someone/My Files" },
        Case { "an escaped quote", "XDG_DOCUMENTS_DIR=\"$HOME/a\\\"b\"", "/home/someone/a\"b" },
        Case { "the last line wins", "XDG_DOCUMENTS_DIR=\"/first\"\nXDG_DOCUMENTS_DIR=\"/second\"\n", "/second" },
        Case { "a relative path", "XDG_DOCUMENTS_DIR=\"Documents\"", "" },
        Case { "a relative path after an absolute one", "XDG_DOCUMENTS_DIR=\"/first\"\nXDG_DOCUMENTS_DIR=\"x\"",
               "/first" },
        Case { "another variable", "XDG_DOCUMENTS_DIR=\"$HOMEX/Papers\"", "" },
        Case { "no quotes", "XDG_DOCUMENTS_DIR=$HOME/Papers", "" },
        Case { "a comment", "# XDG_DOCUMENTS_DIR=\"/commented\"", "" },
        Case { "another key", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"", "" },
        Case { "a longer key", "XDG_DOCUMENTS_DIR_OLD=\"/old\"", "" },
        Case { "empty", "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The text is passed with an explicit length; the empty case passes length 0 and expects
        // an empty File.
        EXPECT_EQ (Platform::readUserDirsEntry (c.text, std::strlen (c.text), "XDG_DOCUMENTS_DIR", home),
                   juce::File (c.expected));
    }
}

// The documents folder follows user-dirs.dirs only where it names an absolute folder, and without a
// usable home there are no user folders at all: none in the host's working folder, none at the root.
TEST (PlatformTest, UserFoldersStayInTheHomeOrAreNotMade)
{
    TemporaryHome home;
    const auto homePath = home.getFolder().getFullPathName();
    const auto working = home.getFolder().getChildFile ("working");
    const auto missing = home.getFolder().getChildFile ("missing");
    ASSERT_TRUE (working.createDirectory());
    ASSERT_TRUE (home.getFolder().getChildFile ("Papers").createDirectory());
    // With the working folder moved into the home, a relative HOME such as "working" would resolve
    // here; the check further down expects it to stay empty.
    const ScopedWorkingFolder workingFolder (working);

    struct Case
    {
        const char* name;
        std::optional<juce::String> homeValue;
        const char* userDirs;
        juce::File expected;
    };
    // The documents folder falls back to home/Documents when the file is absent, or when its entry
    // is relative or names a missing folder. An empty, unset, missing or relative HOME gives an
    // empty File.
    const std::array cases {
        Case { "no user-dirs.dirs", homePath, nullptr, home.getFolder().getChildFile ("Documents") },
        Case { "$HOME/Papers", homePath, "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n",
               home.getFolder().getChildFile ("Papers") },
        Case { "a folder that does not exist", homePath, "XDG_DOCUMENTS_DIR=\"$HOME/Nowhere\"\n",
               home.getFolder().getChildFile ("Documents") },
        Case { "a relative path", homePath, "XDG_DOCUMENTS_DIR=\".\"\n", home.getFolder().getChildFile ("Documents") },
        Case { "an empty HOME", juce::String(), nullptr, {} },
        Case { "no HOME", std::nullopt, nullptr, {} },
        Case { "a HOME that does not exist", missing.getFullPathName(), nullptr, {} },
        Case { "a relative HOME", juce::String ("working"), nullptr, {} },
    };

    const auto userDirs = home.getFolder().getChildFile (".config/user-dirs.dirs");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The file is removed every round, so one case's user-dirs.dirs cannot leak into a case
        // that expects none.
        userDirs.deleteFile();

        if (c.userDirs != nullptr)
        {
            // create() also makes the missing .config parent before the text is written.
            ASSERT_TRUE (userDirs.create().wasOk() && userDirs.replaceWithText (c.userDirs));
        }

        // Watched: two folders directly under the root, where an empty home would put them, and
        // the home that does not exist.
        juce::Array<juce::File> outside { juce::File ("/Documents"), juce::File ("/QUORIN"), missing };

        // Where the library looks without HOME.
        if (const auto* account = ::getpwuid (::getuid()); account != nullptr && account->pw_dir != nullptr)
            outside.add (
                juce::File (juce::String (juce::CharPointer_UTF8 (account->pw_dir))).getChildFile ("Documents/QUORIN"));

        // Built per case, before HOME changes, so its snapshot predates the lookup.
        const OutsideFolders folders (outside);
        juce::File presets;

        {
            // The HOME value applies only inside this block; the case without HOME passes nullptr.
            const ScopedHome scopedHome (c.homeValue.has_value() ? c.homeValue->toRawUTF8() : nullptr);
            EXPECT_EQ (Platform::getDocumentsFolder(), c.expected);
            presets = getUserFolder ("Presets");
        }

        // With no documents folder, getUserFolder must give nothing as well; otherwise the presets
        // folder lies at a fixed subpath under it.
        if (c.expected == juce::File())
            EXPECT_EQ (presets, juce::File());
        else
            EXPECT_EQ (presets, c.expected.getChildFile ("QUORIN/QUORIN Vantrel/Presets"));

        EXPECT_EQ (working.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        EXPECT_EQ (folders.made(), juce::StringArray());
        // The working folder is recreated empty, so each case checks only what it made itself.
        working.deleteRecursively();
        working.createDirectory();
    }
}

// user-dirs.dirs is read on every creation, also during a host's scan: a FIFO there must not hang
// it, nor a link to a device or a huge file take seconds and memory.
TEST (PlatformTest, AUserDirsFileThatIsNoRegularFileReadsAsNone)
{
    TemporaryHome home;
    const auto userDirs = home.getFolder().getChildFile (".config/user-dirs.dirs");
    ASSERT_TRUE (userDirs.getParentDirectory().createDirectory());

    struct Case
    {
        const char* name;
        std::function<bool()> make;
    };
    // Each case puts something that is not a regular file in place of user-dirs.dirs: a FIFO
    // blocks when opened, /dev/zero never ends, and the large file is 200 MB.
    const std::array cases {
        Case { "a FIFO", [&] { return HostileUserFiles::makeFifo (userDirs); } },
        Case { "a link to /dev/zero", [&] { return HostileUserFiles::makeLink (userDirs, "/dev/zero"); } },
        Case { "200 MB", [&] { return HostileUserFiles::makeHuge (userDirs, 200 * 1024 * 1024); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        userDirs.deleteFile();
        ASSERT_TRUE (c.make());

        // Five seconds is the limit; a lookup still reading after that is left running and counts
        // as a failure.
        const auto documents = resultWithin ([] { return Platform::getDocumentsFolder(); }, std::chrono::seconds (5));
        // ASSERT stops the test here, so the desktop lookup below never runs after a documents
        // lookup that hung.
        ASSERT_TRUE (documents.has_value()) << "still reading";
        // The hostile file is treated as absent, so the folder falls back to home/Documents.
        EXPECT_EQ (*documents, home.getFolder().getChildFile ("Documents"));
        EXPECT_EQ (Platform::getDesktopFolder(), home.getFolder().getChildFile ("Desktop"));
    }

    // The last case's large file is removed here, so it is not left in the home.
    userDirs.deleteFile();
}
