/*
 * Renders the single and double compressor displays in several prepared states into picture
 * strips, one test per widget. Each case builds a container from the peak display entry and the
 * two threshold engine parameters, attaches it to the processor state, points its window at local
 * atomics, then sizes and refreshes it. It then adds the container to a PictureStrip, which is
 * written under a fixed name at the end. Every container is added to the strip while the atomics
 * it points at are still in scope.
 */
#include "support/PictureStrip.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "ui/widgets/CompressorViewContainer.h"
#include "ui/widgets/DoubleCompressorViewContainer.h"

#include "engine/Parameter.h"
#include "engine/ParameterUI.h"

#include <array>

namespace
{
using uitest::TestParameterList;

/** The dynamics and shaper displays in their typical states, one strip per widget, for people
    to look at.
*/
struct FurtherWidgetsGalleryDynamics : testing::Test
{
    // Casts the peak entry to ParameterUI; the result is null if that entry is of another type,
    // and the containers are given it as is.
    ParameterUI* display() { return dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak)); }
    Parameter* engine (TestParameterList::Id id) { return processor.getEngineParameter (id); }

    // Held for the fixture's whole lifetime, so every widget built in a test lays out under the
    // same metrics.
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
};

TEST_F (FurtherWidgetsGalleryDynamics, Compressors)
{
    uitest::PictureStrip strip (220, 200, 4);
    // Each row holds five feedback values, copied in order into the five sources of the compressor
    // window.
    const std::array<std::array<float, 5>, 3> states { {
        { -20.0f, 0.25f, 0.0f, 60.0f, 0.0f }, // hard knee, level 60
        { -30.0f, 0.1f, 8.0f, 90.0f, 6.0f },  // soft knee, +6 dB gain, loud
        { -12.0f, 0.5f, 4.0f, 0.0f, -6.0f },  // quiet, gain −6 dB
    } };

    for (const auto& values : states)
    {
        // std::atomic cannot be copied, so the array is filled element by element rather than
        // initialised from the row.
        std::array<std::atomic<float>, 5> feedback;

        for (size_t i = 0; i < values.size(); ++i)
            feedback[i] = values[i];

        // A fresh container per row, so no state carries over from one strip cell to the next.
        CompressorViewContainer compressor (display(), "Compressor", engine (TestParameterList::threshold),
                                            engine (TestParameterList::lowThreshold));
        compressor.attach (processor.state);

        for (size_t i = 0; i < feedback.size(); ++i)
            compressor.window->sources[i] = &feedback[i];

        compressor.setBounds (0, 0, 220, 200);
        // Refreshed only after the sources and bounds are set, so the painted state shows this
        // row's feedback at its final size.
        compressor.refreshFromParameter();
        strip.add (compressor);
    }

    // The last cell is never attached and gets no sources or refresh, so it shows the display as
    // constructed.
    CompressorViewContainer bare (display(), "Compressor", engine (TestParameterList::threshold),
                                  engine (TestParameterList::lowThreshold));
    bare.setBounds (0, 0, 220, 200);
    strip.add (bare);
    strip.write ("FurtherWidgetsGalleryCompressor");
}

TEST_F (FurtherWidgetsGalleryDynamics, DoubleCompressors)
{
    uitest::PictureStrip strip (220, 200, 4);
    // One level shared by all four containers through levelSource; it outlives each of them.
    std::atomic<float> level { -24.0f };
    // Set before the first make, so the first three cells show −12 and −40 as the upper and lower
    // thresholds.
    processor.setPlainValue (TestParameterList::threshold, -12.0f);
    processor.setPlainValue (TestParameterList::lowThreshold, -40.0f);

    // Configures one container and refreshes it last, so it paints with every setting in place.
    // The returned unique_ptr dies at the end of the strip.add statement that uses it.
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

    strip.add (*make (false, true, true));
    strip.add (*make (false, false, true));
    strip.add (*make (true, true, true));
    // Only the fourth cell is built after these new thresholds; the earlier cells were already
    // added.
    processor.setPlainValue (TestParameterList::threshold, -28.0f);
    processor.setPlainValue (TestParameterList::lowThreshold, -32.0f);
    strip.add (*make (false, true, false)); // knees overlapping, no level
    strip.write ("FurtherWidgetsGalleryDoubleCompressor");
}
} // namespace
