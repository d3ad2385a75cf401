/*
 * Draws reference strips for the dynamics and shaper displays: single compressors fed fixed
 * readings, double compressors with two thresholds, a multiband compressor with two or four linked
 * parameters per band, and every waveshaper family plus a few set-up states. The readings the
 * widgets show are fed through pointers to std::atomic<float> locals. Thresholds come from the
 * TestProcessor's plain values, which are set before each widget is built and refreshed. Each
 * strip is written under its own name.
 */
#include "ui/gallery/Gallery.h"
#include "ui/support/PictureStrip.h"
#include "ui/support/TestProcessor.h"
#include "ui/support/UiTestSupport.h"
#include "ui/widgets/CompressorViewContainer.h"
#include "ui/widgets/DoubleCompressorViewContainer.h"
#include "ui/widgets/MultibandCompressorContainer.h"
#include "ui/widgets/WaveshaperViewContainer.h"

#include "engine/Parameter.h"
#include "engine/ParameterUI.h"

#include <array>

namespace
{
using uitest::TestParameterList;

/** The dynamics and shaper displays in their typical states, one strip per widget, for people
    to look at.
*/
struct FurtherWidgetsGalleryDynamics
{
    // dynamic_cast yields null if peak is not a ParameterUI.
    ParameterUI* display() { return dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak)); }
    Parameter* engine (TestParameterList::Id id) { return processor.getEngineParameter (id); }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;

    void compressors();
    void doubleCompressors();
    void multibandCompressor();
    void waveshaperFamilies();
};

void FurtherWidgetsGalleryDynamics::compressors()
{
    uitest::PictureStrip strip (220, 200, 4);
    // Each row holds the five values fed to the window's five sources, in source order.
    const std::array<std::array<float, 5>, 3> states { {
        { -20.0f, 0.25f, 0.0f, 60.0f, 0.0f }, // hard knee, level 60
        { -30.0f, 0.1f, 8.0f, 90.0f, 6.0f },  // soft knee, +6 dB gain, loud
        { -12.0f, 0.5f, 4.0f, 0.0f, -6.0f },  // quiet, gain −6 dB
    } };

    for (const auto& values : states)
    {
        // Copied into atomics because the sources take pointers to std::atomic<float>.
        std::array<std::atomic<float>, 5> feedback;

        for (size_t i = 0; i < values.size(); ++i)
            feedback[i] = values[i];

        CompressorViewContainer compressor (display(), "Compressor", engine (TestParameterList::threshold),
                                            engine (TestParameterList::lowThreshold));
        compressor.attach (processor.state);

        // Sources are connected after attach and before the refresh.
        for (size_t i = 0; i < feedback.size(); ++i)
            compressor.window->sources[i] = &feedback[i];

        compressor.setBounds (0, 0, 220, 200);
        compressor.refreshFromParameter();
        strip.add (compressor);
    }

    // Neither attached nor given sources, to show the widget with nothing feeding it.
    CompressorViewContainer bare (display(), "Compressor", engine (TestParameterList::threshold),
                                  engine (TestParameterList::lowThreshold));
    bare.setBounds (0, 0, 220, 200);
    strip.add (bare);
    strip.write ("FurtherWidgetsGalleryCompressor");
}

void FurtherWidgetsGalleryDynamics::doubleCompressors()
{
    uitest::PictureStrip strip (220, 200, 4);
    // One shared level for all four pictures, read through levelSource.
    std::atomic<float> level { -24.0f };
    processor.setPlainValue (TestParameterList::threshold, -12.0f);
    processor.setPlainValue (TestParameterList::lowThreshold, -40.0f);

    // Builds one orange widget; the flags set whether it is inactive, whether the lower threshold
    // is on and whether the level is drawn.
    const auto make = [&] (bool inactive, bool lowerOn, bool showLevel)
    {
        auto compressor = std::make_unique<DoubleCompressorViewContainer> (display(), "Double compressor",
                                                                           engine (TestParameterList::threshold),
                                                                           engine (TestParameterList::lowThreshold));
        compressor->attach (processor.state);
        compressor->window->levelSource = &level;
        compressor->window->lowerOn = lowerOn;
        compressor->showLevel = showLevel;
        compressor->setAccentColour (juce::Colour (0xffffa600));
        compressor->setInactive (inactive);
        compressor->setBounds (0, 0, 220, 200);
        compressor->refreshFromParameter();
        return compressor;
    };

    // Each temporary from make lives only until the end of its statement, so add must be finished
    // with it there.
    strip.add (*make (false, true, true));
    strip.add (*make (false, false, true));
    strip.add (*make (true, true, true));
    // Thresholds only 4 dB apart for the last picture.
    processor.setPlainValue (TestParameterList::threshold, -28.0f);
    processor.setPlainValue (TestParameterList::lowThreshold, -32.0f);
    strip.add (*make (false, true, false)); // knees overlapping, no level
    strip.write ("FurtherWidgetsGalleryDoubleCompressor");
}

