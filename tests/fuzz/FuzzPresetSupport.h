#pragma once

#include "FuzzCheck.h"

#include "engine/Parameter.h"
#include "engine/ParameterList.h"
#include "plugin/Preset.h"
#include "plugin/PresetManager.h"
#include "plugin/PresetTestProcessor.h"
#include "plugin/XmlReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

/** What the plug-in side harnesses share: one JUCE start-up per process under a throw-away home
    folder, and the invariants of a parameter state and of a preset list.
*/
namespace FuzzPresetSupport
{
/** Starts JUCE once and points HOME at a fresh temporary folder, so that the user preset folders
    and the settings file the harness touches are its own; the folder is left for the system's
    temporary-file cleanup, since libFuzzer ends the process without running destructors. The
    folder is in memory where the system offers one: the settings file is written and synced to
    disk on every input, and the disk would set the pace.
*/
inline void startJuceOnce()
{
    static const bool started = []
    {
        const juce::File memory ("/dev/shm");
        const auto parent = memory.isDirectory() && memory.hasWriteAccess()
                                ? memory
                                : juce::File::getSpecialLocation (juce::File::tempDirectory);
        const auto home = parent.getChildFile ("vantrel-fuzz-home-" + juce::Uuid().toString());
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        // Never shut down: libFuzzer leaves through exit(), where JUCE's shutdown would run after
        // some of its own statics are gone.
        juce::initialiseJuce_GUI();
        return true;
    }();
    juce::ignoreUnused (started);
}

/** Declared first in a harness's input function: on leaving it, drops the names that the input
    added to JUCE's global string pool (attribute and tag names of its documents). JUCE does so
    every 30 s; meanwhile the pool grows by thousands of fuzzed names, which slows every lookup,
    and libFuzzer runs every input that leaves memory allocated a second time to look for a leak.
*/
struct InputScope
{
    InputScope() = default;
    InputScope (const InputScope&) = delete;
    InputScope& operator= (const InputScope&) = delete;
    ~InputScope() { juce::StringPool::getGlobalPool().garbageCollect(); }
};

/** The fixture of a harness, made once per process after JUCE has started. */
template <typename Fixture>
Fixture& fixtureOnce()
{
    startJuceOnce();
    static Fixture instance;
    return instance;
}

/** A processor that serves the preset system as its delegate, and its parameter state at start. */
struct PresetHost
{
    PresetHost() { defaultState = host.state.copyState(); }

    PresetTestProcessor host;
    juce::ValueTree defaultState;
};

inline bool isFiniteWithin (double value, double low, double high)
{
    return std::isfinite (value) && value >= low && value <= high;
}

/** Every child of a parameter tree that names a parameter holds a finite number inside that
    parameter's range, and every host parameter has a child.
*/
inline void checkStateTree (const juce::ValueTree& tree, const ParameterList& parameters,
                            const juce::AudioProcessor& processor)
{
    VANTREL_FUZZ_CHECK (tree.isValid(), "parameter tree invalid");

    static const juce::Identifier idProperty { "id" };
    static const juce::Identifier valueProperty { "value" };

    // By name, built once: the harness checks every child of every tree it sees. Each parameter
    // has its index into `found`, host parameters first.
    struct Named
    {
        const Parameter* parameter = nullptr;
        size_t index = 0;
    };
    static const auto byName = [&parameters, &processor]
    {
        std::unordered_map<juce::String, Named> result;

        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                result.emplace (ranged->paramID, Named { nullptr, result.size() });

        for (const auto* p : parameters.parametersInOrder)
        {
            auto& named = result.emplace (juce::String (p->name), Named { nullptr, result.size() }).first->second;
            named.parameter = p;
        }

        return result;
    }();

    std::vector<bool> found (byName.size());

    for (const auto& child : tree)
    {
        const auto named = byName.find (child.getProperty (idProperty).toString());

        if (named == byName.end())
            continue;

        found[named->second.index] = true;

        if (named->second.parameter == nullptr)
            continue;

        const auto& value = child.getProperty (valueProperty);
        VANTREL_FUZZ_CHECK (value.isDouble() || value.isInt() || value.isInt64() || value.isBool(),
                            "parameter value is not a number");
        VANTREL_FUZZ_CHECK (isFiniteWithin (static_cast<double> (value), named->second.parameter->minValue,
                                            named->second.parameter->maxValue),
                            "parameter value not finite or outside its range");
    }

    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            VANTREL_FUZZ_CHECK (found[byName.at (ranged->paramID).index],
                                "host parameter without an entry in the tree");
}

/** Every host parameter holds a finite value inside its range, normalised and plain alike. */
inline void checkHostParameters (const juce::AudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        VANTREL_FUZZ_CHECK (ranged != nullptr, "host parameter without a range");

        const auto normalised = ranged->getValue();
        VANTREL_FUZZ_CHECK (isFiniteWithin (normalised, 0.0, 1.0), "normalised host value not finite or outside 0..1");

        const auto& range = ranged->getNormalisableRange();
        const auto plain = ranged->convertFrom0to1 (normalised);
        VANTREL_FUZZ_CHECK (isFiniteWithin (plain, range.start, range.end),
                            "host value not finite or outside its range");
    }
}

