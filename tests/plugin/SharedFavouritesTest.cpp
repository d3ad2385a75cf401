// Favourites shared by every instance of the plug-in through the settings file: instances in one
// process and in separate processes, closing in any order, keep each other's marks.

#include "plugin/OrlanProcessor.h"
#include "plugin/SettingsFile.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace
{
/** Set in a child process of the two-process test: the presets it marks, separated by "|". */
const char* const childFavouritesVariable = "VANTREL_CHILD_FAVOURITES";

/** Marks or unmarks the named presets one by one, each stored as the browser's star stores it. */
void mark (OrlanProcessor& processor, const juce::StringArray& names, bool on = true)
{
    auto& manager = *processor.presetManager;

    for (const auto& name : names)
    {
        for (auto* preset : manager.getPresets())
            if (preset->name == name)
                preset->setFavourite (on);

        manager.saveFavourites();
    }
}

/** The marked presets' names, sorted, one line each. */
juce::String favouritesOf (const OrlanProcessor& processor)
{
    juce::StringArray names;

    for (const auto* preset : processor.presetManager->getPresets())
        if (preset->favourite)
            names.add (preset->name);

    names.sort (false);
    return names.joinIntoString ("\n");
}

/** Factory preset names from the list, after DEFAULT: `count` of them from `first`. */
juce::StringArray presetNames (const OrlanProcessor& processor, int first, int count)
{
    juce::StringArray names;
    const auto presets = processor.presetManager->getPresets();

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

/** The test binary run again for the child test below, marking `names`. */
std::unique_ptr<juce::ChildProcess> startChild (const juce::StringArray& names)
{
    auto child = std::make_unique<juce::ChildProcess>();
    setenv (childFavouritesVariable, names.joinIntoString ("|").toRawUTF8(), 1);
    const auto started = child->start (
        juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                            "--gtest_filter=SharedFavouritesChild.*" },
        0);
    unsetenv (childFavouritesVariable);
    return started ? std::move (child) : nullptr;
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
/** Every entry under `folder`, with its size and time when `withTimes`. */
juce::String entriesOf (const juce::File& folder, bool recursive, bool withTimes)
{
    juce::StringArray entries;

    for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, recursive))
        entries.add (entry.getFullPathName() +
                     (withTimes ? " " + juce::String (entry.getSize()) + " " +
                                      juce::String (entry.getLastModificationTime().toMilliseconds())
                                : juce::String()));

    entries.sort (false);
    return entries.joinIntoString ("\n");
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

        EXPECT_EQ (entriesOf (juce::File ("/"), false, false), root);
        EXPECT_EQ (entriesOf (account.getChildFile ("QUORIN"), true, true), accountSettings);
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
