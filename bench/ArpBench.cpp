/*
 * Benchmarks the arpeggiator in two ways: rebuilding its step sequence from a set of held notes,
 * and running the whole arp stage for one block with its timing synced to the transport. Both feed
 * the arpeggiator a NotesState from holdNotes through a pointer, so that NotesState must stay
 * alive while the arpeggiator runs.
 */
#include "bench/BenchSupport.h"
#include "engine/ArpStage.h"
#include "engine/NotesState.h"

#include <benchmark/benchmark.h>

namespace
{
namespace patterns = QuorinDSP::kArpPatterns;

constexpr double sampleRate = 48000.0;

// Holds count consecutive notes at velocity 100, starting at first: (60, 4) gives notes 60 to 63,
// and (0, 128) gives all 128 notes.
NotesState holdNotes (int first, int count)
{
    NotesState held;
    for (int i = 0; i < count; ++i)
        held.noteOn (first + i, 100, 0, 0);
    return held;
}

/** Rebuilding on a note change: a played chord, and the largest input (every note, five octaves up,
    there-and-back on the longest figure).
*/
void BM_ArpBuildSequence (benchmark::State& state)
{
    // Arg (0) runs the small case and Arg (1) runs the largest.
    const bool largest = state.range (0) != 0;
    const auto held = largest ? holdNotes (0, 128) : holdNotes (60, 4);

    QuorinDSP::Arpeggiator arp ({ largest ? patterns::Gratitude : patterns::UpAndDown });
    // A fixed seed gives every run the same random state to build from.
    arp.seedRandom (1);
    arp.inputNotes = &held;
    arp.octaveRange = largest ? QuorinDSP::Arpeggiator::maxOctaveRange : 2;
    arp.thereAndBack = largest;

    for (auto _ : state)
    {
        arp.buildSequence();
        benchmark::DoNotOptimize (arp.steps.data());
    }
    // The step count is reported so that the two cases' sizes can be compared with their times.
    state.counters["steps"] = static_cast<double> (arp.steps.size());
}
BENCHMARK (BM_ArpBuildSequence)->Arg (0)->Arg (1);

/** One 4096-sample block of the stage with the arpeggiator on, 1/64 steps at 120 BPM. */
void BM_ArpStageProcess (benchmark::State& state)
{
    ArpStage stage (QuorinDSP::makeOrlanArpPatternList());
    stage.prepare (sampleRate);
    stage.syncMode = static_cast<int32_t> (ArpSyncMode::Synced);
    stage.enabled = true;

    const auto held = holdNotes (60, 4);
    stage.arpeggiator.inputNotes = &held;
    stage.arpeggiator.patternIndex = 3;
    stage.arpeggiator.octaveRange = 2;
    stage.arpeggiator.buildSequence();
    stage.arpeggiator.repeatCounter = 99;

    TransportState transport;
    const float rate = 1.0f / 64.0f;
    constexpr uint64_t blockSamples = maxBlockSamples;

    for (auto _ : state)
    {
        stage.setTransport (transport, false);
        stage.process (blockSamples, 0, &rate, nullptr);
        benchmark::DoNotOptimize (stage.arpeggiator.outputNotes.records.data());
        stage.arpeggiator.outputNotes.clearChanged();
    }

    // Each iteration counts 4096 samples, about 85 ms of audio at 48 kHz.
    vantrel::bench::reportSamples (state, static_cast<int64_t> (blockSamples), sampleRate, "xRealTime48k");
}
BENCHMARK (BM_ArpStageProcess);
} // namespace
