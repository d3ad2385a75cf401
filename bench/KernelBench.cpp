// The whole instrument at 48 kHz in 256-sample host blocks, driven as the processor drives it:
// real-time factor ("xRealTime48k": seconds of audio per CPU second, one thread) and heap use.

#include "bench/BenchSupport.h"
#include "engine/OrlanDSPKernel.h"
#include "tools/render/KernelHost.h"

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

/** Everything switched on: 7 unison lanes on both oscillators, every oscillator 1 waveform and
    noise, oscillator 2 and FM, the double filter with drive, the LFO on cutoff and pitch, both
    envelope slots in use, and the arpeggiator at 1/32 over 3 octaves.
*/
const std::vector<std::pair<const char*, float>> worstCasePatch {
    { "UnisonVoiceCount", 7.0f },
    { "UnisonTarget", 0.0f },
    { "UnisonDetune", 40.0f },
    { "Osc1SquareGain", -6.0f },
    { "Osc1TriangleGain", -6.0f },
    { "Osc1SawtoothGain", -6.0f },
    { "Osc1NoiseGain", -20.0f },
    { "Osc2Gain", -6.0f },
    { "Osc2Waveform", 0.6f },
    { "FmAmount", 40.0f },
    { "FmDestination", 0.0f },
    { "DoubleFilter", 1.0f },
    { "PreFilterDrive", 12.0f },
    { "FilterResonance", 6.0f },
    { "LfoDestination1", 20.0f }, // "FilterCutoff"
    { "LfoAmount1", 40.0f },
    { "LfoDestination2", 2.0f }, // "Pitch"
    { "LfoAmount2", 10.0f },
    { "LfoFreeRate", 3.0f },
    { "EnvelopeDestination1", 20.0f }, // "FilterCutoff"
    { "EnvelopeAmount1", 50.0f },
    { "EnvelopeDestination2", 12.0f }, // "Osc2Waveform"
    { "EnvelopeAmount2", 50.0f },
    { "ArpeggiatorState", 1.0f },
    { "ArpeggiatorSyncMode", 1.0f },
    { "ArpeggiatorSyncRate", 1.0f }, // 1/32
    { "ArpeggiatorOctaveRange", 3.0f },
};

void renderHeldNotes (benchmark::State& state, const std::vector<std::pair<const char*, float>>& patch,
                      std::vector<uint8_t> notes)
{
    auto kernel = std::make_unique<OrlanDSPKernel>();
    KernelHost host (*kernel);
    for (const auto& [id, value] : patch)
        if (! host.setParameter (id, value))
            state.SkipWithError ((std::string ("no parameter ") + id).c_str());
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

static void BM_KernelWorstCase (benchmark::State& state) { renderHeldNotes (state, worstCasePatch, { 48, 55, 60 }); }
BENCHMARK (BM_KernelWorstCase);

// The heap one kernel holds once constructed and prepared, with the parameter table and every
// block's buffers.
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
