// Render check: renders the playing scenarios (through the whole plug-in and through the kernel
// alone) and the factory presets, and writes each render to a folder or compares it with the
// renders an earlier build wrote there. A change meant to keep the sound checks that every render
// stays the same bit for bit (or within --tolerance, the largest absolute difference allowed).
// Run without arguments for the usage text.

#include "engine/ArpStage.h"
#include "engine/OrlanDSPKernel.h"
#include "plugin/PluginProcessor.h"
#include "tools/render/KernelRenderer.h"
#include "tools/render/ProcessorRenderer.h"
#include "tools/render/Scenarios.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using vantrel::render::KernelRenderer;
using vantrel::render::PlayingScenario;
using vantrel::render::ProcessorRenderer;
using vantrel::render::ScenarioPlayer;
using vantrel::render::scenarioSampleRate;

// Printed to standard error whenever parsing fails.
constexpr const char* usage =
    R"(Usage: vantrel_render_check (--write DIR | --compare DIR) [options]
  --write DIR        renders everything and writes one raw float file per render into DIR
  --compare DIR      renders everything and compares it with the files in DIR
  --tolerance X      largest absolute difference a comparison accepts (default 0: bit for bit)
  --presets N|all    how many factory presets, spread evenly over the list (default all)
  --seconds S        length of each render (default 1.5)
  --rate HZ          sample rate of the preset renders (default 48000; the scenarios keep 48000)
Exit status: 0 when every render was written or matched, 1 otherwise, 2 for bad arguments.
)";

// A `presets` value of −1 means every archive preset. The preset rate starts at the scenarios'
// rate.
struct Options
{
    juce::File folder;
    bool compare = false;
    double tolerance = 0.0;
    int presets = -1; // all
    double seconds = 1.5;
    double presetRate = scenarioSampleRate;
};

// Arguments come in flag-and-value pairs. A trailing lone flag fails the odd-argc test, an unknown
// flag fails at once, and a repeated flag keeps its last value. Values that do not parse as
// numbers read as 0, so they fail the `seconds` and `presets` checks. A negative `presets` value
// other than −1 passes the checks, and the preset renderer then treats it as all presets.
bool parse (int argc, char* argv[], Options& options)
{
    bool haveFolder = false;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string arg = argv[i];
        const juce::String value = juce::String::fromUTF8 (argv[i + 1]);
        if (arg == "--write" || arg == "--compare")
        {
            // Relative paths resolve against the working directory. If `--write` and `--compare`
            // are both given, the last one decides both the folder and the mode.
            options.folder = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            options.compare = arg == "--compare";
            haveFolder = true;
        }
        else if (arg == "--tolerance")
            options.tolerance = value.getDoubleValue();
        else if (arg == "--presets")
            options.presets = value == "all" ? -1 : value.getIntValue();
        else if (arg == "--seconds")
            options.seconds = value.getDoubleValue();
        else if (arg == "--rate")
            options.presetRate = value.getDoubleValue();
        else
            return false;
    }
    return haveFolder && argc % 2 == 1 && options.tolerance >= 0.0 && options.seconds > 0.0 &&
           options.seconds <= 60.0 && options.presets != 0 && options.presetRate >= 8000.0 &&
           options.presetRate <= 384000.0;
}

juce::String fileNameFor (const juce::String& renderName)
{
    juce::String name;
    for (auto c : renderName)
        name << (juce::CharacterFunctions::isLetterOrDigit (c) || c == '.' || c == '-' ? juce::String::charToString (c)
                                                                                       : juce::String ("_"));
    return name + ".f32";
}

class Checker
{
public:
    explicit Checker (const Options& optionsToUse)
        : options (optionsToUse)
    {
    }

