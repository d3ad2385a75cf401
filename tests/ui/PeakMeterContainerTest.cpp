/*
 * Checks how PeakMeterContainer draws and repaints, using a fixture that holds the instrument's
 * state and per-parameter display values. Each test builds a meter, sets flags on its view, stores
 * a value into the parameter's display slot and calls refreshFromParameter so the view picks it
 * up. It then renders the meter to an image and probes single pixels for the accent, the
 * translucent track or transparency. Each rendered state is also passed to
 * writePngOnEditorBackground.
 */
#include "ui/framework/PeakMeterContainer.h"
#include "engine/OrlanParameterIds.h"
#include "engine/ParameterUI.h"
#include "ui/support/EditorBackground.h"
#include "ui/support/InstrumentFixture.h"
#include "ui/support/RepaintCounter.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Every colour the tests expect is built from this accent, either opaque or at a lower alpha.
const juce::Colour accent { 0xff00b8f8 };

class PeakMeterContainerTest : public uitest::InstrumentFixture
{
protected:
    // Builds a meter for the entry with this id, with no title and no margins, so the view fills
    // the whole 50 × 100 bounds and pixel coordinates map straight onto the track. attach hooks it
    // to the fixture's state before it is returned.
    std::unique_ptr<PeakMeterContainer> make (int id)
    {
        auto meter = std::make_unique<PeakMeterContainer> (dynamic_cast<ParameterUI*> (entry (id)), "");
        meter->showTitle = false;
        meter->leftMargin = meter->rightMargin = meter->topMargin = meter->bottomMargin = false;
        meter->setBounds (0, 0, 50, 100);
        meter->attach (state);
        return meter;
    }
};
} // namespace

TEST_F (PeakMeterContainerTest, OutputMeterFillsFromTheBottomOnTheDecibelScale)
{
    const uitest::ScopedMetrics metrics (360.0f, 360.0f);
    auto meter = make (OrlanParameterIds::peak);
    meter->view.fromBottom = true;
    // Without a display value array only the track is drawn (see
    // WithoutDisplayValuesOnlyTheTrackIsDrawn), and the bar checks below would mean nothing.
    ASSERT_NE (meter->view.values, nullptr);

    // Track 30 wide from x = 10 (narrow: 60 % of 50); probes in its middle column.
    struct Case
    {
        float u;
        int litFromY; // rows at and below this are lit
    };

    // Each case pairs a value with the first lit row: 100 lights every row, 40 none, 73.33 the
    // lower half and 60 the lower quarter.
    for (const auto& c : { Case { 100.0f, 0 }, Case { 73.333336f, 50 }, Case { 40.0f, 100 }, Case { 60.0f, 75 } })
    {
        display (OrlanParameterIds::peak).store (c.u);
        meter->refreshFromParameter();
        const auto image = uitest::render (*meter);
        uitest::writePngOnEditorBackground (*meter, "meter-output-" + std::to_string (static_cast<int> (c.u)));

        // Rows above the bar show only the track: the accent at alpha 0x26.
        const auto track = accent.withAlpha (static_cast<juce::uint8> (0x26));
        // The guards skip the row above a full bar, which would be row −1, and the lit row of an
        // empty bar, which would be row 100, outside the image.
        if (c.litFromY > 0)
        {
            EXPECT_TRUE (uitest::pixelNear (image, 25, c.litFromY - 1, track)) << c.u;
        }
        if (c.litFromY < 100)
        {
            EXPECT_TRUE (uitest::pixelIs (image, 25, c.litFromY, accent)) << c.u;
        }
        // Column 5 lies left of the track, which spans x 10 to 40, so it stays transparent
        // whatever the value.
        EXPECT_TRUE (uitest::pixelIs (image, 5, 99, juce::Colour())) << "outside the narrow track";
    }
}

