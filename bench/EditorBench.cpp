// The editor as a host opens it: construction of the whole interface for the instrument's 75
// parameters and its first paint at the design size, next to JUCE's generic parameter editor for
// the same processor; and the cost of one timer tick when nothing changed.

#include "bench/BenchHome.h"
#include "engine/Parameter.h"
#include "engine/ParameterList.h"
#include "plugin/OrlanProcessor.h"
#include "ui/framework/ContainerBuilder.h"
#include "ui/framework/InstrumentEditor.h"
#include "ui/framework/Page.h"
#include "ui/framework/PluginDesign.h"
#include "ui/framework/Section.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** Every host parameter of the instrument on three pages of sections of eight controls, each in
    the container a product would give it: on/off buttons for switches, lists for choices with
    texts, radio rows for small counts, knobs for the rest; and the peak meter.
*/
class EveryParameterDesign : public PluginDesign
{
public:
    explicit EveryParameterDesign (const ParameterList& list)
    {
        std::vector<int> ids;

        for (size_t id = 0; id < list.parametersById.size(); ++id)
            if (list.parametersById[id] != nullptr)
                ids.push_back (static_cast<int> (id));

        const size_t perSection = 8;
        const size_t sectionsPerPage = (ids.size() + 3 * perSection - 1) / (3 * perSection);

        for (size_t first = 0; first < ids.size(); first += perSection)
        {
            SectionColumn left, right;

            for (size_t i = first; i < std::min (first + perSection, ids.size()); ++i)
            {
                SectionCell cell;
                cell.parameterId = ids[i];
                ((i - first) % 2 == 0 ? left : right).cells.push_back (cell);
                descriptors[ids[i]] = describe (*list.parametersById[static_cast<size_t> (ids[i])]);
            }

            sections.push_back (std::make_unique<Section> (std::vector<SectionColumn> { left, right },
                                                           "section " + std::to_string (sections.size() + 1),
                                                           juce::Colour (0xff00b8f8)));
        }

        for (size_t p = 0; p * sectionsPerPage < sections.size(); ++p)
        {
            std::vector<PageEntry> entries;

            for (size_t s = p * sectionsPerPage; s < std::min ((p + 1) * sectionsPerPage, sections.size()); ++s)
            {
                PageEntry entry;
                entry.section = sections[s].get();
                entries.push_back (entry);
            }

            ownedPages.push_back (std::make_unique<Page> (entries, "PAGE " + std::to_string (p + 1)));
        }
    }

    std::vector<Page*> getPages() override
    {
        std::vector<Page*> result;

        for (auto& page : ownedPages)
            result.push_back (page.get());

        return result;
    }

    std::map<int, ControlDescriptor> getControlDescriptors() override { return descriptors; }

private:
    static ControlDescriptor describe (const ParameterBase& parameterBase)
    {
        const auto* parameter = dynamic_cast<const Parameter*> (&parameterBase);
        auto type = 14; // a display value: the meter

        if (parameter != nullptr)
        {
            const auto count = parameter->maxValue - parameter->minValue + 1.0f;

            if (parameter->displayKind == DisplayKind::onOff)
                type = 4;
            else if (! parameter->labels.empty() || parameter->modulationDestinations != nullptr)
                type = 16;
            else if (parameter->displayKind == DisplayKind::integer && count <= 4.0f)
                type = 13;
            else
                type = 2;
        }

        return ControlDescriptor (parameterBase.name, type, {}, {}, { false, false }, {});
    }

    std::map<int, ControlDescriptor> descriptors;
    std::vector<std::unique_ptr<Section>> sections;
    std::vector<std::unique_ptr<Page>> ownedPages;
};

/** How the time of each iteration divides between construction and the first paint, in ms. */
struct TimeSplit
{
    void add (double start, double built, double painted)
    {
        construction += built - start;
        paint += painted - built;
        ++count;
    }

    void report (benchmark::State& state) const
    {
        if (count == 0)
            return;

        state.counters["construct_ms"] = construction / count;
        state.counters["paint_ms"] = paint / count;
    }

    double construction = 0.0;
    double paint = 0.0;
    int count = 0;
};

void paintOnce (juce::Component& editor)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    editor.paintEntireComponent (g, true);
    benchmark::DoNotOptimize (image.getPixelAt (600, 270));
}

std::unique_ptr<InstrumentEditor> openEditor (OrlanProcessor& processor)
{
    auto editor = std::make_unique<InstrumentEditor> (
        processor, new EveryParameterDesign (*processor.kernel->parameterList), new ContainerBuilder());
    editor->setSize (1200, 540);
    return editor;
}
} // namespace

static void BM_EditorConstructionAndFirstPaint (benchmark::State& state)
{
    BenchHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    OrlanProcessor processor;

    TimeSplit split;

    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto editor = openEditor (processor);
        const auto built = juce::Time::getMillisecondCounterHiRes();
        paintOnce (*editor);
        split.add (start, built, juce::Time::getMillisecondCounterHiRes());

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }

    split.report (state);
}
BENCHMARK (BM_EditorConstructionAndFirstPaint)->Unit (benchmark::kMillisecond);

// JUCE's generic editor for the same processor: one row per host parameter.
static void BM_GenericEditorConstructionAndFirstPaint (benchmark::State& state)
{
    BenchHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    OrlanProcessor processor;

    TimeSplit split;

    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto editor = std::make_unique<juce::GenericAudioProcessorEditor> (processor);
        editor->setSize (1200, 540);
        const auto built = juce::Time::getMillisecondCounterHiRes();
        paintOnce (*editor);
        split.add (start, built, juce::Time::getMillisecondCounterHiRes());

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }

    split.report (state);
}
BENCHMARK (BM_GenericEditorConstructionAndFirstPaint)->Unit (benchmark::kMillisecond);

// One refresh of the open editor when no parameter, preset or display value changed.
static void BM_EditorIdleTimerTick (benchmark::State& state)
{
    BenchHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    OrlanProcessor processor;
    auto editor = openEditor (processor);
    editor->timerCallback();

    for (auto _ : state)
        editor->timerCallback();
}
BENCHMARK (BM_EditorIdleTimerTick)->Unit (benchmark::kMicrosecond);
