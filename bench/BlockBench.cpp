#include "bench/BenchSupport.h"
#include "dsp/ADSR.h"
#include "dsp/BiquadFilter.h"
#include "dsp/ControlLowPass.h"
#include "dsp/FilterStage.h"
#include "dsp/Gain.h"
#include "dsp/Lfo.h"
#include "dsp/PeakMeter.h"
#include "dsp/Waveshaper.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// One benchmark per block at 44.1 kHz, in the engine's typical block lengths (64 and 512). The
// in-place blocks start every iteration from the same input, whose copy is included in the time.

namespace
{
constexpr double benchSampleRate = 44100.0;

void reportSamples (benchmark::State& state, int64_t blockLength)
{
    vantrel::bench::reportSamples (state, blockLength, benchSampleRate, "xRealTime44k");
}

std::vector<float> seededSignal (float low, float high)
{
    return vantrel::bench::seededSignal (low, high, maxBlockSamples);
}

/** Filters a block of full-scale noise, of the benchmark's first argument's length, per iteration. */
void runFilter (benchmark::State& state, BiquadFilter& filter, const BiquadFilterParameters& params)
{
    const auto blockLength = state.range (0);
    const auto input = seededSignal (-1.0f, 1.0f);
    std::vector<float> samples (maxBlockSamples);

    for (auto _ : state)
    {
        std::copy (input.begin(), input.begin() + blockLength, samples.begin());
        filter.process (samples.data(), static_cast<uint64_t> (blockLength), 0, params);
        benchmark::ClobberMemory();
    }
    reportSamples (state, blockLength);
}
} // namespace

// The voice's main filter: two sections following a cutoff that moves every sample.
static void BM_BiquadFilterSweptTwoStages (benchmark::State& state)
{
    BiquadFilter filter (BiquadCoefficients::lowPass, 2);
    filter.prepare (1, benchSampleRate);
    std::vector<float> cutoff (maxBlockSamples);
    for (size_t i = 0; i < cutoff.size(); ++i)
        cutoff[i] = 500.0f + static_cast<float> (i);

    BiquadFilterParameters params;
    params.cutoff = { 0.0f, cutoff.data(), true };
    params.resonance.value = 6.0f;
    runFilter (state, filter, params);
}
BENCHMARK (BM_BiquadFilterSweptTwoStages)->Arg (64)->Arg (512);

// One 100 Hz section with steady controls and a moving input, through the general filter: what the
// LFO's and the filter stage's smoothers would cost on it, against BM_ControlLowPass below.
static void BM_BiquadFilterSmoother (benchmark::State& state)
{
    BiquadFilter filter (BiquadCoefficients::lowPass, 1);
    filter.prepare (1, benchSampleRate);

    BiquadFilterParameters params;
    params.cutoff.value = 100.0f;
    params.resonance.value = -3.0f;
    runFilter (state, filter, params);
}
BENCHMARK (BM_BiquadFilterSmoother)->Arg (8)->Arg (256);

// The same 100 Hz low-pass as the smoothers run it: one fixed section, four samples at a time.
static void BM_ControlLowPass (benchmark::State& state)
{
    const auto blockLength = state.range (0);
    QuorinDSP::ControlLowPass filter (100.0f, -3.0f);
    filter.prepare (1, benchSampleRate);
    const auto input = seededSignal (-1.0f, 1.0f);
    std::vector<float> samples (maxBlockSamples);

    for (auto _ : state)
    {
        std::copy (input.begin(), input.begin() + blockLength, samples.begin());
        filter.process (samples.data(), static_cast<uint64_t> (blockLength), 0);
        benchmark::ClobberMemory();
    }
    reportSamples (state, blockLength);
}
BENCHMARK (BM_ControlLowPass)->Arg (8)->Arg (256);

// The whole filter stage: cutoff smoothing, limits, conversion to Hz and the two-section filter.
static void BM_FilterStage (benchmark::State& state)
{
    const auto blockLength = state.range (0);
    FilterStage stage;
    stage.sampleRate = benchSampleRate;
    stage.channelCount = 1;
    stage.mainFilter->prepare (1, benchSampleRate);
    stage.smoother->prepare (1, benchSampleRate);
    const auto offset = seededSignal (-12.0f, 12.0f);
    std::copy (offset.begin(), offset.end(), stage.cutoffOffset.data);
    std::vector<float> notes (maxBlockSamples);
    std::vector<float> resonance (maxBlockSamples, 3.0f);
    const auto input = seededSignal (-1.0f, 1.0f);
    std::vector<float> samples (maxBlockSamples);

    for (auto _ : state)
    {
        std::copy (input.begin(), input.begin() + blockLength, samples.begin());
        std::fill (notes.begin(), notes.begin() + blockLength, 90.0f);
        FilterStageParameters params;
        params.cutoffNotes = notes.data();
        params.resonance = resonance.data();
        stage.process (samples.data(), static_cast<uint64_t> (blockLength), 0, params);
        benchmark::ClobberMemory();
    }
    reportSamples (state, blockLength);
}
BENCHMARK (BM_FilterStage)->Arg (64)->Arg (512);

