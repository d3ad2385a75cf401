/*
 * Renders the wavetable and table waveshaper displays into one six-cell picture strip, with and
 * without table data and in both view modes. Two generators build tables of 400 columns per row,
 * stored row after row: six frames morphing from a sine towards a saw, and four tanh drive curves.
 * The supply lambda points a window at such a table, its row count and its change flag, all owned
 * by the test, so these must outlive each view. Each paint lambda builds, attaches, configures,
 * refreshes and adds one view.
 */
#include "support/PictureStrip.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "ui/widgets/TableWaveshaperViewContainer.h"
#include "ui/widgets/WavetableViewContainer.h"

#include "engine/Parameter.h"

#include <cmath>
#include <vector>

namespace
{
using uitest::TestParameterList;

/** Six frames from a sine to a saw-like wave, 400 columns each. */
std::vector<float> morphingFrames()
{
    // Holds 6 × 400 = 2400 values. Row r blends a pure sine with the eight-harmonic sum by r / 5,
    // so row 0 is the sine and row 5 is 0.6 times the sum.
    std::vector<float> values;

    for (int r = 0; r < 6; ++r)
        for (int k = 0; k < 400; ++k)
        {
            const auto phase = juce::MathConstants<float>::twoPi * static_cast<float> (k) / 400.0f;
            auto saw = 0.0f;

            // Adds sin(h·phase)/h over the first eight harmonics, a truncated Fourier series of a
            // sawtooth.
            for (int h = 1; h <= 8; ++h)
                saw += std::sin (phase * static_cast<float> (h)) / static_cast<float> (h);

            const auto mix = static_cast<float> (r) / 5.0f;
            values.push_back ((1.0f - mix) * std::sin (phase) + mix * 0.6f * saw);
        }

    return values;
}

/** Four transfer curves of rising drive over the input range −1 … 1. */
std::vector<float> driveCurves()
{
    std::vector<float> values;

    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 400; ++k)
        {
            // Maps column k in 0..399 to −1 up to just under 1 in steps of 1/200: k = 0 gives −1
            // and k = 200 gives 0.
            const auto x = static_cast<float> (k) / 200.0f - 1.0f;
            // Drive is 1, 4, 7 and 10 for rows 0 to 3.
            const auto drive = 1.0f + 3.0f * static_cast<float> (r);
            // Dividing by tanh(drive) scales each curve so that x = 1 would map to 1; at k = 0
            // every row gives exactly −1.
            values.push_back (std::tanh (drive * x) / std::tanh (drive));
        }

    return values;
}

struct FurtherWidgetsGalleryTablesAndSamples : testing::Test
{
    Parameter* engine (TestParameterList::Id id) { return processor.getEngineParameter (id); }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
};

TEST_F (FurtherWidgetsGalleryTablesAndSamples, TableViews)
{
    const auto frames = morphingFrames();
    const auto curves = driveCurves();
    const int frameCount = 6;
    const int curveCount = 4;
    // Both flags start set, and supply sets them again whenever it hands a table to a window.
    std::atomic<bool> framesChanged { true };
    std::atomic<bool> curvesChanged { true };
    uitest::PictureStrip strip (360, 240, 6);

    // rows is taken by reference because the window keeps its address, so frameCount and
    // curveCount must outlive the views.
    auto supply =
        [] (TableWindow& window, const std::vector<float>& values, const int& rows, std::atomic<bool>& changed)
    {
        window.table = values.data();
        window.rowCount = &rows;
        window.tableChanged = &changed;
        changed = true;
    };

    // Set before any view is built, so every cell paints with these mix and gain values.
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

        // The wavetable is switched only when threeD is false. The toggle is set without
        // notification and onClick is then called directly, so its handler runs here, before the
        // refresh.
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

        // The shaper is switched in the opposite case, turning the toggle on only when threeD is
        // true.
        if (threeD)
        {
            view.modeToggle->setToggleState (true, juce::dontSendNotification);
            view.modeToggle->onClick();
        }

        view.refreshFromParameter();
        view.refreshFromParameter();
        strip.add (view);
    };

    paintWavetable (true, false, juce::Colour (0xff00b8f8), true);
    paintWavetable (false, false, juce::Colour (0xff00b8f8), true);
    paintWavetable (true, true, juce::Colour (0xff54bd61), true);
    paintShaper (false, true);
    paintShaper (true, true);
    // The last shaper cell gets no table, so it shows the shaper without data.
    paintShaper (false, false);
    strip.write ("FurtherWidgetsGalleryTableViews");
}
} // namespace
