#include "plugin/OrlanProcessor.h"

OrlanProcessor::OrlanProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

OrlanProcessor::~OrlanProcessor() = default;

void OrlanProcessor::prepareToPlay (double, int) {}

void OrlanProcessor::releaseResources() {}

bool OrlanProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.inputBuses.size() > 0 && ! layouts.getMainInputChannelSet().isDisabled())
        return false;

    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() || out == juce::AudioChannelSet::mono();
}

void OrlanProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
}

juce::AudioProcessorEditor* OrlanProcessor::createEditor() { return new juce::GenericAudioProcessorEditor (*this); }

void OrlanProcessor::getStateInformation (juce::MemoryBlock&) {}

void OrlanProcessor::setStateInformation (const void*, int) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new OrlanProcessor(); }
