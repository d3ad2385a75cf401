#include "BenchSupport.h"
#include "engine/OrlanParameterIds.h"
#include "tests/support/VoiceHarness.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace
{
namespace ids = OrlanParameterIds;

constexpr double benchSampleRate = 44100.0;
constexpr uint64_t blockLength = 512;

/** The heaviest voice: 7 unison lanes on both oscillators, FM into both, a two-section filter with
    drive and resonance, every oscillator-1 member audible and the LFO modulating the pitch.
*/
void makeWorstCase (vantrel::test::VoiceHarness& h)
{
    h.voice.unisonCount = 7;
    h.voice.unisonTarget = 0;
    h.voice.fmDestination = 0;
    h.voice.filterStage.mainFilter->activeStages = 2;
    h.voice.lfoSlots[0].destinationIndex = getDestinationList (0).indexOf ("Pitch");
    h.set (ids::lfoAmount1, 10.0f);
    h.set (ids::fmAmount, 50.0f);
    h.set (ids::preFilterDrive, 24.0f);
    h.set (ids::filterResonance, 12.0f);
    h.set (ids::unisonDetune, 50.0f);
    h.set (ids::osc1TriangleGain, -6.0f);
    h.set (ids::osc1SawtoothGain, -6.0f);
    h.set (ids::osc1NoiseGain, -20.0f);
    h.set (ids::osc2Gain, -3.0f);
    h.set (ids::osc2Waveform, 0.4f);
}

void renderHeldNote (benchmark::State& state, bool worstCase)
{
    auto harness = std::make_unique<vantrel::test::VoiceHarness> (benchSampleRate);
    if (worstCase)
        makeWorstCase (*harness);

    std::array<float, blockLength> out {};
    harness->play (57, 100);
    harness->renderBlock (out.data(), blockLength);

    for (auto _ : state)
    {
        harness->renderBlock (out.data(), blockLength);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    vantrel::bench::reportSamples (state, static_cast<int64_t> (blockLength), benchSampleRate, "xRealTime44k");
}
} // namespace

// One held note through the whole voice (control signals, modulation, oscillators, envelopes,
// filter), 512-sample blocks at 44.1 kHz, with the parameter buffers the kernel would render.
static void BM_VoiceDefault (benchmark::State& state) { renderHeldNote (state, false); }
BENCHMARK (BM_VoiceDefault);

static void BM_VoiceWorstCase (benchmark::State& state) { renderHeldNote (state, true); }
BENCHMARK (BM_VoiceWorstCase);
