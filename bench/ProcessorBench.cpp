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
