#include "dsp/Random15.h"

#include <benchmark/benchmark.h>

static void BM_Random15Draws (benchmark::State& state)
{
    QuorinDSP::Random15 rng (1);
    for (auto _ : state)
    {
        int sum = 0;
        for (int i = 0; i < 4096; ++i)
            sum += rng.next();
        benchmark::DoNotOptimize (sum);
    }
    state.SetItemsProcessed (state.iterations() * 4096);
}
BENCHMARK (BM_Random15Draws);