// An envelope playing 50 ms notes with 50 ms gaps (attack, decay, sustain and release all run).
static void BM_ADSR (benchmark::State& state)
{
    const auto blockLength = state.range (0);
    QuorinDSP::ADSR envelope;
    envelope.prepare (1, benchSampleRate);
    QuorinDSP::ADSRParameters params;
    params.attack.value = 5.0f;
    params.decay.value = 20.0f;
    params.sustain.value = 0.7f;
    params.release.value = 30.0f;

    constexpr size_t notePeriod = 4410;
    std::vector<float> gate (maxBlockSamples + notePeriod);
    for (size_t i = 0; i < gate.size(); ++i)
        gate[i] = (i % notePeriod) < notePeriod / 2 ? 1.0f : 0.0f;
    std::vector<float> peak (maxBlockSamples, 0.9f);
    std::vector<float> out (maxBlockSamples);
    size_t position = 0;

    for (auto _ : state)
    {
        envelope.process (out.data(), static_cast<uint64_t> (blockLength), gate.data() + position, peak.data(), nullptr,
                          params);
        position = (position + static_cast<size_t> (blockLength)) % notePeriod;
        benchmark::ClobberMemory();
    }
    reportSamples (state, blockLength);
}
BENCHMARK (BM_ADSR)->Arg (64)->Arg (512);

// A gain modulated per sample (one exponential per sample), the costlier of its two paths.
static void BM_GainModulated (benchmark::State& state)
{
    const auto blockLength = state.range (0);
    Gain gain;
    const auto gains = seededSignal (-12.0f, 12.0f);
    GainParameters params;
    params.gain = { 0.0f, gains.data(), true };
    const auto input = seededSignal (-1.0f, 1.0f);
    std::vector<float> samples (maxBlockSamples);

    for (auto _ : state)
    {
        std::copy (input.begin(), input.begin() + blockLength, samples.begin());
        gain.process (samples.data(), static_cast<uint64_t> (blockLength), params);
        benchmark::ClobberMemory();
    }
    reportSamples (state, blockLength);
}
BENCHMARK (BM_GainModulated)->Arg (64)->Arg (512);

static void BM_PeakMeter (benchmark::State& state)
{
    const auto blockLength = state.range (0);
    PeakMeter meter;
    meter.meterScale = true;
    auto samples = seededSignal (-1.0f, 1.0f);

    for (auto _ : state)
    {
        meter.process (samples.data(), static_cast<uint64_t> (blockLength), 0, {});
        benchmark::DoNotOptimize (meter.levels[0]);
    }
    reportSamples (state, blockLength);
}
BENCHMARK (BM_PeakMeter)->Arg (64)->Arg (512);

// Arguments: block length; curve type. Type 9 with a drive that moves every sample, on a phase ramp,
// is how the oscillators use the block; type 11 with the add-on and the DC blocker is the costliest.
static void BM_Waveshaper (benchmark::State& state)
{
    const auto blockLength = state.range (0);
    const auto type = static_cast<int32_t> (state.range (1));
    const bool fullChain = type != Waveshaper::phaseBend;

    std::vector<float> phase (maxBlockSamples);
    std::vector<float> drive (maxBlockSamples);
    for (size_t i = 0; i < phase.size(); ++i)
    {
        phase[i] = static_cast<float> (i % 512) / 512.0f;
        drive[i] = 0.25f + 0.5f * phase[i];
    }
    const auto addOn = seededSignal (0.0f, 1.0f);

    WaveshaperParameters params;
    params.drive = { 0.0f, drive.data(), true };
    params.addOnLevel = { 0.0f, addOn.data(), true };
    params.addOnFrequency = { 0.0f, addOn.data(), true };

    Waveshaper shaper;
    shaper.type = type;
    shaper.positiveAmount = true;
    shaper.addOnEnabled = fullChain;
    shaper.dcBlockerEnabled = fullChain;
    shaper.prepare (1, benchSampleRate);
    std::vector<float> samples (maxBlockSamples);

    for (auto _ : state)
    {
        std::copy (phase.begin(), phase.begin() + blockLength, samples.begin());
        shaper.process (samples.data(), static_cast<uint64_t> (blockLength), 0, params);
        benchmark::ClobberMemory();
    }
    reportSamples (state, blockLength);
}
BENCHMARK (BM_Waveshaper)->ArgNames ({ "block", "type" })->ArgsProduct ({ { 64, 512 }, { 9, 11 } });

// Arguments: block length; mode (0 free, 1 beat-synced with the transport running, 2 free with its
// rate on a ramp, as after a preset load, which the LFO follows sample by sample). A sine with the
// 100 Hz smoother, as the voice runs it.
static void BM_Lfo (benchmark::State& state)
{
    const auto blockLength = state.range (0);
    const bool ramping = state.range (1) == 2;
    std::vector<float> rate (maxBlockSamples, 5.0f);
    if (ramping)
        for (size_t i = 0; i < rate.size(); ++i)
            rate[i] = 1.0f + 4.0f * static_cast<float> (i) / static_cast<float> (rate.size());
    const std::vector<float> offset (maxBlockSamples, 25.0f);
    LfoParameters params;
    params.rate = rate.data();
    params.phaseOffset = offset.data();

    Lfo lfo;
    lfo.mode = ramping ? Lfo::freeRunning : static_cast<int32_t> (state.range (1));
    lfo.playing = true;
    lfo.smoothingEnabled = true;
    lfo.squareAmount = false;
    lfo.prepare (1, benchSampleRate);

    const double beatsPerBlock = static_cast<double> (blockLength) * 2.0 / benchSampleRate; // 120 BPM
    std::vector<float> out (maxBlockSamples);

    for (auto _ : state)
    {
        lfo.process (out.data(), static_cast<uint64_t> (blockLength), 0, params, nullptr);
        lfo.songPosition += beatsPerBlock;
        benchmark::ClobberMemory();
    }
    reportSamples (state, blockLength);
}
BENCHMARK (BM_Lfo)->ArgNames ({ "block", "mode" })->ArgsProduct ({ { 64, 512 }, { 0, 1, 2 } });
