#pragma once

#include "tools/render/Renderer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class PluginProcessor;

namespace vantrel::render
{

/** Renders through the whole plug-in processor, made by the plug-in's creation function as a host
    makes it: presets, host parameters, state restore, block splitting and the kernel. It starts on
    the start-up preset; `loadPreset` or `loadState` change that before preparation. The host's
    play head gives the tempo, the playing flag and a position that advances with the render.

    Message thread only (the tool's main thread).
*/
class ProcessorRenderer : public Renderer
{
public:
    ProcessorRenderer();
    ~ProcessorRenderer() override;

    /** Loads a factory or user preset by name (case does not matter); false when none has it. */
    bool loadPreset (const juce::String& presetName);

    /** Restores a state as a host saved it (getStateInformation's bytes); false when the data is
        not one, in which case nothing changed.
    */
    bool loadState (const juce::MemoryBlock& state);

    /** The processor's state as a host would save it. */
    juce::MemoryBlock saveState();

    /** The plug-in behind the host's view, for its preset manager. */
    PluginProcessor& getPlugin() noexcept { return *plugin; }

    bool setParameter (const std::string& parameterId, float value) override;
    void prepare (double sampleRate, int32_t numChannels, uint64_t maxBlockSize, double bpm, bool playing) override;
    void processBlock (float* const* channels, uint64_t numSamples,
                       const std::vector<TimedMidiMessage>& messages) override;

private:
    class PlayHead;

    std::unique_ptr<PlayHead> playHead;
    std::unique_ptr<juce::AudioProcessor> processor;
    PluginProcessor* plugin = nullptr;
    juce::MidiBuffer midi;
};

} // namespace vantrel::render
