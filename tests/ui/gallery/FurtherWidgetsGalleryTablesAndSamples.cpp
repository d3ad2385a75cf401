/*
 * Paints two gallery picture strips, one of table views and one of sample views, from synthetic
 * data built in this file. Each picture sets plain values on a shared test processor, then builds
 * a fresh container that reads them when attached and refreshed. Each view is added to a
 * `PictureStrip`, which is written under one name at the end. The namespace-scope `Registration`
 * adds both pictures to the gallery list before `main` runs. Each registered lambda makes its own
 * fixture, so every picture starts from a new processor and metrics.
 */
#include "ui/gallery/Gallery.h"
#include "ui/support/PictureStrip.h"
#include "ui/support/TestProcessor.h"
#include "ui/support/UiTestSupport.h"
#include "ui/widgets/SampleViewContainer.h"
#include "ui/widgets/TableWaveshaperViewContainer.h"
#include "ui/widgets/WavetableViewContainer.h"

#include "engine/Parameter.h"
#include "engine/ParameterUI.h"

#include <cmath>
#include <vector>

namespace
{
using uitest::TestParameterList;

/** Six frames from a sine to a saw-like wave, 400 columns each. */
std::vector<float> morphingFrames()
{
    // Row-major layout: 6 rows of 400 columns, 2400 floats in all, with row r starting at offset r
    // * 400.
    std::vector<float> values;

    for (int r = 0; r < 6; ++r)
        for (int k = 0; k < 400; ++k)
        {
            // Phase runs from 0 up to just under 2π; for example, column 100 gives π/2.
            const auto phase = juce::MathConstants<float>::twoPi * static_cast<float> (k) / 400.0f;
            auto saw = 0.0f;

            // The first eight harmonics at amplitude 1/h give a band-limited saw shape.
            for (int h = 1; h <= 8; ++h)
                saw += std::sin (phase * static_cast<float> (h)) / static_cast<float> (h);

            // The mix steps 0, 0.2, …, 1 down the rows, so row 0 is a pure sine and row 5 is only
            // the scaled saw sum; the 0.6 brings the saw sum, which peaks above 1, back toward the
            // sine's range.
            const auto mix = static_cast<float> (r) / 5.0f;
            values.push_back ((1.0f - mix) * std::sin (phase) + mix * 0.6f * saw);
        }

    return values;
}

/** Four transfer curves of rising drive over the input range −1 … 1. */
std::vector<float> driveCurves()
{
    // Row-major layout: 4 rows of 400 columns.
    std::vector<float> values;

    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 400; ++k)
        {
            // x = k / 200 − 1, so k = 0 gives −1, k = 200 gives 0 and k = 399 gives 0.995; +1
            // itself is never sampled.
            const auto x = static_cast<float> (k) / 200.0f - 1.0f;
            // The drive steps through 1, 4, 7 and 10.
            const auto drive = 1.0f + 3.0f * static_cast<float> (r);
            // Dividing by tanh(drive) makes an input of 1 map to 1. Example: drive 4 at x = 0.5
            // gives tanh(2) / tanh(4) ≈ 0.964 / 0.999 ≈ 0.965.
            values.push_back (std::tanh (drive * x) / std::tanh (drive));
        }

    return values;
}

struct FurtherWidgetsGalleryTablesAndSamples
{
    Parameter* engine (TestParameterList::Id id) { return processor.getEngineParameter (id); }

    // Declared before the processor, so it is constructed first and destroyed last.
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;

    void tableViews();
    void sampleViews();
};

