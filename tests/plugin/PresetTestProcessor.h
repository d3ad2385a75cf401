#pragma once

#include "engine/OrlanParameterList.h"
#include "plugin/HostParameterLayout.h"
#include "plugin/PresetManager.h"
#include "plugin/PresetManagerDelegate.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A minimal processor that owns the instrument's parameter table and a value-tree state built
    from the host parameter layout, and serves a preset manager as its delegate. Favourites are
    kept in memory instead of a settings file.
*/
class PresetTestProcessor : public juce::AudioProcessor, public PresetManagerDelegate
{
public:
    PresetTestProcessor()
        : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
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

    // juce::AudioProcessor
    const juce::String getName() const override { return "PresetTestProcessor"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    OrlanParameterList parameters;
    juce::AudioProcessorValueTreeState state;
    PresetManager* manager = nullptr;
    juce::String storedFavourites;
    int loadCount = 0;
    int reloadCount = 0;
};
