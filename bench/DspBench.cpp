/*
 * Benchmarks vector primitives on 4096-sample blocks of fixed, seeded input: random draws, five
 * unary vector functions, multiply-add and interpolated lookup. Each benchmark reports samples per
 * second and its multiple of real time at 48 kHz through the shared reportSamples. Each input is
 * drawn over a range chosen for its function, for example 0 to 4 for sqrt. The inputs are built
 * once, outside the timed loop, so only the operation itself is timed.
 */
#include "bench/BenchSupport.h"
#include "dsp/BlockHelpers.h"
#include "dsp/Random15.h"
#include "dsp/VectorOps.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int64_t blockLength = 4096;
constexpr double benchSampleRate = 48000.0;

// Samples processed per second, and how many times faster than real time at 48 kHz.
void reportSamples (benchmark::State& state)
{
    vantrel::bench::reportSamples (state, blockLength, benchSampleRate, "xRealTime48k");
}

std::vector<float> seededSignal (float low, float high)
{
    return vantrel::bench::seededSignal (low, high, static_cast<size_t> (blockLength));
}

using UnaryOp = void (*) (const float*, float*, uint64_t);

// BENCHMARK_CAPTURE registers this once per function, passing the function pointer and its input
// range after the state.
void runUnary (benchmark::State& state, UnaryOp op, float low, float high)
{
    const auto input = seededSignal (low, high);
    std::vector<float> out (blockLength);
    for (auto _ : state)
    {
        op (input.data(), out.data(), blockLength);
        // Together, DoNotOptimize and ClobberMemory stop the compiler from dropping the writes to
        // out as unused.
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    reportSamples (state);
}
} // namespace

static void BM_Random15Draws (benchmark::State& state)
{
    QuorinDSP::Random15 rng (1);
    for (auto _ : state)
    {
        // The draws are summed and the sum is passed to DoNotOptimize, so the calls to next cannot
        // be optimised away.
        int sum = 0;
        for (int i = 0; i < blockLength; ++i)
            sum += rng.next();
        benchmark::DoNotOptimize (sum);
    }
    reportSamples (state);
}
BENCHMARK (BM_Random15Draws);

BENCHMARK_CAPTURE (runUnary, frac, vec::frac, -4.0f, 4.0f);
BENCHMARK_CAPTURE (runUnary, sqrt, vec::sqrt, 0.0f, 4.0f);
BENCHMARK_CAPTURE (runUnary, exp, vec::exp, -10.0f, 10.0f);
BENCHMARK_CAPTURE (runUnary, sin, vec::sin, -10.0f, 10.0f);
BENCHMARK_CAPTURE (runUnary, tanh, vec::tanh, -4.0f, 4.0f);

static void BM_MultiplyAdd (benchmark::State& state)
{
    const auto a = seededSignal (-1.0f, 1.0f);
    const auto b = seededSignal (0.0f, 2.0f);
    auto c = seededSignal (-0.5f, 0.5f);
    for (auto _ : state)
    {
        QuorinDSP::multiplyAdd (a.data(), b.data(), c.data(), c.data(), blockLength);
        benchmark::DoNotOptimize (c.data());
        benchmark::ClobberMemory();
    }
    reportSamples (state);
}
BENCHMARK (BM_MultiplyAdd);

static void BM_InterpolatedLookup (benchmark::State& state)
{
    const auto table = seededSignal (-1.0f, 1.0f);
    // Positions run from -1 to 4096, so some fall below index 0 and some fall past the table's
    // last index, 4095.
    const auto positions = seededSignal (-1.0f, static_cast<float> (blockLength));
    std::vector<float> out (blockLength);
    for (auto _ : state)
    {
        QuorinDSP::interpolatedLookup (positions.data(), table.data(), blockLength, out.data(), blockLength);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    reportSamples (state);
}
BENCHMARK (BM_InterpolatedLookup);