    // In write mode, each render is stored as raw native floats. In compare mode, the render is
    // sorted into identical, within tolerance or failed, and every render adds to the summary's
    // counts.
    void record (const juce::String& name, const std::vector<float>& samples)
    {
        ++renders;
        const auto file = options.folder.getChildFile (fileNameFor (name));

        if (! options.compare)
        {
            if (! file.replaceWithData (samples.data(), samples.size() * sizeof (float)))
            {
                std::cout << "cannot write " << file.getFullPathName() << "\n";
                ++failures;
            }
            return;
        }

        juce::MemoryBlock baseline;
        // A missing file and a file of a different length are both reported as MISSING. Changing
        // `--seconds` or `--rate` between a write and a compare changes the length and therefore
        // ends up here.
        if (! file.loadFileAsData (baseline) || baseline.getSize() != samples.size() * sizeof (float))
        {
            std::cout << "MISSING " << name << " (no baseline of that length)\n";
            ++failures;
            return;
        }

        // The comparison is bitwise, so 0.0 against −0.0, or NaNs with different bits, falls
        // through to the per-sample pass.
        if (std::memcmp (baseline.getData(), samples.data(), baseline.getSize()) == 0)
        {
            ++identical;
            return;
        }

        const auto* before = static_cast<const float*> (baseline.getData());
        double largest = 0.0;
        double peak = 0.0;
        size_t differing = 0;
        for (size_t i = 0; i < samples.size(); ++i)
        {
            const double a = before[i];
            const double b = samples[i];
            // The peak is taken from the baseline, to put the difference in scale.
            peak = std::max (peak, std::fabs (a));
            if (std::memcmp (&before[i], &samples[i], sizeof (float)) != 0)
            {
                ++differing;
                // A non-finite value on either side counts as an infinite difference, so it never
                // passes a finite tolerance. A bit-only difference such as a zero's sign counts as
                // 0, which still passes a tolerance of 0.
                const double d = std::isfinite (a) && std::isfinite (b) ? std::fabs (a - b) : HUGE_VAL;
                largest = std::max (largest, d);
            }
        }

        const bool within = largest <= options.tolerance;
        within ? ++tolerated : ++failures;
        std::cout << (within ? "within " : "DIFFERS ") << name << ": " << differing << " samples, largest " << largest
                  << " (peak " << peak << ")\n";
    }

    int summary() const
    {
        std::cout << renders << " renders: " << identical << " identical, " << tolerated << " within tolerance, "
                  << failures << " failed\n";
        return failures == 0 ? 0 : 1;
    }

private:
    // A reference, so the Options object must outlive the checker; in `main` both are locals.
    const Options& options;
    int renders = 0, identical = 0, tolerated = 0, failures = 0;
};

/** The arpeggiator's random steps start from a fixed seed instead of the system's. */
void seedArpeggiator (DSPKernel& kernel)
{
    // Only this kernel type is seeded; any other kernel keeps its own random start. The same seed
    // is used for every renderer, so arpeggio steps repeat from run to run.
    if (auto* instrument = dynamic_cast<OrlanDSPKernel*> (&kernel))
        instrument->arpStage->arpeggiator.seedRandom (1);
}

uint64_t lengthOf (const Options& options, double sampleRate = scenarioSampleRate)
{
    // The length is truncated: 1.5 s at 48000 Hz gives 72000 samples. Scenarios always use the
    // scenario rate.
    return static_cast<uint64_t> (options.seconds * sampleRate);
}

void renderScenarios (const Options& options, Checker& checker)
{
    // Each scenario is rendered twice, once through the whole plug-in and once through the kernel
    // alone. A fresh renderer each time means no state carries over between renders.
    for (const auto& scenario : vantrel::render::playingScenarios())
    {
        for (const bool wholePlugin : { true, false })
        {
            std::unique_ptr<vantrel::render::Renderer> renderer;
            if (wholePlugin)
            {
                auto processorRenderer = std::make_unique<ProcessorRenderer>();
                seedArpeggiator (*processorRenderer->getPlugin().kernel);
                renderer = std::move (processorRenderer);
            }
            else
            {
                auto kernel = std::make_unique<OrlanDSPKernel>();
                seedArpeggiator (*kernel);
                renderer = std::make_unique<KernelRenderer> (std::move (kernel));
            }

            ScenarioPlayer player (*renderer, scenario, lengthOf (options));
            std::vector<float> out;
            // A scenario that cannot be set up is reported but adds neither a render nor a failure
            // to the summary.
            if (! player.setUp())
            {
                std::cout << "cannot set up " << scenario.name << "\n";
                continue;
            }
            player.renderAll (out);
            checker.record ("Scenario." + juce::String (scenario.name) + (wholePlugin ? ".plugin" : ".kernel"), out);
        }
    }
}