void FurtherWidgetsGalleryTablesAndSamples::tableViews()
{
    const auto frames = morphingFrames();
    const auto curves = driveCurves();
    // These counts must match the row counts of `morphingFrames` and `driveCurves`; the windows
    // read them through pointers.
    const int frameCount = 6;
    const int curveCount = 4;
    std::atomic<bool> framesChanged { true };
    std::atomic<bool> curvesChanged { true };
    // Six slots, one for each paint call below.
    uitest::PictureStrip strip (360, 240, 6);

    // Stores pointers, not copies, so the values, the row count and the flag must outlive the
    // window. Raising the flag on every supply makes each new view see its table as changed,
    // whatever an earlier view did with the shared flag.
    auto supply =
        [] (TableWindow& window, const std::vector<float>& values, const int& rows, std::atomic<bool>& changed)
    {
        window.table = values.data();
        window.rowCount = &rows;
        window.tableChanged = &changed;
        changed = true;
    };

    processor.setPlainValue (TestParameterList::mix, 40.0f);
    processor.setPlainValue (TestParameterList::gain, 6.0f);

    auto paintWavetable = [&] (bool threeD, bool inactive, juce::Colour colour, bool withTable)
    {
        WavetableViewContainer view (engine (TestParameterList::mix), engine (TestParameterList::gain), "Table");
        view.attach (processor.state);
        view.setBounds (0, 0, 360, 240);
        view.setAccentColour (colour);
        view.setInactive (inactive);

        if (withTable)
            supply (*view.window, frames, frameCount, framesChanged);

        // The state is set without notification, so `onClick` is called directly to run the
        // container's own mode handler.
        if (! threeD)
        {
            view.modeToggle->setToggleState (false, juce::dontSendNotification);
            view.modeToggle->onClick();
        }

        view.refreshFromParameter();
        strip.add (view);
    };

    auto paintShaper = [&] (bool threeD, bool withTable)
    {
        TableWaveshaperViewContainer view (engine (TestParameterList::mix), engine (TestParameterList::gain),
                                           engine (TestParameterList::enable), "Shaper");
        view.attach (processor.state);
        view.setBounds (0, 0, 360, 240);

        if (withTable)
            supply (*view.window, curves, curveCount, curvesChanged);

        // The shaper turns its toggle on for 3D, where the wavetable turns it off for the flat
        // view.
        if (threeD)
        {
            view.modeToggle->setToggleState (true, juce::dontSendNotification);
            view.modeToggle->onClick();
        }

        view.refreshFromParameter();
        view.refreshFromParameter();
        strip.add (view);
    };

    // Strip order: wavetable in 3D, flat and inactive green 3D, then shaper flat, 3D, and flat
    // with no table.
    paintWavetable (true, false, juce::Colour (0xff00b8f8), true);
    paintWavetable (false, false, juce::Colour (0xff00b8f8), true);
    paintWavetable (true, true, juce::Colour (0xff54bd61), true);
    paintShaper (false, true);
    paintShaper (true, true);
    paintShaper (false, false);
    strip.write ("FurtherWidgetsGalleryTableViews");
}

