// Start-up cost of the preset system: listing a factory archive of 400 presets in 11 packs
// (each preset inflated and parsed once for its categories), DEFAULT, an empty user folder and
// the load of the default preset, as the processor's constructor does it; the same with 0, 1 000
// and 20 000 user presets. Pack pictures are decoded on first use, measured apart. A save among
// many user presets, with what it reads.

#include "bench/BenchHome.h"
#include "engine/OrlanParameterList.h"
#include "plugin/PresetManager.h"
#include "plugin/UserPresetFolders.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace
{
constexpr int numPacks = 11;
constexpr int numPresets = 400;

/** A parameter state like the processor's: one child per host parameter, sorted by ID. */
juce::ValueTree makeDefaultState (const ParameterList& parameters)
{
    juce::StringArray ids;

    for (const auto* parameter : parameters.parametersInOrder)
        ids.add (parameter->name);

    ids.sort (false);
    juce::ValueTree state ("Parameters");

    for (const auto& id : ids)
        for (const auto* parameter : parameters.parametersInOrder)
            if (id == juce::String (parameter->name))
                state.appendChild (juce::ValueTree ("PARAM", { { "id", id }, { "value", parameter->defaultValue } }),
                                   nullptr);

    return state;
}

class BenchDelegate : public PresetManagerDelegate
{
public:
    BenchDelegate()
        : state (makeDefaultState (parameters))
    {
    }

    void loadState (juce::ValueTree newState) override { state = newState; }
    void storeFavourites (juce::String) override {}
    void reloadFavourites() override {}
    ParameterList& getParameterList() override { return parameters; }
    juce::ValueTree copyState() override { return state.createCopy(); }

    OrlanParameterList parameters;
    juce::ValueTree state;
};

juce::MemoryBlock pngPicture (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.setGradientFill (
        juce::ColourGradient (juce::Colours::darkblue, 0.0f, 0.0f, juce::Colours::orange, 0.0f, (float) size, false));
    g.fillAll();
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** Factory-sized presets: every parameter written by the plug-in's own writer. */
juce::MemoryBlock makeArchive (BenchDelegate& delegate)
{
    PresetParser parser;
    juce::ZipFile::Builder builder;
    const auto time = juce::Time (2024, 0, 1, 0, 0);
    const auto picture = pngPicture (480);
    const auto add = [&] (const juce::String& path, const juce::MemoryBlock& data)
    { builder.addEntry (new juce::MemoryInputStream (data, true), path.endsWithChar ('/') ? 0 : 9, path, time); };
    const auto addText = [&] (const juce::String& path, const juce::String& text)
    { add (path, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())); };

    add ("Presets/", {});
    addText ("Presets/About.txt", "bench");

    for (int pack = 0; pack < numPacks; ++pack)
    {
        const auto folder = "Presets/Pack " + juce::String (pack) + "/";
        add (folder, {});
        addText (folder + "packInfo.plist", "<plist><dict><key>PackName</key><string>Pack</string></dict></plist>");
        add (folder + "packImage.png", picture);

        for (int i = pack; i < numPresets; i += numPacks)
        {
            auto state = delegate.copyState();

            for (auto child : state)
                child.setProperty ("value", static_cast<double> (child["value"]) * 0.9 + i * 0.001, nullptr);

            const auto document =
                parser.writePreset (state, delegate.parameters, { i % 2 == 0 ? "lead" : "bass", "arpeggiator" });
            addText (folder + "Preset " + juce::String (i) + ".orprs", document->toString());
        }
    }

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

struct Fixture
{
    BenchHome home;
    BenchDelegate delegate;
    juce::MemoryBlock archive { makeArchive (delegate) };
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

std::unique_ptr<PresetManager> startManager (Fixture& f)
{
    auto manager = std::make_unique<PresetManager> ("orprs", f.archive.getData(), f.archive.getSize(), "Preset 0",
                                                    std::make_unique<PresetParser>());
    manager->initialise (&f.delegate, nullptr, f.delegate.copyState());
    return manager;
}

void measureStartUps (benchmark::State& state, Fixture& f)
{
    for (auto _ : state)
    {
        auto manager = startManager (f);
        benchmark::DoNotOptimize (manager->getFilteredPresets().size());

        // Stopping the category task waits for its current pause; not part of start-up.
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
}
} // namespace

static void BM_StartUpListing400Presets (benchmark::State& state)
{
    auto& f = fixture();
    measureStartUps (state, f);
    state.SetItemsProcessed (state.iterations() * numPresets);
    state.counters["archiveBytes"] = static_cast<double> (f.archive.getSize());
}
BENCHMARK (BM_StartUpListing400Presets)->Unit (benchmark::kMillisecond);

/** A user preset folder holding `count` presets as the plug-in writes them, each with a note of
    `noteBytes` more.
*/
void writeUserPresets (BenchDelegate& delegate, int count, size_t noteBytes = 0)
{
    const auto folder = getUserFolder ("Presets");
    folder.deleteRecursively();
    folder.createDirectory();
    auto text =
        PresetParser().writePreset (delegate.copyState(), delegate.parameters, { "bass" })->toString().toStdString();

    if (noteBytes > 0)
        text.insert (text.rfind ("</dict>"), "<key>Notes</key><string>" + std::string (noteBytes, 'n') + "</string>");

    for (int i = 0; i < count; ++i)
        std::ofstream (folder.getChildFile ("User " + juce::String (i) + ".orprs").getFullPathName().toStdString())
            << text;
}

static void BM_StartUpWithUserPresets (benchmark::State& state)
{
    auto& f = fixture();
    writeUserPresets (f.delegate, (int) state.range (0));
    measureStartUps (state, f);
    writeUserPresets (f.delegate, 0);
    state.counters["userPresets"] = static_cast<double> (state.range (0));
}
BENCHMARK (BM_StartUpWithUserPresets)->Arg (0)->Arg (1000)->Arg (20000)->Unit (benchmark::kMillisecond);

namespace
{
/** The bytes this process has read so far, from files and anything else. */
double bytesReadByProcess()
{
    std::ifstream io ("/proc/self/io");
    std::string field;
    double bytes = 0.0;

    while (io >> field >> bytes)
        if (field == "rchar:")
            return bytes;

    return 0.0;
}

int userPresetsWithoutCategories (const PresetManager& manager)
{
    const auto presets = manager.getFilteredPresets();
    return (int) std::count_if (presets.begin(), presets.end(),
                                [] (const Preset* preset)
                                { return preset->kind == PresetKind::userPreset && preset->categories.empty(); });
}

/** Takes up the category task's results until every user preset shows its categories. */
void waitForCategories (PresetManager& manager)
{
    do
    {
        juce::Thread::sleep (1);
        manager.updateOnMessageThread();
    } while (userPresetsWithoutCategories (manager) > 0);
}
} // namespace

// SAVE AS among many user presets: 300 of 1 MB (argument 0) or 20 000 as the plug-in writes them
// (1), timed from the save until every preset shows its categories again, the background reading
// included. Counters: the megabytes the process read per save, and the presets shown without
// their categories right after it.
static void BM_SaveAmongUserPresets (benchmark::State& state)
{
    auto& f = fixture();
    const auto large = state.range (0) == 0;
    writeUserPresets (f.delegate, large ? 300 : 20000, large ? size_t { 1 } << 20 : 0);
    auto manager = startManager (f);
    waitForCategories (*manager);
    // The first save also ends what the start-up still reads.
    manager->savePreset ("Saved", { "lead" });
    waitForCategories (*manager);
    double bytesRead = 0.0;
    double shownWithout = 0.0;

    for (auto _ : state)
    {
        const auto before = bytesReadByProcess();
        manager->savePreset ("Saved", { "lead" });
        shownWithout += userPresetsWithoutCategories (*manager);
        waitForCategories (*manager);
        bytesRead += bytesReadByProcess() - before;
    }

    const auto saves = static_cast<double> (state.iterations());
    state.counters["MBReadPerSave"] = bytesRead / saves / 1e6;
    state.counters["shownWithoutCategories"] = shownWithout / saves;
    manager.reset();
    writeUserPresets (f.delegate, 0);
}
BENCHMARK (BM_SaveAmongUserPresets)->Arg (0)->Arg (1)->Iterations (5)->Unit (benchmark::kMillisecond);

static void BM_DecodeAllPackPictures (benchmark::State& state)
{
    auto& f = fixture();

    for (auto _ : state)
    {
        state.PauseTiming();
        auto manager = startManager (f);
        state.ResumeTiming();

        for (auto* folder : manager->getDirectories())
            benchmark::DoNotOptimize (folder->getImage().getWidth());

        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_DecodeAllPackPictures)->Unit (benchmark::kMillisecond);
