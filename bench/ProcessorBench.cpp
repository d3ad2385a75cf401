// Instantiation of the plug-in as a host does it: construction of the processor (kernel, host
// parameters, settings file, preset manager with the factory archive and the start-up preset)
// up to the end of its first preparation, after which it can render.

#include "bench/BenchHome.h"
#include "plugin/OrlanProcessor.h"

#include <benchmark/benchmark.h>

static void BM_ProcessorConstructionToReady (benchmark::State& state)
{
    BenchHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    for (auto _ : state)
    {
        auto processor = std::make_unique<OrlanProcessor>();
        processor->prepareToPlay (48000.0, 512);
        benchmark::DoNotOptimize (processor->getTotalNumOutputChannels());

        // Destruction waits for the category task's current pause; not part of start-up.
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_ProcessorConstructionToReady)->Unit (benchmark::kMillisecond);

// A host opening a project: the processor's state restored from what it saved.
static void BM_HostStateRestore (benchmark::State& state)
{
    BenchHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    OrlanProcessor processor;
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    for (auto _ : state)
        processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
}
BENCHMARK (BM_HostStateRestore)->Unit (benchmark::kMicrosecond);

namespace
{
/** The process's resident memory in bytes. */
double residentBytes()
{
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), false);
    return fields.size() > 1 ? fields[1].getDoubleValue() * 4096.0 : 0.0;
}
} // namespace

/** Constructs and prepares a processor and renders a few blocks of a held note. */
static std::unique_ptr<OrlanProcessor> playingInstance()
{
    auto processor = std::make_unique<OrlanProcessor>();
    processor->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    for (int block = 0; block < 8; ++block)
    {
        processor->processBlock (buffer, midi);
        midi.clear();
    }
    return processor;
}

// Further instances while one plays, as a host adds tracks: the time from construction to the end
// of preparation, and the resident memory the second one adds once it has played a few blocks
// (measured once, before any instance was freed), without a plug-in format's wrapper.
static void BM_FurtherInstance (benchmark::State& state)
{
    BenchHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto first = playingInstance();
    const double before = residentBytes();
    const auto second = playingInstance();
    state.counters["residentBytesAdded"] = residentBytes() - before;

    for (auto _ : state)
    {
        auto processor = std::make_unique<OrlanProcessor>();
        processor->prepareToPlay (48000.0, 256);

        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_FurtherInstance)->Unit (benchmark::kMillisecond);
