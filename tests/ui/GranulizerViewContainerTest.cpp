/*
 * Tests the granulizer display in two parts. The static helpers give the perspective projection of
 * grain positions and each grain's streak, alpha and stroke width; a separate helper builds the
 * background's perspective floor grid. The container tests cover layout, repaint decisions and
 * drawing. centredGrain supplies a fixed baseline that each test changes one field at a time. The
 * container holds a background layer with the grid and a grains layer with a list of grains; both
 * share one area below the title, and the container paints nothing of its own.
 */
#include "ui/widgets/GranulizerViewContainer.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"

#include "engine/ParameterUI.h"

#include <limits>

namespace
{
using uitest::TestParameterList;

// Depth 0, x 0 and y 0.5, size 1, halfway through a life of length 2000 with no fade, colour index
// 3; reversed is not set here.
Grain centredGrain()
{
    Grain grain;
    grain.depth = 0.0f;
    grain.length = 2000.0f;
    grain.x = 0.0f;
    grain.y = 0.5f;
    grain.size = 1.0f;
    grain.progress = 0.5f;
    grain.fade = 0.0f;
    grain.colourIndex = 3;
    return grain;
}

TEST (GrainProjection, PointsMapThroughThePerspective)
{
    struct Case
    {
        float x, y, z;
        juce::Point<float> expected;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // On a 200 × 140 area the cases fit x = (x/z + 1)·w/2 and y = (1 − (y/z + 1)/2)·h. For
    // example, (0.1, 0.01, 0.1) gives (200, 63). Zero or NaN inputs give (−1, −1).
    for (auto c : { Case { 0.0f, 0.0f, 1.0f, { 100.0f, 70.0f } }, Case { 0.1f, 0.01f, 0.1f, { 200.0f, 63.0f } },
                    Case { -0.05f, -0.1f, 0.1f, { 50.0f, 140.0f } }, Case { 0.0f, 0.0f, 0.0f, { -1.0f, -1.0f } },
                    Case { nan, 0.0f, 1.0f, { -1.0f, -1.0f } }, Case { 0.0f, 0.0f, nan, { -1.0f, -1.0f } } })
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y) + ", " + juce::String (c.z));
        const auto p = GrainsComponent::project (c.x, c.y, c.z, 200.0f, 140.0f);
        EXPECT_NEAR (p.x, c.expected.x, 1.0e-3f);
        EXPECT_NEAR (p.y, c.expected.y, 1.0e-3f);
    }
}

TEST (GrainProjection, AGrainIsAStreakAwayFromTheViewerOrTowardsIt)
{
    auto grain = centredGrain();
    // With x 0 the streak stays on the centre column, x 100; only its two y ends differ.
    const auto streak = GrainsComponent::streakOf (grain, 200.0f, 140.0f);
    EXPECT_NEAR (streak.getStartX(), 100.0f, 1.0e-3f);
    EXPECT_NEAR (streak.getStartY(), 63.0f, 1.0e-3f);
    EXPECT_NEAR (streak.getEndX(), 100.0f, 1.0e-3f);
    EXPECT_NEAR (streak.getEndY(), 66.5f, 1.0e-3f);

    // Reversed, the far end comes nearer (z 0.05): the streak runs the other way from the same start.
    grain.depth = 1000.0f;
    grain.reversed = true;
    const auto reversed = GrainsComponent::streakOf (grain, 200.0f, 140.0f);
    EXPECT_NEAR (reversed.getStartY(), (1.0f - (0.01f / 0.2f + 1.0f) * 0.5f) * 140.0f, 1.0e-3f);
    EXPECT_NEAR (reversed.getEndY(), 63.0f, 1.0e-3f);
}

TEST (GrainProjection, GrainsFadeWithDistanceAndSwellOverTheirLife)
{
    struct Case
    {
        float depth, progress, fade, length;
        int alpha;
        float width;
    };

    // L = 1. A fade of 0 (or a length of 0) swells over the whole life; a sharper fade only at
    // its ends: fade 1 at length 2000 gives edges of 1 / 22 of the life.
    for (auto c : { Case { 0.0f, 0.5f, 0.0f, 2000.0f, 255, 6.0f }, Case { 0.0f, 0.0f, 0.0f, 2000.0f, 255, 0.0f },
                    Case { 0.0f, 1.0f, 0.0f, 2000.0f, 255, 0.0f }, Case { 0.0f, 0.25f, 0.0f, 2000.0f, 255, 3.0f },
                    Case { 0.0f, 0.25f, 1.0f, 2000.0f, 255, 6.0f }, Case { 0.0f, 0.25f, 1.0f, 0.0f, 255, 3.0f },
                    Case { 50000.0f, 0.5f, 0.0f, 2000.0f, 128, 6.0f }, Case { 100000.0f, 0.5f, 0.0f, 2000.0f, 0, 6.0f },
                    Case { 200000.0f, 0.5f, 0.0f, 2000.0f, 0, 6.0f } })
    {
        SCOPED_TRACE (juce::String (c.depth) + " / " + juce::String (c.progress) + " / " + juce::String (c.fade));
        auto grain = centredGrain();
        grain.depth = c.depth;
        grain.progress = c.progress;
        grain.fade = c.fade;
        grain.length = c.length;
        // Alpha falls from 255 at depth 0 to 128 at 50000 and is 0 from 100000 on. Width is 6 at
        // mid-life for size 1 and scale 1, and 0 at progress 0 and 1.
        EXPECT_EQ (GrainsComponent::alphaOf (grain), c.alpha);
        EXPECT_NEAR (GrainsComponent::strokeWidthOf (grain, 1.0f), c.width, 1.0e-4f);
    }
}

