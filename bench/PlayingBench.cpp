// Real playing, at 48 kHz: the start-up preset on the arpeggio in 256 and 32-sample host blocks, a
// cutoff sweep under a legato line, the legato line's note changes with bend and mod wheel, the LFO
// on the cutoff and the heavy patch on the arpeggio, each through the whole plug-in processor (as a
// host calls it, without a plug-in format's wrapper, on the start-up preset) and through the kernel
// alone (on the parameters' defaults: no preset); every factory preset in turn on the arpeggio;
// and a held note under a dense stream of controllers. "xRealTime48k" is
// seconds of audio per CPU second on one thread. The render check (vantrel_render_check) renders the same scenarios.

#include "bench/BenchSupport.h"
#include "engine/OrlanDSPKernel.h"
#include "plugin/PluginProcessor.h"
#include "tools/render/KernelRenderer.h"
#include "tools/render/ProcessorRenderer.h"
#include "tools/render/Scenarios.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using vantrel::render::scenarioSampleRate;

// Long enough for the arpeggio and the legato line to change notes many times; each iteration
// plays the performance from its start on the instrument as the last one left it.
constexpr double scenarioSeconds = 2.0;

void playScenario (benchmark::State& state, const vantrel::render::PlayingScenario& scenario, bool wholePlugin)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<vantrel::render::Renderer> renderer;
    if (wholePlugin)
        renderer = std::make_unique<vantrel::render::ProcessorRenderer>();
    else
        renderer = std::make_unique<vantrel::render::KernelRenderer> (std::make_unique<OrlanDSPKernel>());

    const auto length = static_cast<uint64_t> (scenarioSeconds * scenarioSampleRate);
    vantrel::render::ScenarioPlayer player (*renderer, scenario, length);
    if (! player.setUp())
    {
        state.SkipWithError ("a setting has no parameter");
        return;
    }

    for (auto _ : state)
    {
        player.restart();
        while (player.renderNextBlock())
        {
        }
        benchmark::ClobberMemory();
    }
    vantrel::bench::reportSamples (state, static_cast<int64_t> (length), scenarioSampleRate, "xRealTime48k");
}

void registerScenarios()
{
    for (const auto& scenario : vantrel::render::playingScenarios())
    {
        for (const bool wholePlugin : { true, false })
        {
            const auto name = "BM_Playing/" + scenario.name + (wholePlugin ? "/plugin" : "/kernelDefaults");
            benchmark::RegisterBenchmark (name.c_str(), [&scenario, wholePlugin] (benchmark::State& state)
                                          { playScenario (state, scenario, wholePlugin); })
                ->Unit (benchmark::kMillisecond);
        }
    }
}

const bool registered = (registerScenarios(), true);

/** Plays the scenario's first `length` samples through the processor (the display values worked
    out or not) for each iteration, and reports the time of one host block as "usPerBlock".
*/
void timeHostBlocks (benchmark::State& state, const vantrel::render::PlayingScenario& scenario, uint64_t length,
                     bool editorOpen)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    vantrel::render::ProcessorRenderer renderer;
    renderer.getPlugin().kernel->editorOpen.store (editorOpen);
    vantrel::render::ScenarioPlayer player (renderer, scenario, length);
    player.setUp();

    int64_t blocks = 0;
    for (auto _ : state)
    {
        player.restart();
        while (player.renderNextBlock())
            ++blocks;
    }
    state.counters["usPerBlock"] = benchmark::Counter (static_cast<double> (blocks) * 1.0e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** The cost of one host block of 8, 32 or 256 samples on the start-up preset with a held note,
    with the editor closed (0) or open (1: display values and the output meter are worked out every
    block). Two block lengths give the fixed cost per block: (t32 - 32 / 256 t256) / (1 - 32 / 256),
    the share that does not grow with the block. No plug-in format's wrapper is included: README.md
    says how the whole plug-in is measured against the framework's floor.
*/
void BM_HostBlock (benchmark::State& state)
{
    const auto block = static_cast<uint64_t> (state.range (0));
    const vantrel::render::PlayingScenario held { "HostBlock", {}, "held", block, {} };
    timeHostBlocks (state, held, block * 2048, state.range (1) != 0);
}
BENCHMARK (BM_HostBlock)
    ->ArgNames ({ "block", "editor" })
    ->ArgsProduct ({ { 8, 32, 256 }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond);

/** The cost of a host block of 64, 512 or 4096 samples on the start-up preset with a held note
    alone (stream 0) or under a pitch bend and channel pressure that each move every millisecond
    (stream 1, the "dense" performance), through the processor with the editor closed.
*/
void BM_ControllerStream (benchmark::State& state)
{
    const auto block = static_cast<uint64_t> (state.range (0));
    const vantrel::render::PlayingScenario scenario {
        "ControllerStream", {}, state.range (1) != 0 ? "dense" : "held", block, {}
    };
    const auto length = static_cast<uint64_t> (scenarioSeconds * scenarioSampleRate);
    timeHostBlocks (state, scenario, length, false);
    vantrel::bench::reportSamples (state, static_cast<int64_t> (length), scenarioSampleRate, "xRealTime48k");
}
BENCHMARK (BM_ControllerStream)
    ->ArgNames ({ "block", "stream" })
    ->ArgsProduct ({ { 64, 512, 4096 }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond);

/** Every factory preset, loaded in list order (not timed) and played on the arpeggio for half a
    second in 256-sample blocks.
*/
void BM_EveryFactoryPreset (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    vantrel::render::ProcessorRenderer renderer;
    auto& manager = *renderer.getPlugin().presetManager;
    std::vector<Preset*> presets;
    for (auto* preset : manager.getFilteredPresets())
        if (preset->kind == PresetKind::archivePreset)
            presets.push_back (preset);

    const vantrel::render::PlayingScenario arp { "EveryPreset", {}, "arp", 256, {} };
    const auto length = static_cast<uint64_t> (0.5 * scenarioSampleRate);
    vantrel::render::ScenarioPlayer player (renderer, arp, length);
    player.setUp();
    int64_t samples = 0;

    for (auto _ : state)
    {
        for (auto* preset : presets)
        {
            state.PauseTiming();
            manager.loadPreset (preset);
            player.restart();
            state.ResumeTiming();

            while (player.renderNextBlock())
            {
            }
            samples += static_cast<int64_t> (length);
        }
    }
    state.counters["presets"] = static_cast<double> (presets.size());
    state.counters["xRealTime48k"] =
        benchmark::Counter (static_cast<double> (samples) / scenarioSampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK (BM_EveryFactoryPreset)->Unit (benchmark::kMillisecond)->Iterations (2);

} // namespace
