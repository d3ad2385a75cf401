// What the preset list reads of the user's preset folder, counted as the preset files opened
// through this program's own C library functions (`SystemCallFaults`): each file once after an
// instance is created, and after a save or a delete only the files that changed, also those that
// another instance changed.

#include "plugin/PresetManagerUnderFaults.h"
#include "support/HangLimit.h"
#include "support/SystemCallFaults.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
juce::String userPresetText (const char* category)
{
    return PresetArchiveBuilder::plist (PresetArchiveBuilder::categoriesEntry ({ category }) +
                                        "<key>Volume</key><real>-3</real>");
}

/** `count` presets "User <i>" of the category "bass" in the home's preset folder, made anew. */
void writeUserPresets (const TemporaryHome& home, int count)
{
    const auto folder = home.getPresetFolder();
    folder.deleteRecursively();
    folder.createDirectory();
    const auto text = userPresetText ("bass").toStdString();

    for (int i = 0; i < count; ++i)
        std::ofstream (folder.getChildFile ("User " + juce::String (i) + ".orprs").getFullPathName().toStdString())
            << text;
}

int presetFilesOpened (const SystemCallFaults::Scope& scope)
{
    const auto calls = scope.calls();
    return (int) std::count_if (calls.begin(), calls.end(),
                                [] (const std::string& call) {
                                    return call.rfind ("open ", 0) == 0 && call.size() > 6 &&
                                           call.compare (call.size() - 6, 6, ".orprs") == 0;
                                });
}

int listedWithoutCategories (const PresetManagerUnderFaults& instance)
{
    const auto presets = instance.manager.getFilteredPresets();
    return (int) std::count_if (presets.begin(), presets.end(),
                                [] (const Preset* preset)
                                { return preset->kind == PresetKind::userPreset && preset->categories.empty(); });
}

/** Takes up what the instance's tasks read until every user preset shows categories, or (`all`)
    until no task reads any more; false when that takes longer than a hang.
*/
bool waitForReading (PresetManagerUnderFaults& instance, bool all)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + TestLimits::hangSeconds * 1000.0;

    for (;;)
    {
        const auto reading = instance.manager.isReadingCategories();
        instance.manager.updateOnMessageThread();

        if (all ? ! reading : listedWithoutCategories (instance) == 0)
            return true;

        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        juce::Thread::sleep (2);
    }
}

} // namespace

// 300 presets, past the 256 read while the list is made: creating an instance read every preset
// twice (its listing, then a task that read them all again); every SAVE or DELETE read again every
// preset, the first 256 at once, and the rest showed no category until a background task had read
// them again (300 of 1 MB: 300 MB per save). Each file is now read once after the instance is
// created, a save reads the saved file and any other that changed (another instance's save too),
// a delete reads nothing, and every preset keeps its categories meanwhile.
TEST (UserPresetReadingTest, ASaveOrDeleteReadsOnlyWhatChanged)
{
    TemporaryHome home;
    writeUserPresets (home, 300);
    std::unique_ptr<PresetManagerUnderFaults> acting;
    std::unique_ptr<PresetManagerUnderFaults> other;

    struct Step
    {
        const char* name;
        std::function<void()> prepare;
        std::function<bool()> act;
        /** Before it returns; -1 where its background reading starts at once. */
        int readAtOnce;
        int readInAll;
        int shownWithoutCategories;
        /** Presets and the category each must show at once. */
        std::vector<std::pair<const char*, const char*>> shown;
    };
    const Step steps[] {
        { "an instance is created",
          {},
          [&] { return (acting = std::make_unique<PresetManagerUnderFaults>()), true; },
          -1,
          300,
          44,
          {} },
        { "SAVE AS",
          {},
          [&] { return acting->manager.savePreset ("Fresh", { "lead" }); },
          1,
          1,
          0,
          { { "FRESH", "lead" } } },
        { "SAVE over a preset",
          {},
          [&] { return acting->manager.savePreset ("USER 7", { "drum" }, acting->find ("USER 7")); },
          1,
          1,
          0,
          { { "USER 7", "drum" } } },
        { "DELETE", {}, [&] { return acting->manager.deletePreset (acting->find ("FRESH")); }, 0, 0, 0, {} },
        { "SAVE AS after another instance saved over one preset and added another",
          [&]
          {
              other = std::make_unique<PresetManagerUnderFaults>();
              ASSERT_TRUE (waitForReading (*other, false));
              ASSERT_TRUE (other->manager.savePreset ("USER 8", { "pad" }, other->find ("USER 8")));
              ASSERT_TRUE (other->manager.savePreset ("Other New", { "pad" }));
              ASSERT_TRUE (waitForReading (*other, true));
          },
          [&] { return acting->manager.savePreset ("Fresh", { "lead" }); },
          3,
          3,
          0,
          { { "USER 8", "pad" }, { "OTHER NEW", "pad" }, { "FRESH", "lead" } } },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);

        if (step.prepare)
            step.prepare();

        ASSERT_FALSE (HasFatalFailure());

        const SystemCallFaults::Scope counted;
        ASSERT_TRUE (step.act());
        if (step.readAtOnce >= 0)
        {
            EXPECT_EQ (presetFilesOpened (counted), step.readAtOnce) << "read at once";
        }

        EXPECT_EQ (listedWithoutCategories (*acting), step.shownWithoutCategories) << "shown without categories";

        for (const auto& [name, category] : step.shown)
        {
            ASSERT_NE (acting->find (name), nullptr) << name;
            EXPECT_EQ (acting->find (name)->categories, std::vector<juce::String> { category }) << name;
        }

        ASSERT_TRUE (waitForReading (*acting, true));
        EXPECT_EQ (presetFilesOpened (counted), step.readInAll) << "read in all";
    }
}
