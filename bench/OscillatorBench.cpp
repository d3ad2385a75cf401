/*
 * Measures how fast each oscillator kind renders, as a real-time factor at 44.1 kHz over 64- and
 * 512-sample blocks, and how long the band-limited tables take to build. Each oscillator benchmark
 * prepares one instance, builds per-sample frequency and shape ramps once, then calls process on
 * the same block length every iteration, so every iteration sees the same ramp values.
 * DoNotOptimize and ClobberMemory make the output writes count as used, so the rendering is not
 * optimised away.
 */
#include "bench/BenchSupport.h"
#include "dsp/BandLimitedTable.h"
#include "dsp/MultitimbralOscillator.h"
#include "dsp/Oscillator.h"
#include "dsp/OscillatorBank.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

using QuorinDSP::Oscillator;
using Waveform = Oscillator::Waveform;
using ShapeMode = Oscillator::ShapeMode;

namespace
{
constexpr double benchSampleRate = 44100.0;

// Fixes the sample rate and counter name for every benchmark here; blockLength is the number of
// samples rendered per iteration.
void reportSamples (benchmark::State& state, int64_t blockLength)
{
    vantrel::bench::reportSamples (state, blockLength, benchSampleRate, "xRealTime44k");
}

/** A gliding frequency and pulse width, as the voice passes them while a ramp runs. */
struct Controls
{
    explicit Controls (size_t length)
        : frequencies (length)
        , shapes (length)
    {
        // For a 512-sample block the frequency climbs 0.01 Hz per sample from 220 to 225.11 Hz,
        // and the shape climbs from 0.3 to 0.30511, so the oscillator never sees a constant
        // control.
        for (size_t i = 0; i < length; ++i)
        {
            frequencies[i] = 220.0f + 0.01f * static_cast<float> (i);
            shapes[i] = 0.3f + 1.0e-5f * static_cast<float> (i);
        }
    }

    std::vector<float> frequencies;
    std::vector<float> shapes;
};

struct Config
{
    const char* name;
    Waveform waveform;
    ShapeMode shapeMode;
    bool bandLimited;
};

// BM_Oscillator picks an entry by its position in this array, so reordering these entries changes
// which run gets which label.
constexpr std::array configs { Config { "sine", Waveform::sine, ShapeMode::none, false },
                               Config { "saw", Waveform::saw, ShapeMode::none, false },
                               Config { "band-limited saw", Waveform::saw, ShapeMode::none, true },
                               Config { "band-limited triangle", Waveform::triangle, ShapeMode::none, true },
                               Config { "band-limited square, pulse width", Waveform::square, ShapeMode::pulseWidth,
                                        true },
                               Config { "noise", Waveform::noise, ShapeMode::none, false } };

const std::vector<QuorinDSP::OscillatorMemberKind> morphMembers { { Waveform::cosine, ShapeMode::none },
                                                                  { Waveform::triangle, ShapeMode::none },
                                                                  { Waveform::saw, ShapeMode::none },
                                                                  { Waveform::square, ShapeMode::pulseWidth } };
} // namespace

static void BM_Oscillator (benchmark::State& state)
{
    // The index is safe only because the registration's dense range runs from 0 to configs.size()
    // - 1.
    const auto& config = configs[static_cast<size_t> (state.range (0))];
    const auto blockLength = state.range (1);
    state.SetLabel (config.name);

    Oscillator oscillator (config.waveform, config.shapeMode, config.bandLimited);
    oscillator.prepare (1, benchSampleRate);
    const Controls controls (static_cast<size_t> (blockLength));
    std::vector<float> out (static_cast<size_t> (blockLength));

    QuorinDSP::OscillatorParameters params;
    // Both controls point into the ramps, which hold exactly blockLength values, the same count as
    // out.
    params.frequency = { 0.0f, controls.frequencies.data(), true };
    params.shape = { 0.0f, controls.shapes.data(), true };

    for (auto _ : state)
    {
        oscillator.process (out.data(), out.size(), 0, params);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }

    reportSamples (state, blockLength);
}
// Six configs times two block lengths gives twelve runs.
BENCHMARK (BM_Oscillator)->ArgsProduct ({ benchmark::CreateDenseRange (0, configs.size() - 1, 1), { 64, 512 } });

