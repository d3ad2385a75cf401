#pragma once

#include "engine/OrlanParameterList.h"
#include "plugin/HostParameterLayout.h"
#include "plugin/PresetManager.h"
#include "plugin/PresetManagerDelegate.h"
#include "support/SilentProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A minimal processor that owns the instrument's parameter table and a value-tree state built
    from the host parameter layout, and serves a preset manager as its delegate. Favourites are
    kept in memory instead of a settings file.
*/
class PresetTestProcessor : public SilentProcessor, public PresetManagerDelegate
{
public:
    PresetTestProcessor()
        : SilentProcessor ("PresetTestProcessor")
        , state (*this, nullptr, "Parameters", createHostParameterLayout (parameters))
    {
    }

    // PresetManagerDelegate
    void loadState (juce::ValueTree newState) override
    {
        ++loadCount;
        state.replaceState (newState);
    }
    void storeFavourites (juce::String text) override { storedFavourites = text; }
    void reloadFavourites() override
    {
        ++reloadCount;

        if (manager != nullptr && storedFavourites.isNotEmpty())
            manager->applyFavourites (storedFavourites);
    }
    ParameterList& getParameterList() override { return parameters; }
    juce::ValueTree copyState() override { return state.copyState(); }

    float valueOf (const juce::String& id) const { return state.getRawParameterValue (id)->load(); }
    /** What the host parameter holds after it is set to `plainValue`: curved parameters move in
        steps of 0.001 of their normalised range.
    */
    float snapped (const juce::String& id, float plainValue) const
    {
        const auto* parameter = state.getParameter (id);
        return parameter->convertFrom0to1 (parameter->convertTo0to1 (plainValue));
    }
    void setValue (const juce::String& id, float plainValue)
    {
        auto* parameter = state.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    OrlanParameterList parameters;
    juce::AudioProcessorValueTreeState state;
    PresetManager* manager = nullptr;
    juce::String storedFavourites;
    int loadCount = 0;
    int reloadCount = 0;
};