void FurtherWidgetsGalleryDynamics::multibandCompressor()
{
    uitest::PictureStrip strip (360, 240, 3);
    processor.setPlainValue (TestParameterList::threshold, -18.0f);
    processor.setPlainValue (TestParameterList::lowThreshold, -42.0f);
    processor.setPlainValue (TestParameterList::shape, 3.0f);
    // Six parameters: lowThreshold then threshold, repeated three times.
    const std::vector<Parameter*> twoEach {
        engine (TestParameterList::lowThreshold), engine (TestParameterList::threshold),
        engine (TestParameterList::lowThreshold), engine (TestParameterList::threshold),
        engine (TestParameterList::lowThreshold), engine (TestParameterList::threshold)
    };
    std::vector<Parameter*> fourEach;

    // Twelve parameters: for each of three bands, lowThreshold, threshold and then shape twice.
    for (int band = 0; band < 3; ++band)
        for (auto id : { TestParameterList::lowThreshold, TestParameterList::threshold, TestParameterList::shape,
                         TestParameterList::shape })
            fourEach.push_back (engine (id));

    // Band i reads from element 2 i, so band 0 starts at −6, band 1 at −30 and band 2 at −50.
    std::array<std::atomic<float>, 6> levels { -6.0f, -24.0f, -30.0f, -36.0f, -50.0f, -55.0f };

    const auto make = [&] (const std::vector<Parameter*>& linked)
    {
        auto multiband = std::make_unique<MultibandCompressorContainer> (display(), linked, "Multiband");
        multiband->attach (processor.state);

        // Bound to each band after attach and before the refresh.
        for (size_t i = 0; i < multiband->bands.size(); ++i)
            multiband->bands[i]->levelSource = levels.data() + 2 * i;

        multiband->setBounds (0, 0, 360, 240);
        multiband->refreshFromParameter();
        return multiband;
    };

    auto plain = make (twoEach);
    plain->bands[1]->view->hoverUpper = true; // the mouse over the middle band's upper line
    strip.add (*plain);

    auto guided = make (fourEach);
    for (auto& band : guided->bands)
        band->showGuides = true;
    // One band has its level muted and another is dimmed, on top of guides on every band.
    guided->bands[0]->levelMuted = true;
    guided->bands[2]->dim = true;
    strip.add (*guided);

    auto inactive = make (twoEach);
    inactive->setInactive (true);
    strip.add (*inactive);
    strip.write ("FurtherWidgetsGalleryMultibandCompressor");
}

void FurtherWidgetsGalleryDynamics::waveshaperFamilies()
{
    uitest::PictureStrip strip (180, 150, 12);

    // One cell per family, all on the same three parameters; family 9 gets a drive of 0.6 and
    // every other family 0.5, with the marker at 0.25.
    for (int family = 0; family < WaveshaperWindow::familyCount; ++family)
    {
        WaveshaperViewContainer shaper (engine (TestParameterList::mix), "Shape " + std::to_string (family),
                                        engine (TestParameterList::attack), engine (TestParameterList::gain));
        shaper.attach (processor.state);
        shaper.window->shapeType = family;
        shaper.window->drive = family == 9 ? 0.6f : 0.5f;
        shaper.window->markerLevel = 0.25f;
        shaper.setBounds (0, 0, 180, 150);
        strip.add (shaper);
    }

    strip.write ("FurtherWidgetsGalleryWaveshaper");

    uitest::PictureStrip states (180, 150, 4);
    // Builds a default widget, attached and sized, then lets setUp change it before it is added.
    const auto add = [&] (auto setUp)
    {
        WaveshaperViewContainer shaper (engine (TestParameterList::mix), "Shaper");
        shaper.attach (processor.state);
        shaper.setBounds (0, 0, 180, 150);
        setUp (shaper);
        states.add (shaper);
    };

    add ([] (WaveshaperViewContainer&) {}); // as the builder makes it: family 0, no marker
    add (
        [] (WaveshaperViewContainer& s)
        {
            // Family 2 with harmonic amount and frequency set.
            s.window->shapeType = 2;
            s.window->harmonicAmount = 0.6f;
            s.window->harmonicFrequency = 0.4f;
        });
    add (
        [] (WaveshaperViewContainer& s)
        {
            s.window->shapeType = 10;
            s.window->drive = 1.6f; // a pole at the centre
            s.setAccentColour (juce::Colour (0xff54bd61));
        });
    add (
        [] (WaveshaperViewContainer& s)
        {
            // Family 4 drawn inactive.
            s.window->shapeType = 4;
            s.setInactive (true);
        });
    states.write ("FurtherWidgetsGalleryWaveshaperStates");
}

// Each entry runs a fresh fixture with its own processor.
const gallery::Registration pictures {
    { "FurtherWidgetsGalleryDynamics.Compressors", [] { FurtherWidgetsGalleryDynamics().compressors(); } },
    { "FurtherWidgetsGalleryDynamics.DoubleCompressors", [] { FurtherWidgetsGalleryDynamics().doubleCompressors(); } },
    { "FurtherWidgetsGalleryDynamics.MultibandCompressor",
      [] { FurtherWidgetsGalleryDynamics().multibandCompressor(); } },
    { "FurtherWidgetsGalleryDynamics.WaveshaperFamilies",
      [] { FurtherWidgetsGalleryDynamics().waveshaperFamilies(); } },
};
} // namespace
