#pragma once

#include "plugin/PresetArchiveBuilder.h"
#include "plugin/PresetTestProcessor.h"

/** A plug-in instance's preset manager over a factory archive without presets, created at once,
    for the programs whose system calls fail on demand (`SystemCallFaults`).
*/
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
