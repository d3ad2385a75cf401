// Lists arbitrary bytes as the factory preset archive (a zip in memory), checks the preset list
// the browser gets and loads a few of the listed presets. Pack images are not decoded: the
// system's PNG library crashes JUCE 7's PNG reader on a damaged image, and the archive's images
// are the program's own.

#include "FuzzPresetSupport.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
/** The most archive presets one input loads, so that a large listing stays quick. */
constexpr int maxPresetsLoaded = 8;

using Fixture = FuzzPresetSupport::PresetHost;
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& f = FuzzPresetSupport::fixtureOnce<Fixture>();
    const FuzzPresetSupport::InputScope scope;

    // The archive data must outlive the manager; libFuzzer's buffer lives for this call.
    auto manager = std::make_unique<PresetManager> ("orprs", data, size, "", std::make_unique<PresetParser>());
    f.host.manager = manager.get();
    manager->initialise (&f.host, nullptr, f.defaultState);

    FuzzPresetSupport::checkPresetList (*manager);

    int loaded = 0;

    for (auto* preset : manager->getFilteredPresets())
    {
        if (preset->kind != PresetKind::archivePreset)
            continue;

        if (loaded++ == maxPresetsLoaded)
            break;

        manager->loadPreset (preset);
        FuzzPresetSupport::checkHostParameters (f.host);
    }

    manager.reset();
    f.host.manager = nullptr;
    return 0;
}
