// The editor as a host opens it: construction of the instrument's own editor and its first paint,
// at the design size and at the largest size, next to JUCE's generic parameter editor for the same
// processor; and the cost of one timer tick when nothing changed.

#include "bench/BenchHome.h"
#include "plugin/OrlanProcessor.h"
#include "ui/product/OrlanEditor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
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
    benchmark::DoNotOptimize (image.getPixelAt (editor.getWidth() / 2, editor.getHeight() / 2));
}

std::unique_ptr<OrlanEditor> openEditor (OrlanProcessor& processor, int width, int height)
{
    auto editor = std::make_unique<OrlanEditor> (processor);
    editor->setSize (width, height);
    return editor;
}

/** The design size and the largest the window can be made. */
void editorSizes (benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args ({ 1200, 540 })->Args ({ 1440, 648 })->ArgNames ({ "w", "h" });
}
} // namespace

/** Times opening an editor (made by `open` at the benchmark's width and height) and its first
    paint, on one processor; closing it is not timed.
*/
template <typename OpenEditor>
void measureOpenAndFirstPaint (benchmark::State& state, OpenEditor&& open)
{
    BenchHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    OrlanProcessor processor;

    TimeSplit split;

    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto editor = open (processor, static_cast<int> (state.range (0)), static_cast<int> (state.range (1)));
        const auto built = juce::Time::getMillisecondCounterHiRes();
        paintOnce (*editor);
        split.add (start, built, juce::Time::getMillisecondCounterHiRes());

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }

    split.report (state);
}

static void BM_EditorConstructionAndFirstPaint (benchmark::State& state)
{
    measureOpenAndFirstPaint (state, openEditor);
}
BENCHMARK (BM_EditorConstructionAndFirstPaint)->Apply (editorSizes)->Unit (benchmark::kMillisecond);

// JUCE's generic editor for the same processor: one row per host parameter.
static void BM_GenericEditorConstructionAndFirstPaint (benchmark::State& state)
{
    measureOpenAndFirstPaint (state,
                              [] (OrlanProcessor& processor, int width, int height)
                              {
                                  auto editor = std::make_unique<juce::GenericAudioProcessorEditor> (processor);
                                  editor->setSize (width, height);
                                  return editor;
                              });
}
BENCHMARK (BM_GenericEditorConstructionAndFirstPaint)->Apply (editorSizes)->Unit (benchmark::kMillisecond);

// One refresh of the open editor when no parameter, preset or display value changed.
static void BM_EditorIdleTimerTick (benchmark::State& state)
{
    BenchHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    OrlanProcessor processor;
    auto editor = openEditor (processor, 1200, 540);
    editor->timerCallback();

    for (auto _ : state)
        editor->timerCallback();
}
BENCHMARK (BM_EditorIdleTimerTick)->Unit (benchmark::kMicrosecond);