void FurtherWidgetsGalleryTablesAndSamples::sampleViews()
{
    // Two channels of a decaying tone with a little noise, 20000 samples each.
    std::vector<float> left, right;
    // A fixed seed keeps the noise, and so the pictures, the same on every run; the unsigned
    // arithmetic wraps modulo 2^32.
    uint32_t state = 1;

    for (int i = 0; i < 20000; ++i)
    {
        state = state * 214013u + 2531011u;
        // Bits 16 to 30 give 0 … 32767, which maps to [−0.5, 0.5).
        const auto noise = static_cast<float> ((state >> 16) & 0x7fff) / 32768.0f - 0.5f;
        // The envelope falls to about 0.37 at sample 6000 and about 0.036 at the last sample.
        const auto envelope = std::exp (-static_cast<float> (i) / 6000.0f);
        // The left tone at 0.02 rad per sample repeats about every 314 samples; the right tone at
        // 0.031 repeats about every 203.
        const auto tone = std::sin (static_cast<float> (i) * 0.02f);
        left.push_back (envelope * (0.8f * tone + 0.15f * noise));
        right.push_back (envelope * (0.6f * std::sin (static_cast<float> (i) * 0.031f) + 0.1f * noise));
    }

    // Reverse, gain, cursors at 10, 80 and 30 %, sloped region on, slope 50 %.
    processor.setPlainValue (TestParameterList::enable, 0.0f);
    processor.setPlainValue (TestParameterList::gain, 0.0f);
    processor.setPlainValue (TestParameterList::mix, 10.0f);
    processor.setPlainValue (TestParameterList::phase, 80.0f);
    processor.setPlainValue (TestParameterList::attack, 30.0f);
    processor.setPlainValue (TestParameterList::shape, 0.0f);
    processor.setPlainValue (TestParameterList::highEnable, 1.0f);
    processor.setPlainValue (TestParameterList::cutoff, 50.0f);
    std::vector<ParameterBase*> linked;

    // The container receives the linked parameters in this order.
    for (auto id : { TestParameterList::enable, TestParameterList::gain, TestParameterList::mix,
                     TestParameterList::phase, TestParameterList::attack, TestParameterList::shape,
                     TestParameterList::highEnable, TestParameterList::cutoff })
        linked.push_back (processor.get (id));

    // Null if the peak parameter is not a `ParameterUI`.
    auto* display = dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak));
    uitest::PictureStrip strip (400, 220, 5);

    // A fresh container each time, so each one reads the parameter values set just before it is
    // made.
    auto make = [&]
    {
        auto view = std::make_unique<SampleViewContainer> (display, linked, "Sample");
        view->attach (processor.state);
        view->setBounds (0, 0, 400, 220);
        return view;
    };

    // Hands over pointer and length only, so `left` and `right` must outlive every loaded view.
    auto load = [&] (SampleViewContainer& c)
    {
        c.sampleView->sampleWindow->waveforms[0]->setSamples (left.data(), left.size());
        c.sampleView->sampleWindow->waveforms[1]->setSamples (right.data(), right.size());
        c.refreshFromParameter();
    };

    auto empty = make();
    empty->refreshFromParameter();
    strip.add (*empty);

    auto loaded = make();
    load (*loaded);
    strip.add (*loaded);

    auto zoomed = make();
    load (*zoomed);
    auto& view = *zoomed->sampleView;
    // Presses at y 10 and drags to y 60 while held; the picture is added before `mouseUp`, so it
    // shows the drag still in progress.
    view.mouseDown (uitest::makePress (view, { 120.0f, 10.0f }, false));
    view.mouseDrag (uitest::makePress (view, { 120.0f, 60.0f }, false));
    // One read head plus one dot per channel (0 and 1) at the same position, with different
    // vertical values.
    zoomed->sampleView->sampleWindow->readHeads->heads.push_back ({ 0.35f, 0.8f });
    zoomed->sampleView->sampleWindow->readHeads->dots.push_back ({ 0, 0.35f, 0.4f, 1.0f });
    zoomed->sampleView->sampleWindow->readHeads->dots.push_back ({ 1, 0.35f, -0.2f, 1.0f });
    zoomed->refreshFromParameter();
    strip.add (*zoomed);
    view.mouseUp (uitest::makePress (view, { 120.0f, 60.0f }, false));

    processor.setPlainValue (TestParameterList::enable, 1.0f);
    processor.setPlainValue (TestParameterList::gain, 6.0f);
    processor.setPlainValue (TestParameterList::shape, 1.0f);
    auto reversed = make();
    load (*reversed);
    strip.add (*reversed);

    processor.setPlainValue (TestParameterList::shape, 2.0f);
    auto dragged = make();
    load (*dragged);
    // Pictured while an empty file list hovers at (10, 10).
    dragged->sampleView->fileDragEnter ({}, 10, 10);
    strip.add (*dragged);
    strip.write ("FurtherWidgetsGallerySampleViews");
}

const gallery::Registration pictures {
    { "FurtherWidgetsGalleryTablesAndSamples.TableViews",
      [] { FurtherWidgetsGalleryTablesAndSamples().tableViews(); } },
    { "FurtherWidgetsGalleryTablesAndSamples.SampleViews",
      [] { FurtherWidgetsGalleryTablesAndSamples().sampleViews(); } },
};
} // namespace
