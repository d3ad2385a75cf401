// The whole instrument at 48 kHz in 256-sample host blocks, driven as the processor drives it:
// real-time factor ("xRealTime48k": seconds of audio per CPU second, one thread) and heap use.

#include "bench/BenchSupport.h"
#include "engine/OrlanDSPKernel.h"
#include "tools/render/KernelHost.h"
#include "tools/render/Scenarios.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr double benchSampleRate = 48000.0;
constexpr uint64_t hostBlock = 256;

using vantrel::render::KernelHost;
using vantrel::render::TimedMidiMessage;

/** Bytes the general allocator has handed out and not yet taken back. */
double heapInUse() { return static_cast<double> (mallinfo2().uordblks); }

TimedMidiMessage noteOn (uint8_t note)
{
    TimedMidiMessage m;
    m.bytes = { 0x90, note, 100 };
    m.numBytes = 3;
    return m;
}

void renderHeldNotes (benchmark::State& state, const std::vector<std::pair<std::string, float>>& patch,
                      std::vector<uint8_t> notes)
{
    auto kernel = std::make_unique<OrlanDSPKernel>();
    KernelHost host (*kernel);
    for (const auto& [id, value] : patch)
        if (! host.setParameter (id, value))
            state.SkipWithError (("no parameter " + id).c_str());
    host.prepare (benchSampleRate, 2);

    std::array<std::vector<float>, 2> output { std::vector<float> (hostBlock), std::vector<float> (hostBlock) };
    std::array<float*, 2> channels { output[0].data(), output[1].data() };

    std::vector<TimedMidiMessage> messages;
    for (const auto note : notes)
        messages.push_back (noteOn (note));
    host.processBlock (channels.data(), hostBlock, messages.data(), messages.size());

    // A second of warm-up: envelopes settle, the arpeggiator runs through its sequence.
    for (int i = 0; i < 200; ++i)
        host.processBlock (channels.data(), hostBlock, nullptr, 0);

    const double heapBefore = heapInUse();
    for (auto _ : state)
    {
        host.processBlock (channels.data(), hostBlock, nullptr, 0);
        benchmark::DoNotOptimize (output[0].data());
        benchmark::ClobberMemory();
    }
    state.counters["heapGrowthBytes"] = heapInUse() - heapBefore;
    vantrel::bench::reportSamples (state, static_cast<int64_t> (hostBlock), benchSampleRate, "xRealTime48k");
}

} // namespace

static void BM_KernelDefaultPatchOneNote (benchmark::State& state) { renderHeldNotes (state, {}, { 60 }); }
BENCHMARK (BM_KernelDefaultPatchOneNote);

static void BM_KernelWorstCase (benchmark::State& state)
{
    renderHeldNotes (state, vantrel::render::heavyPatch(), { 48, 55, 60 });
}
BENCHMARK (BM_KernelWorstCase);

// The heap one kernel holds once constructed and prepared, with the parameter table; the blocks'
// scratch buffers are zero pages outside the heap, which take room only where they are written.
static void BM_KernelConstruction (benchmark::State& state)
{
    double bytes = 0.0;
    for (auto _ : state)
    {
        const double before = heapInUse();
        auto kernel = std::make_unique<OrlanDSPKernel>();
        KernelHost host (*kernel);
        host.prepare (benchSampleRate, 2);
        bytes = heapInUse() - before;
        benchmark::DoNotOptimize (kernel.get());
    }
    state.counters["heapBytes"] = bytes;
}
BENCHMARK (BM_KernelConstruction)->Unit (benchmark::kMillisecond);