TEST (GranulizerBackground, TheFloorConvergesOnTheHorizon)
{
    const auto grid = GranulizerViewBackground::buildGrid (280.0f, 140.0f);
    int lines = 0;
    int onHorizon = 0;

    for (juce::Path::Iterator it (grid); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::lineTo)
        {
            ++lines;
            // y1 is the end point of a lineTo element, and 90 is 9/14 of the height of 140.
            if (std::abs (it.y1 - 90.0f) < 1.0e-3f)
                ++onHorizon;
        }
    }

    // 17 converging lines end at 9/14 of the height, and the seventh cross line lies there too.
    EXPECT_EQ (lines, 24);
    // Of the 24 lines, 17 converge and 7 cross. The 17 converging lines plus the one cross line at
    // the horizon give 18 ends at y 90.
    EXPECT_EQ (onHorizon, 18);
    EXPECT_EQ (GranulizerViewBackground::gridColour(), juce::Colour (0xff0083b1));
}

struct GranulizerView : testing::Test
{
    // setBounds runs the layout that the tests then measure.
    GranulizerView() { view.setBounds (0, 0, 216, 180); }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    GranulizerViewContainer view { dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak)), "Grains" };
};

TEST_F (GranulizerView, BothLayersShareTheAreaBelowTheTitle)
{
    const auto m = getScaledMargin();
    const auto title = view.getTitleHeight();
    // Both layers are inset by one margin at each side. They start two margins plus the title
    // height from the top, and their height is the total less four margins and the title.
    const juce::Rectangle<int> area (static_cast<int> (m), static_cast<int> (2 * m + title),
                                     static_cast<int> (216 - 2 * m), static_cast<int> (180 - title - 4 * m));
    EXPECT_EQ (view.background->getBounds(), area);
    EXPECT_EQ (view.grains->getBounds(), area);
    EXPECT_FALSE (view.needsPolling);
}

TEST_F (GranulizerView, AHiddenTitleLeavesNoEmptyStrip)
{
    view.showTitle = false;
    // The layout is redone by hand after showTitle changes, before the bounds are read.
    view.resized();
    const auto m = getScaledMargin();
    EXPECT_EQ (view.background->getBounds(),
               juce::Rectangle<int> (static_cast<int> (m), static_cast<int> (2 * m), static_cast<int> (216 - 2 * m),
                                     static_cast<int> (180 - 4 * m)));
    EXPECT_EQ (view.grains->getBounds(), view.background->getBounds());
}

TEST_F (GranulizerView, TheGridIsRebuiltForANewSize)
{
    const auto before = view.background->grid.getBounds();
    view.setBounds (0, 0, 300, 240);
    const auto area = view.background->getLocalBounds().toFloat();
    EXPECT_NE (view.background->grid.getBounds(), before);
    // The new grid must match one built for the background's new local size, which shows it was
    // rebuilt from the resized area.
    EXPECT_TRUE (view.background->grid.getBounds() ==
                 GranulizerViewBackground::buildGrid (area.getWidth(), area.getHeight()).getBounds());
}

TEST_F (GranulizerView, PaintsGrainsInTheirColoursAndSkipsUnknownColours)
{
    // This is the 200 × 140 area of the projection tests, so the centred grain streaks on column
    // 100 from y 63 to 66.5.
    view.grains->setSize (200, 140);
    auto grain = centredGrain();
    grain.size = 2.0f; // 12 wide
    view.grains->grainList = { grain };

    auto image = uitest::render (*view.grains);
    EXPECT_TRUE (uitest::pixelIs (image, 100, 64, juce::Colour (0xff00b8f8)));
    EXPECT_TRUE (uitest::pixelIs (image, 0, 70, juce::Colours::white));
    EXPECT_TRUE (uitest::pixelIs (image, 50, 70, juce::Colours::transparentBlack));

    // Neither −1 nor 4 has a colour, so the grain is not drawn and the streak pixel stays
    // transparent.
    for (const auto index : { -1, 4 })
    {
        SCOPED_TRACE (index);
        view.grains->grainList[0].colourIndex = index;
        image = uitest::render (*view.grains);
        EXPECT_TRUE (uitest::pixelIs (image, 100, 64, juce::Colours::transparentBlack));
    }
}

TEST_F (GranulizerView, AnEmptyListIsDrawnOnceThenLeftAlone)
{
    auto& grains = *view.grains;
    // An empty list asks for one repaint and then none. Any grains ask for a repaint every frame,
    // and clearing the list asks for one more to erase them.
    EXPECT_TRUE (grains.frameNeedsRepaint());
    EXPECT_FALSE (grains.frameNeedsRepaint());
    grains.grainList.push_back (centredGrain());
    EXPECT_TRUE (grains.frameNeedsRepaint());
    EXPECT_TRUE (grains.frameNeedsRepaint());
    grains.grainList.clear();
    EXPECT_TRUE (grains.frameNeedsRepaint());
    EXPECT_FALSE (grains.frameNeedsRepaint());
}

TEST_F (GranulizerView, TheContainerDrawsNothingOfItsOwn)
{
    // With connectors on and every child hidden, any pixel drawn could only come from the
    // container's own paint.
    view.connectors = { true, true };
    view.background->setVisible (false);
    view.grains->setVisible (false);
    view.titleLabel->setVisible (false);
    const auto image = uitest::render (view);
    EXPECT_TRUE (uitest::pixelIs (image, 1, view.getHeight() / 2, juce::Colours::transparentBlack));
}
} // namespace