/** Every chosen factory preset in list order on one plug-in instance at the chosen rate, as a user
    steps through them: each loaded, left to settle for 100 ms, then played, odd ones on the arpeggio and even
    ones on the legato line, in host blocks whose lengths change from block to block.
*/
void renderPresets (const Options& options, Checker& checker)
{
    // A single instance plays every preset, so state carries from one preset to the next. This is
    // why each preset settles first and each play ends with all notes off.
    ProcessorRenderer renderer;
    auto& plugin = renderer.getPlugin();
    seedArpeggiator (*plugin.kernel);
    std::vector<Preset*> presets;
    // Only archive presets from the filtered list take part.
    for (auto* preset : plugin.presetManager->getFilteredPresets())
        if (preset->kind == PresetKind::archivePreset)
            presets.push_back (preset);

    std::vector<Preset*> chosen = presets;
    // Spreads the choice evenly over the list. For example, 10 presets with N = 4 picks indices 0,
    // 2, 5 and 7. When N is at least the list's size, every preset is kept.
    if (options.presets > 0 && static_cast<size_t> (options.presets) < presets.size())
    {
        chosen.clear();
        for (int i = 0; i < options.presets; ++i)
            chosen.push_back (
                presets[static_cast<size_t> (i) * presets.size() / static_cast<size_t> (options.presets)]);
    }

    // The odd lengths, such as 33 and 1, exercise block splitting. Each preset starts at a
    // different point of this cycle because k starts at p.
    constexpr uint64_t blockLengths[] = { 256, 33, 1000, 64, 480, 1 };
    const double rate = options.presetRate;
    // Prepared for 1024-sample blocks, the longest entry above, with the transport stopped at 120
    // BPM.
    renderer.prepare (rate, 2, 1024, 120.0, false);

    // Both buffers must hold the longest block the loops below render.
    std::vector<float> left (1024), right (1024);
    float* channels[] = { left.data(), right.data() };
    // Settling renders 256-sample blocks until the count reaches `settle`. At 48 kHz, 4800 becomes
    // 19 blocks, or 4864 samples, and that output is discarded.
    const auto settle = static_cast<uint64_t> (0.1 * rate);
    const auto length = lengthOf (options, rate);

    for (size_t p = 0; p < chosen.size(); ++p)
    {
        auto* preset = chosen[p];
        plugin.presetManager->loadPreset (preset);
        for (uint64_t done = 0; done < settle; done += 256)
            renderer.processBlock (channels, 256, {});

        // Even indices play the legato line and odd ones the arpeggio, so preset 0 plays legato.
        const auto events = vantrel::render::makePerformance (p % 2 == 1 ? "arp" : "legato", rate, length);
        vantrel::render::PerformanceCursor cursor (events);
        std::vector<float> out (length);
        size_t k = p;
        for (uint64_t done = 0; done < length;)
        {
            // The last block is shortened to the samples that remain.
            const auto n = std::min (blockLengths[k++ % std::size (blockLengths)], length - done);
            renderer.processBlock (channels, n, cursor.eventsFor (done, n));
            // Only the left channel goes into the recorded render.
            std::memcpy (out.data() + done, left.data(), n * sizeof (float));
            done += n;
        }

        // The notes still held end before the next preset.
        renderer.processBlock (channels, 1, { { { 0xB0, 123, 0 }, 3, 0 } });
        // The zero-padded index keeps names apart and in list order. It counts within the chosen
        // presets, so a compare must use the same `--presets` value as the write.
        checker.record (
            "Preset." + juce::String (p).paddedLeft ('0', 3) + "." + preset->directory->name + "." + preset->name, out);
    }
}

} // namespace

int main (int argc, char* argv[])
{
    Options options;
    if (! parse (argc, argv, options))
    {
        std::cerr << usage;
        return 2;
    }

    // Only write mode creates the folder; in compare mode, a missing folder shows up as MISSING
    // for each render.
    if (! options.compare && ! options.folder.createDirectory())
    {
        std::cerr << "cannot create " << options.folder.getFullPathName() << "\n";
        return 1;
    }

    // JUCE is initialised after parsing and before the first renderer is made, and it stays alive
    // until `main` returns, after every renderer is gone.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Checker checker (options);
    renderScenarios (options, checker);
    renderPresets (options, checker);
    return checker.summary();
}
