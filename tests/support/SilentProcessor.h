/*
 * A minimal juce::AudioProcessor with one stereo output bus and no inputs, whose every override
 * does nothing or returns a fixed answer, so a derived test processor need only add its parameters
 * and a value-tree state. It accepts MIDI but renders and saves nothing.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A stereo processor that renders nothing and keeps no state of its own: the base of the test
    processors, which only hold parameters in a value-tree state.
*/
class SilentProcessor : public juce::AudioProcessor
{
public:
    explicit SilentProcessor (juce::String processorName)
        : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo()))
        , name (std::move (processorName))
    {
    }

    const juce::String getName() const override { return name; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    /* No editor, matching hasEditor returning false. */
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    /* One program with index 0, since hosts expect at least one even from a processor that has
       none of its own. */
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    juce::String name;
};
