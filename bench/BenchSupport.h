#pragma once

#include "dsp/Random15.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace vantrel::bench
{

/** Reports samples processed per second, and how many times faster than real time that is at
    sampleRate, as the counter `counterName` (for example "xRealTime48k").
*/
inline void reportSamples (benchmark::State& state, int64_t samplesPerIteration, double sampleRate,
                           const std::string& counterName)
{
    const auto samples = state.iterations() * samplesPerIteration;
    state.SetItemsProcessed (samples);
    state.counters[counterName] =
        benchmark::Counter (static_cast<double> (samples) / sampleRate, benchmark::Counter::kIsRate);
}

/** A fixed, seeded signal of uniformly spread values between low and high. */
inline std::vector<float> seededSignal (float low, float high, size_t length)
{
    QuorinDSP::Random15 rng (12345);
    std::vector<float> values (length);
    for (auto& v : values)
        v = low + (high - low) * rng.nextUnit();
    return values;
}

} // namespace vantrel::bench
