#pragma once

#include "plugin/OrlanProcessor.h"
#include "support/ParameterLookup.h"
#include "support/TemporaryHome.h"

#include "ProcessorTestSupport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

/** The instrument (factory presets, start-up preset) in a temporary home, played as a host plays
    it: prepared for blocks of `blockLength`, then given whole blocks of that length with the MIDI
    that falls into each, plain or bypassed. Keeps the first channel of everything it played and
    counts the page faults of the blocks.

        HostPlayer player (48000.0, 512);
        player.play (0.5, { { 100, juce::MidiMessage::noteOn (1, 60, juce::uint8 (100)) } });
*/
class HostPlayer
{
public:
    /** A message at a sample counted from the start of the next `play`. */
    struct Event
    {
        int64_t sample = 0;
        juce::MidiMessage message;
    };

    HostPlayer (double sampleRate, int hostBlockLength)
        : rate (sampleRate)
        , blockLength (hostBlockLength)
        , block (2, hostBlockLength)
    {
        processor.prepareToPlay (rate, blockLength);
    }

    /** Plays whole blocks for at least `seconds`, with `events` (in time order) where they fall. */
    void play (double seconds, const std::vector<Event>& events = {}, bool bypassed = false)
    {
        const auto total = static_cast<int64_t> (std::ceil (seconds * rate / blockLength)) * blockLength;
        auto next = events.begin();
        for (int64_t start = 0; start < total; start += blockLength)
        {
            midi.clear();
            for (; next != events.end() && next->sample < start + blockLength; ++next)
                midi.addEvent (next->message, static_cast<int> (std::max<int64_t> (next->sample - start, 0)));

            const auto faultsBefore = threadPageFaults();
            if (bypassed)
                processor.processBlockBypassed (block, midi);
            else
                processor.processBlock (block, midi);
            pageFaults += threadPageFaults() - faultsBefore;

            out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + blockLength);
        }
    }

    void set (const juce::String& id, float value) { setPlainValue (processor.valueTreeState, id, value); }

    /** Loads a factory preset as the browser does. */
    void load (const juce::String& name) { loadFactoryPreset (*processor.presetManager, name); }

    /** Sets a choice parameter to its entry named `label`. */
    void choose (const std::string& id, const std::string& label)
    {
        const auto& labels = vantrel::test::parameterNamed (*processor.kernel->parameterList, id).labels;
        const auto found = std::find (labels.begin(), labels.end(), label);
        if (found == labels.end())
        {
            ADD_FAILURE() << id << " has no entry " << label;
            return;
        }
        set (id, static_cast<float> (found - labels.begin()));
    }

    /** The page faults this thread took in the processor's blocks: memory the blocks wrote for the
        first time.
    */
    static long threadPageFaults()
    {
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    }

    const double rate;
    const int blockLength;
    std::vector<float> out;
    long pageFaults = 0;

private:
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

public:
    OrlanProcessor processor;

private:
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
};
