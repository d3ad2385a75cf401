// What an instance's first note and first change of sound cost on the audio thread, against the
// same block once the instance has played: fresh instances of the whole plug-in processor (as a
// host makes them, on the start-up preset), each prepared and run silent for a moment first. One
// instance plays before any is measured, so that the code and the tables shared by all instances
// are in memory, as in a host that already runs one.
//
// Counters, in microseconds per host block: "firstWorst" and "firstMedian" over the instances for
// the block that takes the note (or, for a change, the slowest block of the 60 ms after it);
// "laterWorst" for the same block played again later in the same instance; "plain" the quickest
// block of the held note alone; "firstFaults" the most page faults one instance took in the
// measured blocks. The timings are noisy on a shared machine; the fault counts are not.

#include "tools/render/ProcessorRenderer.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <vector>

namespace
{
using vantrel::render::ProcessorRenderer;
using vantrel::render::TimedMidiMessage;

constexpr int instances = 8;

long minorFaults()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

/** One instance of the plug-in prepared at `rate` for host blocks of `block`, playing blocks and
    timing them.
*/
class Instance
{
public:
    Instance (double rate, uint64_t blockLength)
        : block (blockLength)
        , left (blockLength)
        , right (blockLength)
    {
        renderer.prepare (rate, 2, block, 120.0, false);
    }

    struct Cost
    {
        double microseconds = 0.0;
        long faults = 0;
    };

    /** Plays `count` blocks, the first with `messages`: the slowest block and the faults of all. */
    Cost play (int count, const std::vector<TimedMidiMessage>& messages = {})
    {
        Cost cost;
        const auto faultsBefore = minorFaults();
        for (int i = 0; i < count; ++i)
        {
            float* channels[] = { left.data(), right.data() };
            const auto start = std::chrono::steady_clock::now();
            renderer.processBlock (channels, block, i == 0 ? messages : none);
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
            cost.microseconds = std::max (cost.microseconds, took.count());
        }
        cost.faults = minorFaults() - faultsBefore;
        return cost;
    }

    /** The quickest of `count` blocks. */
    double quickest (int count)
    {
        double best = std::numeric_limits<double>::max();
        for (int i = 0; i < count; ++i)
            best = std::min (best, play (1).microseconds);
        return best;
    }

    ProcessorRenderer renderer;

private:
    uint64_t block;
    std::vector<float> left, right;
    const std::vector<TimedMidiMessage> none;
};

std::vector<TimedMidiMessage> noteOn()
{
    TimedMidiMessage message;
    message.bytes = { 0x90, 60, 100 };
    message.numBytes = 3;
    return { message };
}

struct Figures
{
    std::vector<double> first;
    double laterWorst = 0.0;
    double plain = std::numeric_limits<double>::max();
    long faults = 0;

    void report (benchmark::State& state)
    {
        std::sort (first.begin(), first.end());
        state.counters["firstWorst"] = first.back();
        state.counters["firstMedian"] = first[first.size() / 2];
        state.counters["laterWorst"] = laterWorst;
        state.counters["plain"] = plain;
        state.counters["firstFaults"] = static_cast<double> (faults);
    }
};

/** Plays a note on an instance that never played one, before anything is measured. */
void warmUp (double rate, uint64_t block)
{
    Instance warm (rate, block);
    warm.play (1, noteOn());
    warm.play (200);
    warm.renderer.loadPreset ("Lathe");
    warm.play (200);
}

/** The block that takes an instance's first note. Args: sample rate, host block. */
void BM_FirstNote (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto rate = static_cast<double> (state.range (0));
    const auto block = static_cast<uint64_t> (state.range (1));
    warmUp (rate, block);

    Figures figures;
    for (auto _ : state)
    {
        for (int i = 0; i < instances; ++i)
        {
            Instance instance (rate, block);
            instance.play (20);
            const auto first = instance.play (1, noteOn());
            figures.first.push_back (first.microseconds);
            figures.faults = std::max (figures.faults, first.faults);

            // The same note again, once it has been released and the voice is silent.
            std::vector<TimedMidiMessage> noteOff = noteOn();
            noteOff[0].bytes = { 0x80, 60, 0 };
            instance.play (1, noteOff);
            instance.play (static_cast<int> (rate / static_cast<double> (block)));
            figures.laterWorst = std::max (figures.laterWorst, instance.play (1, noteOn()).microseconds);
            figures.plain = std::min (figures.plain, instance.quickest (50));
        }
    }
    figures.report (state);
}
BENCHMARK (BM_FirstNote)
    ->ArgNames ({ "rate", "block" })
    ->Args ({ 48000, 64 })
    ->Args ({ 192000, 32 })
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);

/** The blocks of the 60 ms after an instance's first change of preset under a held note, against
    the same change made again later. Args: sample rate, host block.
*/
void BM_FirstChange (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto rate = static_cast<double> (state.range (0));
    const auto block = static_cast<uint64_t> (state.range (1));
    const auto after = static_cast<int> (0.06 * rate / static_cast<double> (block)) + 1;
    warmUp (rate, block);

    Figures figures;
    for (auto _ : state)
    {
        for (int i = 0; i < instances; ++i)
        {
            Instance instance (rate, block);
            instance.play (20, noteOn());
            instance.renderer.loadPreset ("Lathe");
            const auto first = instance.play (after);
            figures.first.push_back (first.microseconds);
            figures.faults = std::max (figures.faults, first.faults);

            // Away and back: the second change to the same preset is the later one measured.
            instance.renderer.loadPreset ("Grinder");
            instance.play (after);
            instance.renderer.loadPreset ("Lathe");
            figures.laterWorst = std::max (figures.laterWorst, instance.play (after).microseconds);
            figures.plain = std::min (figures.plain, instance.quickest (50));
        }
    }
    figures.report (state);
}
BENCHMARK (BM_FirstChange)
    ->ArgNames ({ "rate", "block" })
    ->Args ({ 48000, 64 })
    ->Args ({ 192000, 32 })
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);

} // namespace
