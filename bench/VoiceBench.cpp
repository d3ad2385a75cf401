#include "BenchSupport.h"
#include "engine/OrlanParameterIds.h"
#include "tests/support/VoiceHarness.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

namespace
{
namespace ids = OrlanParameterIds;

constexpr double benchSampleRate = 44100.0;
constexpr uint64_t blockLength = 512;

// The instrument's performance targets are stated at 48 kHz in 256-sample blocks.
constexpr double targetSampleRate = 48000.0;
constexpr uint64_t targetBlockLength = 256;

/** The heaviest voice: 7 unison lanes on both oscillators, FM into both, a two-section filter with
    drive and resonance, every oscillator-1 member audible and the LFO modulating the pitch.
*/
void makeWorstCase (vantrel::test::VoiceHarness& h)
{
    h.routeHeaviest();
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

/** The worst case above with every modulation route of the voice busy as well: the second LFO slot
    on the cutoff and the second envelope slot on oscillator 2's waveform.
*/
void makeFullWorstCase (vantrel::test::VoiceHarness& h)
{
    makeWorstCase (h);
    h.voice.lfoSlots[1].destinationIndex = getDestinationList (0).indexOf ("FilterCutoff");
    h.voice.envelopeSlots[1].destinationIndex = getDestinationList (1).indexOf ("Osc2Waveform");
    h.set (ids::lfoAmount2, 30.0f);
    h.set (ids::envelopeAmount2, 40.0f);
}

enum class Patch
{
    defaults,
    worstCase,
    fullWorstCase
};

void renderHeldNote (benchmark::State& state, Patch patch, double sampleRate, uint64_t length,
                     const std::string& counterName)
{
    auto harness = std::make_unique<vantrel::test::VoiceHarness> (sampleRate);
    if (patch == Patch::worstCase)
        makeWorstCase (*harness);
    else if (patch == Patch::fullWorstCase)
        makeFullWorstCase (*harness);

    std::array<float, blockLength> out {};
    harness->play (57, 100);
    harness->renderBlock (out.data(), length);

    for (auto _ : state)
    {
        harness->renderBlock (out.data(), length);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    vantrel::bench::reportSamples (state, static_cast<int64_t> (length), sampleRate, counterName);
}

void renderHeldNote44k (benchmark::State& state, Patch patch)
{
    renderHeldNote (state, patch, benchSampleRate, blockLength, "xRealTime44k");
}

void renderHeldNote48k (benchmark::State& state, Patch patch)
{
    renderHeldNote (state, patch, targetSampleRate, targetBlockLength, "xRealTime48k");
}
} // namespace

// One held note through the whole voice (control signals, modulation, oscillators, envelopes,
// filter), 512-sample blocks at 44.1 kHz, with the parameter buffers the kernel would render.
static void BM_VoiceDefault (benchmark::State& state) { renderHeldNote44k (state, Patch::defaults); }
BENCHMARK (BM_VoiceDefault);

static void BM_VoiceWorstCase (benchmark::State& state) { renderHeldNote44k (state, Patch::worstCase); }
BENCHMARK (BM_VoiceWorstCase);

// The same at the targets' rate and block length: 1000 x real time for the defaults, 150 x for the
// fully modulated worst case.
static void BM_VoiceDefault48k (benchmark::State& state) { renderHeldNote48k (state, Patch::defaults); }
BENCHMARK (BM_VoiceDefault48k);

static void BM_VoiceFullWorstCase48k (benchmark::State& state) { renderHeldNote48k (state, Patch::fullWorstCase); }
BENCHMARK (BM_VoiceFullWorstCase48k);
