/*
 * Defines the playing scenarios used by the benchmarks and the render check, and plays them.
 * Sweeps move a parameter along a triangle; heavyPatch and playingScenarios build their tables
 * once as function-local statics, so the references they return stay valid for the whole program.
 * ScenarioPlayer applies a scenario's settings and prepares the renderer in setUp, then renders
 * host block by block, setting every sweep before each block and feeding that block's performance
 * events from a cursor. restart rewinds the cursor and the sample count without preparing the
 * renderer again.
 */
#include "tools/render/Scenarios.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantrel::render
{

float ParameterSweep::valueAt (double seconds) const noexcept
{
    // Example: period 4 s, low 200, high 8000: at 1 s the phase is 0.25 and the triangle 0.5,
    // giving 4100; at 2 s it peaks at 8000; at 3 s it is back at 4100.
    const double phase = std::fmod (seconds / periodSeconds, 1.0);
    const double triangle = phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase;
    return static_cast<float> (low + (high - low) * triangle);
}

const std::vector<std::pair<std::string, float>>& heavyPatch()
{
    static const std::vector<std::pair<std::string, float>> patch {
        { "UnisonVoiceCount", 7.0f },
        { "UnisonTarget", 0.0f },
        { "UnisonDetune", 40.0f },
        { "Osc1SquareGain", -6.0f },
        { "Osc1TriangleGain", -6.0f },
        { "Osc1SawtoothGain", -6.0f },
        { "Osc1NoiseGain", -20.0f },
        { "Osc2Gain", -6.0f },
        { "Osc2Waveform", 0.6f },
        { "FmAmount", 40.0f },
        { "FmDestination", 0.0f },
        { "DoubleFilter", 1.0f },
        { "PreFilterDrive", 12.0f },
        { "FilterResonance", 6.0f },
        { "LfoDestination1", 20.0f }, // "FilterCutoff"
        { "LfoAmount1", 40.0f },
        { "LfoDestination2", 2.0f }, // "Pitch"
        { "LfoAmount2", 10.0f },
        { "LfoFreeRate", 3.0f },
        { "EnvelopeDestination1", 20.0f }, // "FilterCutoff"
        { "EnvelopeAmount1", 50.0f },
        { "EnvelopeDestination2", 12.0f }, // "Osc2Waveform"
        { "EnvelopeAmount2", 50.0f },
        { "ArpeggiatorState", 1.0f },
        { "ArpeggiatorSyncMode", 1.0f },
        { "ArpeggiatorSyncRate", 1.0f }, // 1/32
        { "ArpeggiatorOctaveRange", 3.0f },
    };
    return patch;
}

const std::vector<PlayingScenario>& playingScenarios()
{
    static const std::vector<PlayingScenario> scenarios {
        { "StartUpArp256", {}, "arp", 256, {} },
        { "StartUpArp32", {}, "arp", 32, {} },
        { "KnobSweep", {}, "legato", 256, { { "FilterCutoff", 200.0f, 8000.0f, 4.0 } } },
        { "NoteChanges", {}, "legato", 256, {} },
        { "LfoOnCutoff",
          { { "LfoDestination1", 20.0f }, { "LfoAmount1", 40.0f }, { "LfoFreeRate", 3.0f } },
          "arp",
          256,
          {} },
        { "HeavyArp256", heavyPatch(), "arp", 256, {} },
    };
    return scenarios;
}

// events must be built before cursor, which reads them, and the header's member order ensures it;
// each channel buffer holds one host block.
ScenarioPlayer::ScenarioPlayer (Renderer& rendererToUse, const PlayingScenario& scenarioToPlay, uint64_t totalSamples)
    : renderer (rendererToUse)
    , scenario (scenarioToPlay)
    , total (totalSamples)
    , events (makePerformance (scenarioToPlay.performance, scenarioSampleRate, totalSamples))
    , cursor (events)
    , left (scenarioToPlay.hostBlock)
    , right (scenarioToPlay.hostBlock)
{
}

bool ScenarioPlayer::setUp()
{
    for (const auto& [id, value] : scenario.settings)
        if (! renderer.setParameter (id, value))
            return false;

    renderer.prepare (scenarioSampleRate, 2, scenario.hostBlock, 120.0, false);
    return true;
}

bool ScenarioPlayer::renderNextBlock (float* out)
{
    if (done >= total)
        return false;

    // The last block is shorter: 1000 samples in 256-sample blocks render as 256, 256, 256 and
    // 232.
    const auto n = std::min (scenario.hostBlock, total - done);
    for (const auto& sweep : scenario.sweeps)
        renderer.setParameter (sweep.id, sweep.valueAt (static_cast<double> (done) / scenarioSampleRate));

    float* channels[] = { left.data(), right.data() };
    renderer.processBlock (channels, n, cursor.eventsFor (done, n));
    if (out != nullptr)
        std::memcpy (out, left.data(), n * sizeof (float));

    done += n;
    return true;
}

void ScenarioPlayer::restart() noexcept
{
    done = 0;
    cursor.rewind();
}

void ScenarioPlayer::renderAll (std::vector<float>& out)
{
    // Only samples from done onward are written, so blocks already rendered leave their part of
    // out as it was.
    out.resize (total);
    while (done < total)
        renderNextBlock (out.data() + done);
}

} // namespace vantrel::render
