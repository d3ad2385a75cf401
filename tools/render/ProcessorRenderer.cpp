/*
 * Drives the whole plug-in processor as a host would. The constructor makes the processor with the
 * plug-in's creation function and attaches a play head that this class owns. `prepare` sets the
 * bus layout, the rate and the play head's values. `processBlock` copies the messages into a
 * MidiBuffer, wraps the caller's channel pointers in an AudioBuffer that refers to them, and then
 * advances the play head while it plays. The destructor releases the processor's resources and
 * detaches the play head.
 */
#include "tools/render/ProcessorRenderer.h"

#include "plugin/HostState.h"
#include "plugin/PluginProcessor.h"

namespace vantrel::render
{

class ProcessorRenderer::PlayHead : public juce::AudioPlayHead
{
public:
    // Derives everything from the sample count. For example, 24000 samples at 48 kHz and 120 BPM
    // is 0.5 s, or 1 quarter note. The time signature is always 4/4.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setIsPlaying (playing);
        info.setTimeInSamples (static_cast<int64_t> (samples));
        info.setTimeInSeconds (static_cast<double> (samples) / sampleRate);
        info.setPpqPosition (static_cast<double> (samples) / sampleRate * bpm / 60.0);
        return info;
    }

    double bpm = 120.0;
    double sampleRate = 48000.0;
    bool playing = false;
    uint64_t samples = 0;
};

// Member order matters: `plugin` is cast from `processor`, so it must be declared after it.
ProcessorRenderer::ProcessorRenderer()
    : playHead (std::make_unique<PlayHead>())
    , processor (createPluginFilter())
    , plugin (dynamic_cast<PluginProcessor*> (processor.get()))
{
    // The cast gives null when the created processor is not a PluginProcessor, and every method
    // below dereferences `plugin`.
    jassert (plugin != nullptr);
    processor->setPlayHead (playHead.get());

    // What the processor's timer does on a host's message thread: the preset list's first sort.
    plugin->timerCallback();
}

// The play head member is declared first, so it is destroyed after the processor; the processor is
// also explicitly detached from it here.
ProcessorRenderer::~ProcessorRenderer()
{
    processor->releaseResources();
    processor->setPlayHead (nullptr);
}

bool ProcessorRenderer::loadPreset (const juce::String& presetName)
{
    return plugin->presetManager->selectPresetByName (presetName, true);
}

// An oversized state is rejected before the processor sees it, so nothing changes.
bool ProcessorRenderer::loadState (const juce::MemoryBlock& state)
{
    // Read once, as a host's restore reads it: the processor counts the states it takes.
    if (state.getSize() > HostState::maxStateBytes)
        return false;

    // setStateInformation reports nothing, so success is judged by whether the processor's count
    // of taken states went up.
    const auto taken = plugin->getStatesTaken();
    processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    return plugin->getStatesTaken() > taken;
}

juce::MemoryBlock ProcessorRenderer::saveState()
{
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    return state;
}

bool ProcessorRenderer::setParameter (const std::string& parameterId, float value)
{
    auto* parameter = plugin->valueTreeState.getParameter (juce::String (parameterId));

    if (parameter == nullptr)
        return false;

    // The value is given in the parameter's own range and converted to 0 to 1 before it is set
    // with host notification.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    return true;
}

void ProcessorRenderer::prepare (double sampleRate, int32_t numChannels, uint64_t maxBlockSize, double bpm,
                                 bool playing)
{
    juce::AudioProcessor::BusesLayout layout;
    // Any channel count other than 1 gives a stereo output bus.
    layout.outputBuses.add (numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    processor->setBusesLayout (layout);
    processor->setRateAndBufferSizeDetails (sampleRate, static_cast<int> (maxBlockSize));

    playHead->bpm = bpm;
    playHead->sampleRate = sampleRate;
    playHead->playing = playing;
    // Every `prepare` restarts the play head's position at 0.
    playHead->samples = 0;

    // Preallocates room in the MIDI buffer so that adding a block's messages does not need to grow
    // it in the usual case.
    midi.ensureSize (4096);
    processor->prepareToPlay (sampleRate, static_cast<int> (maxBlockSize));
}

void ProcessorRenderer::processBlock (float* const* channels, uint64_t numSamples,
                                      const std::vector<TimedMidiMessage>& messages)
{
    midi.clear();

    for (const auto& message : messages)
        midi.addEvent (message.bytes.data(), message.numBytes, static_cast<int> (message.position));

    // The buffer refers to the caller's memory and takes its channel count from the processor, so
    // `channels` must hold that many pointers.
    juce::AudioBuffer<float> buffer (channels, processor->getTotalNumOutputChannels(), static_cast<int> (numSamples));
    // Holding the processor's callback lock while processing means nothing else that takes the
    // same lock can run in the middle of a block.
    const juce::ScopedLock lock (processor->getCallbackLock());
    processor->processBlock (buffer, midi);

    // Advanced after the block, so the next block's play head reports the position of its own
    // first sample.
    if (playHead->playing)
        playHead->samples += numSamples;
}

} // namespace vantrel::render