TEST_F (PeakMeterContainerTest, LfoMeterIsACentreZeroBar)
{
    const uitest::ScopedMetrics metrics (360.0f, 360.0f);
    auto meter = make (OrlanParameterIds::lfoMeter);
    // Bipolar draws a bar from the middle row, and the linear scale takes the value as it stands,
    // so ±1 reaches the top or bottom edge.
    meter->view.bipolar = true;
    meter->view.decibelScale = false;
    const auto track = accent.withAlpha (static_cast<juce::uint8> (0x26));

    struct Case
    {
        float u;
        int lit[2];   // a row inside the bar
        int unlit[2]; // rows outside it
    };

    const Case cases[] = { { 0.5f, { 25, 49 }, { 24, 50 } },  // up from the middle by a quarter
                           { -1.0f, { 50, 99 }, { 49, 0 } },  // the whole lower half
                           { 1.7f, { 0, 49 }, { 50, 99 } } }; // drawn as 1: the whole upper half

    for (const auto& c : cases)
    {
        display (OrlanParameterIds::lfoMeter).store (c.u);
        meter->refreshFromParameter();
        const auto image = uitest::render (*meter);
        uitest::writePngOnEditorBackground (*meter, "meter-lfo-" + juce::String (c.u).toStdString());

        // The lit rows are the first and last rows the bar should cover; the unlit rows are the
        // ones just beyond it.
        for (const int y : c.lit)
            EXPECT_TRUE (uitest::pixelIs (image, 25, y, accent)) << c.u << " y " << y;
        for (const int y : c.unlit)
            EXPECT_TRUE (uitest::pixelNear (image, 25, y, track)) << c.u << " y " << y;
    }
}

TEST_F (PeakMeterContainerTest, InactiveBarsAndTwoBarsOverOneValue)
{
    const uitest::ScopedMetrics metrics (360.0f, 360.0f);
    auto meter = make (OrlanParameterIds::peak);
    meter->view.fromBottom = true;
    meter->view.narrow = false;
    meter->view.twoBars = true;
    // Inactive dims the bar: the expected colour is the accent at alpha 0x66 laid over the track.
    meter->setInactive (true);
    display (OrlanParameterIds::peak).store (100.0f);
    meter->refreshFromParameter();

    // The peak has one display value: the second bar shows it again instead of reading past it.
    EXPECT_EQ (meter->view.lastValues[1], 100.0f);
    const auto image = uitest::render (*meter);
    uitest::writePngOnEditorBackground (*meter, "meter-two-bars-inactive");
    // The dimmed bar over its track.
    const auto dimmed = accent.withAlpha (static_cast<juce::uint8> (0x26))
                            .overlaidWith (accent.withAlpha (static_cast<juce::uint8> (0x66)));
    // With narrow off and two bars, the two tracks split the width with a gap between them: x 10
    // falls in the left bar, x 40 in the right bar and x 25 in the gap.
    EXPECT_TRUE (uitest::pixelIs (image, 10, 50, dimmed, 2));
    EXPECT_TRUE (uitest::pixelIs (image, 40, 50, dimmed, 2));
    EXPECT_TRUE (uitest::pixelIs (image, 25, 50, juce::Colour())) << "the gap between the bars";
}

TEST_F (PeakMeterContainerTest, WithoutDisplayValuesOnlyTheTrackIsDrawn)
{
    const uitest::ScopedMetrics metrics (360.0f, 360.0f);
    // A meter with no ParameterUI has no display values, yet refreshing and painting still draw
    // the empty track at the view's centre.
    PeakMeterContainer meter (nullptr, "");
    meter.setBounds (0, 0, 50, 100);
    meter.attach (state);
    meter.refreshFromParameter();
    EXPECT_EQ (meter.view.values, nullptr);
    const auto image = uitest::render (meter);
    const auto centre = meter.view.getBounds().getCentre();
    EXPECT_TRUE (uitest::pixelNear (image, centre.x, centre.y, accent.withAlpha (static_cast<juce::uint8> (0x26))));
}

TEST_F (PeakMeterContainerTest, UnchangedValueRepaintsNothing)
{
    auto meter = make (OrlanParameterIds::peak);
    auto& repaints = uitest::RepaintCounter::install (*meter);
    display (OrlanParameterIds::peak).store (80.0f);

    // The first refresh sees a new value and repaints once. Ten more refreshes with the same value
    // repaint nothing, so the refresh compares against the last drawn state.
    meter->refreshFromParameter();
    EXPECT_EQ (repaints.count, 1);
    for (int tick = 0; tick < 10; ++tick)
        meter->refreshFromParameter();
    EXPECT_EQ (repaints.count, 1);

    meter->view.twoBars = true; // a flag change shows at the next refresh
    meter->refreshFromParameter();
    EXPECT_EQ (repaints.count, 2);

    // A changed display value repaints again.
    display (OrlanParameterIds::peak).store (81.0f);
    meter->refreshFromParameter();
    EXPECT_EQ (repaints.count, 3);
}
