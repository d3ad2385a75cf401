#pragma once

#include "tools/render/Performances.h"
#include "tools/render/Renderer.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::render
{

/** A host parameter moved by automation: a triangle between low and high (user units) with the
    given period, set before every host block.
*/
struct ParameterSweep
{
    std::string id;
    float low = 0.0f;
    float high = 0.0f;
    double periodSeconds = 1.0;

    float valueAt (double seconds) const noexcept;
};

/** One way of playing the instrument, for the real-playing benchmarks and the render check: the
    settings on top of the start-up preset, the performance, the host block length and any knob
    sweep.
*/
struct PlayingScenario
{
    std::string name;
    std::vector<std::pair<std::string, float>> settings;
    std::string performance = "arp";
    uint64_t hostBlock = 256;
    std::vector<ParameterSweep> sweeps;
};

constexpr double scenarioSampleRate = 48000.0;

/** Everything switched on: 7 unison lanes on both oscillators, every oscillator 1 waveform and
    noise, oscillator 2 and FM, the double filter with drive, the LFO on cutoff and pitch, both
    envelope slots in use, and the arpeggiator at 1/32 over 3 octaves.
*/
const std::vector<std::pair<std::string, float>>& heavyPatch();

/** The start-up preset on the arpeggio at 256 and 32-sample blocks, a cutoff sweep under the
    legato line, the legato line's note changes with bend and mod wheel, the LFO on the cutoff, and
    the heavy patch on the arpeggio.
*/
const std::vector<PlayingScenario>& playingScenarios();

/** Renders a scenario's settings, performance and sweeps for numSamples into the first channel
    of a stereo render (mono: the engine writes the same signal to both), in host blocks of the
    scenario's length. The renderer must be prepared by the caller unless `prepare` is set.
*/
class ScenarioPlayer
{
public:
    ScenarioPlayer (Renderer& rendererToUse, const PlayingScenario& scenarioToPlay, uint64_t totalSamples);

    /** Applies the settings and prepares the renderer at scenarioSampleRate, stereo. */
    bool setUp();

    /** Renders the next host block; false once totalSamples are done. out, if given, receives the
        first channel.
    */
    bool renderNextBlock (float* out = nullptr);

    /** Renders everything that is left into `out` (resized to totalSamples). */
    void renderAll (std::vector<float>& out);

    /** Plays the performance again from its start, on the renderer as it is now. */
    void restart() noexcept;

    uint64_t samplesDone() const noexcept { return done; }

private:
    Renderer& renderer;
    const PlayingScenario& scenario;
    uint64_t total;
    uint64_t done = 0;
    std::vector<PerformanceEvent> events;
    PerformanceCursor cursor;
    std::vector<float> left, right;
};

} // namespace vantrel::render
