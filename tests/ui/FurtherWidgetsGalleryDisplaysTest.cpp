/*
 * Renders two display widgets into picture strips to be looked at, with no pixel assertions. The
 * multi-oscilloscope is drawn at three clock positions. The granulizer view is drawn once empty
 * and once filled with a fixed, reproducible set of grains. Both get the peak parameter viewed as
 * a ParameterUI.
 */
#include "support/PictureStrip.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "ui/widgets/GranulizerViewContainer.h"
#include "ui/widgets/MultiOscilloscopeContainer.h"

#include "engine/ParameterUI.h"

namespace
{
using uitest::TestParameterList;

struct FurtherWidgetsGalleryDisplays : testing::Test
{
    // dynamic_cast yields null if the peak parameter is not a ParameterUI.
    ParameterUI* display() const { return dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak)); }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
};

TEST_F (FurtherWidgetsGalleryDisplays, MultiOscilloscope)
{
    uitest::PictureStrip strip (300, 160, 3);

    // A fresh scope is built for each frame, so each picture reflects one clock advance from a new
    // start.
    for (const int clockMs : { 0, 700, 1400 })
    {
        MultiOscilloscopeContainer scope (display(), "Scope");
        scope.setBounds (0, 0, 300, 160);
        scope.component->advanceClock (clockMs);
        strip.add (scope);
    }

    strip.write ("gallery-multi-oscilloscope");
}

TEST_F (FurtherWidgetsGalleryDisplays, GranulizerView)
{
    uitest::PictureStrip strip (300, 200, 2);
    // The empty view comes first in the strip, so the two frames compare with and without grains.
    GranulizerViewContainer empty (display(), "Grains");
    empty.setBounds (0, 0, 300, 200);
    strip.add (empty);

    GranulizerViewContainer busy (display(), "Grains");
    busy.setBounds (0, 0, 300, 200);

    // A spread of grains: near and far, early and late in their lives, two of them reversed.
    for (int i = 0; i < 24; ++i)
    {
        Grain grain;
        // Modulo arithmetic on i spreads the values without randomness, so every run draws the
        // same grains. x runs from −0.72 to 0.72, y from 0 to 1, and colourIndex cycles 0–3.
        grain.depth = static_cast<float> ((i * 3700) % 40000);
        grain.length = 1000.0f + static_cast<float> ((i * 900) % 6000);
        grain.x = static_cast<float> ((i * 7) % 13 - 6) * 0.12f;
        grain.y = static_cast<float> ((i * 5) % 11) / 10.0f;
        grain.colourIndex = i % 4;
        grain.size = 0.6f + static_cast<float> (i % 3) * 0.3f;
        grain.progress = static_cast<float> ((i * 37) % 100) / 100.0f;
        grain.reversed = i % 11 == 0;
        grain.fade = static_cast<float> (i % 4) * 0.5f;
        busy.grains->grainList.push_back (grain);
    }

    strip.add (busy);
    strip.write ("gallery-granulizer-view");
}
} // namespace
