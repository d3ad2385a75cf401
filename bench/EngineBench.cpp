/*
 * Measures ValueRamp rendering when its target flips before every block and a new 959-sample ramp
 * starts each time. It runs for blocks of 64, 512 and 4096 samples.
 */
#include "engine/ValueRamp.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double benchSampleRate = 48000.0;
constexpr uint64_t smoothingSamples = 959; // 20 ms at 48 kHz
} // namespace

// A parameter ramp that is retargeted every block, the worst case of continuous automation.
static void BM_ValueRampRenderMoving (benchmark::State& state)
{
    const auto blockLength = static_cast<uint64_t> (state.range (0));
    ValueRamp ramp (0.0f);
    float target = 1.0f;
    for (auto _ : state)
    {
        // The target alternates -1, 1, -1 and so on. With 64 or 512 samples a block ends before
        // the 959-sample ramp does. With 4096 the ramp can finish inside the block.
        target = -target;
        ramp.postTarget (target);
        ramp.startPendingRamp (smoothingSamples);
        bool changed = false;
        benchmark::DoNotOptimize (ramp.render (blockLength, changed));
        benchmark::ClobberMemory();
    }
    const auto samples = state.iterations() * static_cast<int64_t> (blockLength);
    state.SetItemsProcessed (samples);
    state.counters["xRealTime48k"] =
        benchmark::Counter (static_cast<double> (samples) / benchSampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK (BM_ValueRampRenderMoving)->Arg (64)->Arg (512)->Arg (4096);
