/*
 * Draws three reference strips of display widgets: a multi-oscilloscope at three clock times, a
 * granulizer view both empty and with 24 set-up grains, and a curve sequencer shown pulsing,
 * inactive and recoloured. Each widget is built, sized and set up before PictureStrip::add, and
 * each strip is written under its own name. display() supplies the peak parameter as a
 * ParameterUI; dynamic_cast gives null if it is not one.
 */
#include "ui/gallery/Gallery.h"
#include "ui/support/CurveSequencerTestProcessor.h"
#include "ui/support/PictureStrip.h"
#include "ui/support/TestProcessor.h"
#include "ui/support/UiTestSupport.h"
#include "ui/widgets/GranulizerViewContainer.h"
#include "ui/widgets/MultiOscilloscopeContainer.h"

#include "engine/ParameterUI.h"

#include <cmath>

namespace
{
using uitest::TestParameterList;

struct FurtherWidgetsGalleryDisplays
{
    ParameterUI* display() const { return dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak)); }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;

    void multiOscilloscope();
    void granulizerView();
    void curveSequencer();
};

void FurtherWidgetsGalleryDisplays::multiOscilloscope()
{
    uitest::PictureStrip strip (300, 160, 3);

    // A fresh scope for each picture, so each shows its clock advanced by exactly this many
    // milliseconds from the start.
    for (const int clockMs : { 0, 700, 1400 })
    {
        MultiOscilloscopeContainer scope (display(), "Scope");
        scope.setBounds (0, 0, 300, 160);
        scope.component->advanceClock (clockMs);
        strip.add (scope);
    }

    strip.write ("gallery-multi-oscilloscope");
}

void FurtherWidgetsGalleryDisplays::granulizerView()
{
    uitest::PictureStrip strip (300, 200, 2);
    GranulizerViewContainer empty (display(), "Grains");
    empty.setBounds (0, 0, 300, 200);
    strip.add (empty);

    GranulizerViewContainer busy (display(), "Grains");
    busy.setBounds (0, 0, 300, 200);

    // A spread of grains: near and far, early and late in their lives, two of them reversed.
    for (int i = 0; i < 24; ++i)
    {
        Grain grain;
        // Depth steps by 1300 modulo 9000: 0, 1300 and so on up to 7800, then 100.
        grain.depth = static_cast<float> ((i * 1300) % 9000);
        grain.length = 500.0f + static_cast<float> ((i * 900) % 3000);
        // (i * 37) % 19 runs from 0 to 18, so x spreads from −0.9 to 0.9.
        grain.x = static_cast<float> ((i * 37) % 19 - 9) * 0.1f;
        // y runs from 0 to 1 in sixteenths.
        grain.y = static_cast<float> ((i * 53) % 17) / 16.0f;
        grain.colourIndex = i % 4;
        grain.size = 0.6f + static_cast<float> (i % 3) * 0.3f;
        grain.progress = static_cast<float> ((i * 37) % 100) / 100.0f;
        // True for i of 0, 11 and 22.
        grain.reversed = i % 11 == 0;
        // Fade is 0, 0.5, 1 or 1.5.
        grain.fade = static_cast<float> (i % 4) * 0.5f;
        busy.grains->grainList.push_back (grain);
    }

    strip.add (busy);
    strip.write ("gallery-granulizer-view");
}
void FurtherWidgetsGalleryDisplays::curveSequencer()
{
    uitest::SequencerProcessor sequence;

    for (int i = 0; i < uitest::sequenceSteps; ++i)
    {
        // The first block of steps follows a sine between 0.05 and 0.95; the second block, from
        // sequenceSteps on, holds 0 to 4 repeating.
        sequence.set (i, 0.5f + 0.45f * std::sin (static_cast<float> (i) * 0.7f));
        sequence.set (uitest::sequenceSteps + i, static_cast<float> (i % 5));
    }

    uitest::PictureStrip strip (420, 200, 3);
    // Two playhead values; playheadSource gets a pointer to the first.
    std::atomic<float> playhead[2] { 6.4f, 0.7f };

    auto shaped = uitest::makeCurveSequencer (sequence, 32);
    shaped->attach (sequence.state);
    shaped->setBounds (0, 0, 420, 200);
    shaped->playheadSource = playhead;
    shaped->steps[11]->pulseLength = 10.0f;
    // Step 11 is set pulsing with length 10 before the refreshes, so the picture shows it.
    shaped->steps[11]->pulseActive = true;
    shaped->refreshFromParameter();
    shaped->refreshFromParameter();
    strip.add (*shaped);

    auto inactive = uitest::makeCurveSequencer (sequence, 32);
    inactive->attach (sequence.state);
    inactive->setBounds (0, 0, 420, 200);
    inactive->setInactive (true);
    inactive->refreshFromParameter();
    strip.add (*inactive);

    auto plain = uitest::makeCurveSequencer (sequence, 16);
    plain->attach (sequence.state);
    plain->setBounds (0, 0, 420, 200);
    plain->colourGroup = 4.0f;
    plain->setAccentColour (juce::Colour (0xffffa600));
    plain->refreshFromParameter();
    strip.add (*plain);

    strip.write ("gallery-curve-sequencer");
}

const gallery::Registration pictures {
    { "FurtherWidgetsGalleryDisplays.MultiOscilloscope", [] { FurtherWidgetsGalleryDisplays().multiOscilloscope(); } },
    { "FurtherWidgetsGalleryDisplays.GranulizerView", [] { FurtherWidgetsGalleryDisplays().granulizerView(); } },
    { "FurtherWidgetsGalleryDisplays.CurveSequencer", [] { FurtherWidgetsGalleryDisplays().curveSequencer(); } },
};
} // namespace
