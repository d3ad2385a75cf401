// Instantiation of the plug-in as a host does it: construction of the processor (kernel, host
// parameters, settings file, preset manager with the factory archive and the start-up preset)
// up to the end of its first preparation, after which it can render.

#include "bench/BenchHome.h"
#include "plugin/OrlanProcessor.h"
#include "plugin/SettingsFile.h"
#include "plugin/UserPresetFolders.h"
#include "tests/support/HostileUserFiles.h"

#include <benchmark/benchmark.h>

/** One timed start-up: construction up to the end of the first preparation. */
static void createAndPrepare (benchmark::State& state)
{
    auto processor = std::make_unique<OrlanProcessor>();
    processor->prepareToPlay (48000.0, 512);
    benchmark::DoNotOptimize (processor->getTotalNumOutputChannels());

    // Destruction waits for the category task's current pause; not part of start-up.
    state.PauseTiming();
    processor.reset();
    state.ResumeTiming();
}

static void BM_ProcessorConstructionToReady (benchmark::State& state)
{
    BenchHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    for (auto _ : state)
        createAndPrepare (state);
}
BENCHMARK (BM_ProcessorConstructionToReady)->Unit (benchmark::kMillisecond);

// Creation with user folders that hold every kind of hostile file against clean ones. First
// argument 1: the preset folders hold documents nested 40 000 deep and with 10 000 attributes, a
// FIFO, a link to /dev/zero, a 200 MB file, dangling and looping links. Second argument: the
// settings file is there (0), missing as at a first start (1), or a FIFO (2), which each creation
// moves aside and replaces by a new file, as a first start makes one. The hostile folders should
// cost no more than twice the clean ones: compare 1/0 with 0/0, and 1/2 with 0/1.
static void BM_ProcessorCreationWithHostileUserFolders (benchmark::State& state)
{
    BenchHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto settingsFile = createSettingsFile()->getFile();

    if (state.range (0) != 0 && HostileUserFiles::write (getUserFolder ("Presets"), getUserFolder ({})).empty())
    {
        state.SkipWithError ("the system refused a hostile file");
        return;
    }

    for (auto _ : state)
    {
        state.PauseTiming();

        for (const auto& aside :
             settingsFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.unreadable*"))
            aside.deleteFile();

        if (state.range (1) != 0)
            settingsFile.deleteFile();

        if (state.range (1) == 2)
            HostileUserFiles::makeFifo (settingsFile);

        state.ResumeTiming();
        createAndPrepare (state);
    }
}
BENCHMARK (BM_ProcessorCreationWithHostileUserFolders)
    ->Args ({ 0, 0 })
    ->Args ({ 1, 0 })
    ->Args ({ 0, 1 })
    ->Args ({ 1, 2 })
    ->Unit (benchmark::kMillisecond);

// Creation with a preset folder whose presets hold many long element and attribute names, each
// preset within the reader's limits and every one with names of its own. Argument 0: 300 presets
// of 37 KB with names of 24 bytes; 1: 256 presets of about 1 MB with names of 1 000 bytes. Every
// name the library keeps enters its process-wide pool, one sorted array: creation should stay
// under a second whatever the folder holds. One creation each, since the pool outlives it.
static void BM_ProcessorCreationWithManyLongNames (benchmark::State& state)
{
    BenchHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto folder = getUserFolder ("Presets");
    folder.createDirectory();
    const auto longNames = state.range (0) != 0;
    const auto presets = longNames ? 256 : 300;
    const auto nameBytes = longNames ? 1000 : 24;

    for (int preset = 0; preset < presets; ++preset)
    {
        const auto name = [&] (int i)
        {
            auto text =
                "n" + std::to_string (state.range (0)) + "_" + std::to_string (preset) + "_" + std::to_string (i);
            return text + std::string ((size_t) nameBytes - text.size(), 'x');
        };
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>Volume</key><real>-7</real>\n";

        // 1 000 distinct names in each, within the limit of 1 024.
        for (int i = 0; i < 1000; i += 2)
            text += "<" + name (i) + " " + name (i + 1) + "=\"" + std::string (longNames ? 0 : 20, 'v') + "\"/>\n";

        text += "</dict></plist>\n";
        folder.getChildFile ("Names " + juce::String (preset) + ".orprs").replaceWithData (text.data(), text.size());
    }

    for (auto _ : state)
        createAndPrepare (state);
}
BENCHMARK (BM_ProcessorCreationWithManyLongNames)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);

// A host opening a project: the processor's state restored from what it saved.
static void BM_HostStateRestore (benchmark::State& state)
{
    BenchHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    OrlanProcessor processor;
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    for (auto _ : state)
        processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
}
BENCHMARK (BM_HostStateRestore)->Unit (benchmark::kMicrosecond);

namespace
{
/** The process's resident memory in bytes. */
double residentBytes()
{
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), false);
    return fields.size() > 1 ? fields[1].getDoubleValue() * 4096.0 : 0.0;
}
} // namespace

/** Constructs and prepares a processor and renders a few blocks of a held note. */
static std::unique_ptr<OrlanProcessor> playingInstance()
{
    auto processor = std::make_unique<OrlanProcessor>();
    processor->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    for (int block = 0; block < 8; ++block)
    {
        processor->processBlock (buffer, midi);
        midi.clear();
    }
    return processor;
}

// Further instances while one plays, as a host adds tracks: the time from construction to the end
// of preparation, and the resident memory the second one adds once it has played a few blocks
// (measured once, before any instance was freed), without a plug-in format's wrapper.
static void BM_FurtherInstance (benchmark::State& state)
{
    BenchHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto first = playingInstance();
    const double before = residentBytes();
    const auto second = playingInstance();
    state.counters["residentBytesAdded"] = residentBytes() - before;

    for (auto _ : state)
    {
        auto processor = std::make_unique<OrlanProcessor>();
        processor->prepareToPlay (48000.0, 256);

        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_FurtherInstance)->Unit (benchmark::kMillisecond);
