// Restores arbitrary bytes as a host's saved state on the plug-in's processor, as a host does when
// it opens a project, and checks that every host parameter and the parameter tree hold finite
// values inside their ranges, that the selected preset is a listed one, and that saving and
// restoring the result again changes no parameter.

#include "FuzzPresetSupport.h"

#include "plugin/OrlanProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
/** Normalised host values compared across a save and restore; curved parameters move in steps of
    0.001, so anything far below that is the same position.
*/
constexpr float sameValueTolerance = 1.0e-6f;

struct Fixture
{
    OrlanProcessor processor;
};

std::vector<float> hostValues (const juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

void checkProcessor (OrlanProcessor& processor)
{
    FuzzPresetSupport::checkHostParameters (processor);
    FuzzPresetSupport::checkStateTree (processor.valueTreeState.copyState(), processor.getParameterList(), processor);

    const auto presets = processor.presetManager->getFilteredPresets();
    const auto* current = processor.presetManager->currentPreset;
    VANTREL_FUZZ_CHECK (current == nullptr || std::find (presets.begin(), presets.end(), current) != presets.end(),
                        "current preset not in the preset list");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // VANTREL_WRITE_STATE_SEED=<file> writes the state of a fresh processor, a seed of the corpus.
    if (const auto* seedFile = std::getenv ("VANTREL_WRITE_STATE_SEED"))
    {
        juce::MemoryBlock state;
        FuzzPresetSupport::fixtureOnce<Fixture>().processor.getStateInformation (state);
        juce::File (seedFile).replaceWithData (state.getData(), state.getSize());
    }

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzPresetSupport::fixtureOnce<Fixture>().processor;
    const FuzzPresetSupport::InputScope scope;

    // A restore marks the preset display as changed; a state that restored nothing needs no round trip.
    processor.presetManager->presetDisplayChanged = false;
    processor.setStateInformation (data, static_cast<int> (size));
    checkProcessor (processor);

    if (! processor.presetManager->presetDisplayChanged)
        return 0;

    const auto restored = hostValues (processor);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    checkProcessor (processor);

    const auto again = hostValues (processor);

    for (size_t i = 0; i < restored.size(); ++i)
    {
        if (std::abs (restored[i] - again[i]) <= sameValueTolerance)
            continue;

        std::fprintf (stderr, "%s: restored %.9g, after a save and restore %.9g\n",
                      processor.getParameters()[(int) i]->getName (64).toRawUTF8(), restored[i], again[i]);
        VANTREL_FUZZ_CHECK (false, "a saved state restores other parameter values");
    }

    return 0;
}
