#pragma once

#include "FuzzCheck.h"

#include "engine/Parameter.h"
#include "engine/ParameterList.h"
#include "plugin/Preset.h"
#include "plugin/PresetManager.h"
#include "plugin/PresetTestProcessor.h"
#include "plugin/XmlSafety.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

/** What the plug-in side harnesses share: one JUCE start-up per process under a throw-away home
    folder, and the invariants of a parameter state and of a preset list.
*/
namespace FuzzPresetSupport
{
/** A document's text as the preset system reads a file or an archive entry: byte-order marks and
    UTF-16 recognised, and refused when the XML library could hang on it.
*/
inline juce::String readDocumentText (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream stream (data, size, false);
    return XmlSafety::parseableOrEmpty (stream.readEntireStreamAsString());
}

/** Starts JUCE once and points HOME at a fresh temporary folder, so that the user preset folders
    and the settings file the harness touches are its own; the folder is left for the system's
    temporary-file cleanup, since libFuzzer ends the process without running destructors.
*/
inline void startJuceOnce()
{
    static const bool started = []
    {
        const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("vantrel-fuzz-home-" + juce::Uuid().toString());
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        // Never shut down: libFuzzer leaves through exit(), where JUCE's shutdown would run after
        // some of its own statics are gone.
        juce::initialiseJuce_GUI();
        return true;
    }();
    juce::ignoreUnused (started);
}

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

    // By name, built once: the harness checks every child of every tree it sees.
    static const auto byName = [&parameters]
    {
        std::map<std::string, const Parameter*> result;

        for (const auto* p : parameters.parametersInOrder)
            result.emplace (p->name, p);

        return result;
    }();

    std::set<std::string> ids;

    for (const auto& child : tree)
    {
        const auto id = child.getProperty ("id").toString().toStdString();
        ids.insert (id);
        const auto found = byName.find (id);

        if (found == byName.end())
            continue;

        const auto& value = child.getProperty ("value");
        VANTREL_FUZZ_CHECK (value.isDouble() || value.isInt() || value.isInt64() || value.isBool(),
                            "parameter value is not a number");
        VANTREL_FUZZ_CHECK (
            isFiniteWithin (static_cast<double> (value), found->second->minValue, found->second->maxValue),
            "parameter value not finite or outside its range");
    }

    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            VANTREL_FUZZ_CHECK (ids.count (ranged->paramID.toStdString()) == 1,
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

/** The preset list as the browser relies on it: DEFAULT once and first, every other preset named,
    in a listed folder that lists it, and its folder names consistent with its favourite mark.
*/
inline void checkPresetList (const PresetManager& manager)
{
    const auto presets = manager.getPresets();
    const auto directories = manager.getDirectories();

    VANTREL_FUZZ_CHECK (! presets.empty() && presets.front()->kind == PresetKind::defaultPreset,
                        "DEFAULT is not the first preset");

    for (auto* directory : directories)
    {
        VANTREL_FUZZ_CHECK (directory->name.isNotEmpty(), "folder without a name");
        VANTREL_FUZZ_CHECK (directory->isFolder, "folder not marked as a folder");
    }

    for (auto* preset : presets)
    {
        VANTREL_FUZZ_CHECK (preset->name.isNotEmpty(), "preset without a name");
        VANTREL_FUZZ_CHECK (! preset->isFolder, "preset marked as a folder");
        VANTREL_FUZZ_CHECK (preset->directory != nullptr, "preset without a folder");
        VANTREL_FUZZ_CHECK (std::find (directories.begin(), directories.end(), preset->directory) != directories.end(),
                            "preset in a folder the manager does not list");
        VANTREL_FUZZ_CHECK (! preset->folderNames.empty() && preset->folderNames.front() == PresetFolderNames::all,
                            "preset not listed under ALL");

        const auto marks =
            std::count (preset->folderNames.begin(), preset->folderNames.end(), PresetFolderNames::favourites);
        VANTREL_FUZZ_CHECK (marks == (preset->favourite ? 1 : 0), "favourite mark and folder names disagree");

        if (preset->kind == PresetKind::defaultPreset)
        {
            VANTREL_FUZZ_CHECK (preset == presets.front(), "a second DEFAULT preset");
            continue;
        }

        const auto& listed = preset->directory->presets;
        VANTREL_FUZZ_CHECK (std::find (listed.begin(), listed.end(), preset) != listed.end(),
                            "preset not registered with its folder");
        VANTREL_FUZZ_CHECK (preset->folderNames.size() >= 2 && preset->folderNames[1] == preset->directory->name,
                            "preset not listed under its folder");

        for (const auto& category : preset->categories)
            VANTREL_FUZZ_CHECK (category == category.toLowerCase(), "category not lower case");
    }
}
} // namespace FuzzPresetSupport