static void BM_OscillatorBank (benchmark::State& state)
{
    const auto blockLength = state.range (0);
    QuorinDSP::OscillatorBank bank ({ { Waveform::triangle, ShapeMode::none },
                                      { Waveform::saw, ShapeMode::none },
                                      { Waveform::square, ShapeMode::pulseWidth },
                                      { Waveform::noise, ShapeMode::none } });
    bank.prepare (1, benchSampleRate);
    const Controls controls (static_cast<size_t> (blockLength));
    // A single -6 dB buffer is shared by all four member gain pointers, one pointer per bank
    // member; the array must have as many entries as the members listed above.
    std::vector<float> gainDb (static_cast<size_t> (blockLength), -6.0f);
    std::array<float*, 4> gains { gainDb.data(), gainDb.data(), gainDb.data(), gainDb.data() };
    std::vector<float> out (static_cast<size_t> (blockLength));

    QuorinDSP::OscillatorBankParameters params;
    params.frequency = { 0.0f, controls.frequencies.data(), true };
    params.shape = { 0.0f, controls.shapes.data(), true };
    params.memberGains = gains.data();

    for (auto _ : state)
    {
        bank.process (out.data(), out.size(), 0, params);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }

    reportSamples (state, blockLength);
}
BENCHMARK (BM_OscillatorBank)->Arg (64)->Arg (512);

static void BM_MultitimbralOscillator (benchmark::State& state)
{
    const auto blockLength = state.range (0);
    QuorinDSP::MultitimbralOscillator morph (morphMembers, true);
    morph.prepare (1, benchSampleRate);
    const Controls controls (static_cast<size_t> (blockLength));
    // A constant position of 0.5, so the morph blends the same members for the whole block.
    const std::vector<float> position (static_cast<size_t> (blockLength), 0.5f); // two members
    std::vector<float> out (static_cast<size_t> (blockLength));

    QuorinDSP::MultitimbralOscillatorParameters params;
    params.frequency = { 0.0f, controls.frequencies.data(), true };
    params.shape = { 0.0f, controls.shapes.data(), true };
    params.position = { 0.0f, position.data(), true };

    for (auto _ : state)
    {
        morph.process (out.data(), out.size(), 0, params);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }

    reportSamples (state, blockLength);
}
BENCHMARK (BM_MultitimbralOscillator)->Arg (64)->Arg (512);

/** Both tables as the first band-limited oscillator of a process builds them, storage included. */
static void BM_BandLimitedTableBuild (benchmark::State& state)
{
    for (auto _ : state)
    {
        // The vectors are created inside the loop, so allocation and the zero-fill's first touch
        // of the memory are timed along with the build.
        std::vector<float> saw (QuorinDSP::BandLimitedTable::numEntries);
        std::vector<float> triangle (QuorinDSP::BandLimitedTable::numEntries);
        QuorinDSP::BandLimitedTable::build (saw.data(), triangle.data());
        benchmark::DoNotOptimize (saw.data());
        benchmark::DoNotOptimize (triangle.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_BandLimitedTableBuild)->Unit (benchmark::kMillisecond);

/** The sums and stores alone, into storage written before: what the build costs beyond the first
    touch of its memory.
*/
static void BM_BandLimitedTableBuildIntoWrittenStorage (benchmark::State& state)
{
    // std::vector zero-fills on construction, so these pages are already written before timing
    // starts and each iteration times only the build's own sums and stores.
    std::vector<float> saw (QuorinDSP::BandLimitedTable::numEntries);
    std::vector<float> triangle (QuorinDSP::BandLimitedTable::numEntries);

    for (auto _ : state)
    {
        QuorinDSP::BandLimitedTable::build (saw.data(), triangle.data());
        benchmark::DoNotOptimize (saw.data());
        benchmark::DoNotOptimize (triangle.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_BandLimitedTableBuildIntoWrittenStorage)->Unit (benchmark::kMillisecond);