/** The text equals its lower-case form, checked without making it. */
inline bool isLowerCase (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (juce::CharacterFunctions::toLowerCase (c) != c)
            return false;
    }

    return true;
}

/** The preset is listed under ALL, and under FAVOURITES exactly while it is marked. */
inline void checkFavouriteMark (const Preset& preset)
{
    VANTREL_FUZZ_CHECK (! preset.folderNames.empty() && preset.folderNames.front() == PresetFolderNames::all,
                        "preset not listed under ALL");

    const auto marks = std::count (preset.folderNames.begin(), preset.folderNames.end(), PresetFolderNames::favourites);
    VANTREL_FUZZ_CHECK (marks == (preset.favourite ? 1 : 0), "favourite mark and folder names disagree");
}

/** The preset list as the browser relies on it: DEFAULT once and first, every other preset named,
    in a listed folder that lists it, and its folder names consistent with its favourite mark.
*/
inline void checkPresetList (const PresetManager& manager)
{
    const auto presets = manager.getFilteredPresets();
    const auto directories = manager.getDirectories();

    VANTREL_FUZZ_CHECK (! presets.empty() && presets.front()->kind == PresetKind::defaultPreset,
                        "DEFAULT is not the first preset");

    // Every (folder, preset) registration, sorted, so that each preset's is found by a search.
    std::vector<std::pair<const PresetDirectory*, const Preset*>> registered;

    for (auto* directory : directories)
    {
        VANTREL_FUZZ_CHECK (directory->name.isNotEmpty(), "folder without a name");
        VANTREL_FUZZ_CHECK (directory->isFolder, "folder not marked as a folder");

        for (const auto* preset : directory->presets)
            registered.emplace_back (directory, preset);
    }

    std::sort (registered.begin(), registered.end());
    const auto sortedDirectories = [&directories]
    {
        auto sorted = directories;
        std::sort (sorted.begin(), sorted.end());
        return sorted;
    }();

    for (auto* preset : presets)
    {
        VANTREL_FUZZ_CHECK (preset->name.isNotEmpty(), "preset without a name");
        VANTREL_FUZZ_CHECK (! preset->isFolder, "preset marked as a folder");
        VANTREL_FUZZ_CHECK (preset->directory != nullptr, "preset without a folder");
        VANTREL_FUZZ_CHECK (std::binary_search (sortedDirectories.begin(), sortedDirectories.end(), preset->directory),
                            "preset in a folder the manager does not list");
        checkFavouriteMark (*preset);

        if (preset->kind == PresetKind::defaultPreset)
        {
            VANTREL_FUZZ_CHECK (preset == presets.front(), "a second DEFAULT preset");
            continue;
        }

        const std::pair<const PresetDirectory*, const Preset*> registration { preset->directory, preset };
        VANTREL_FUZZ_CHECK (std::binary_search (registered.begin(), registered.end(), registration),
                            "preset not registered with its folder");
        VANTREL_FUZZ_CHECK (preset->folderNames.size() >= 2 && preset->folderNames[1] == preset->directory->name,
                            "preset not listed under its folder");

        for (const auto& category : preset->categories)
            VANTREL_FUZZ_CHECK (isLowerCase (category), "category not lower case");
    }
}
} // namespace FuzzPresetSupport
