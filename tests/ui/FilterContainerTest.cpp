/*
 * Checks FilterContainer, which couples the cutoff and resonance parameters to a pad that draws a
 * filter response curve. The fixture builds one 220×120 container with no title or margins, so
 * view coordinates map straight onto the pad. The tests cover several behaviours. Clicks drive the
 * two parameters. refreshFromParameter pulls host values and the engine's published display values
 * into the readout, the main curve and a second "modulated" curve. Repaints happen only when
 * something changed. Several renders are also written out as PNGs on the editor background.
 */
#include "ui/framework/FilterContainer.h"
#include "dsp/NoteFrequency.h"
#include "engine/OrlanParameterIds.h"
#include "ui/framework/HostParameterGesture.h"
#include "ui/support/EditorBackground.h"
#include "ui/support/InstrumentFixture.h"
#include "ui/support/MouseEvents.h"
#include "ui/support/RepaintCounter.h"
#include "ui/support/TestProcessor.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using uitest::mouseAt;

// Clicks carry the left-button modifier so the view treats them as ordinary primary-button
// presses.
const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
// Only the blue channel of this colour is compared against the gradient fill below the curve.
const juce::Colour accent { 0xff00b8f8 };

class FilterContainerTest : public uitest::InstrumentFixture
{
protected:
    void SetUp() override
    {
        filter =
            std::make_unique<FilterContainer> (parameter ("FilterCutoff"), parameter ("FilterResonance"), "filter");
        filter->showTitle = false;
        // With every margin off, the view fills the 220×120 bounds, so a click's position is also
        // its position on the pad.
        filter->leftMargin = filter->rightMargin = filter->topMargin = filter->bottomMargin = false;
        filter->setBounds (0, 0, 220, 120);
        filter->attach (state);
        // Refreshing once after attach makes every test start from the parameters' current values
        // rather than an unset view.
        filter->refreshFromParameter();
    }

    // A down followed by an up at the same spot, in the view's own coordinates.
    void click (juce::Point<float> position)
    {
        auto& view = filter->view;
        view.mouseDown (mouseAt (view, position, left));
        view.mouseUp (mouseAt (view, position, left));
    }

    const uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    std::unique_ptr<FilterContainer> filter;
};
} // namespace

TEST_F (FilterContainerTest, ClicksSweepTheCutoffExponentiallyAndTheResonanceLinearly)
{
    // x = 110 is half of the 220-pixel width. Sweeping 20–20000 Hz exponentially gives 20 ×
    // 1000^0.5 ≈ 632.46 Hz. y = 0 is the top edge, which gives the top of the resonance range.
    click ({ 110.0f, 0.0f });
    EXPECT_NEAR (plain ("FilterCutoff"), 632.46f, 0.5f) << "the geometric mean of 20 and 20000 Hz";
    EXPECT_EQ (plain ("FilterResonance"), 24.0f);

    // x = 0 is the bottom of the cutoff range. y = 60 is mid-height of 120, which falls halfway
    // through the resonance range at 0 dB.
    click ({ 0.0f, 60.0f });
    EXPECT_NEAR (plain ("FilterCutoff"), 20.0f, 0.01f);
    EXPECT_NEAR (plain ("FilterResonance"), 0.0f, 1e-4f);

    EXPECT_TRUE (filter->view.held) << "the filter pad never springs back";
}

TEST_F (FilterContainerTest, ReadoutFollowsTheParameters)
{
    // Ends and middle of the cutoff's range lie on the host's grid of 1001 curve positions.
    hostSet ("FilterCutoff", 20000.0f);
    hostSet ("FilterResonance", -6.0f);
    filter->refreshFromParameter();
    EXPECT_EQ (filter->view.readout.getText(), "F: 20000Hz / Q: -6.00dB");

    hostSet ("FilterCutoff", 632.4555f);
    hostSet ("FilterResonance", 23.999f);
    // The host has changed both values, but the text still shows the previous refresh.
    EXPECT_EQ (filter->view.readout.getText(), "F: 20000Hz / Q: -6.00dB") << "only at the next refresh";
    filter->refreshFromParameter();
    EXPECT_EQ (filter->view.readout.getText(), "F: 632Hz / Q: 24.00dB");
}

TEST_F (FilterContainerTest, ModulatedCurveMovesWhileTheMainCurveStays)
{
    hostSet ("FilterCutoff", 1000.0f);
    hostSet ("FilterResonance", 12.0f);
    filter->refreshFromParameter();
    const auto main = filter->view.responsePath;

    // Display values are stored as note numbers, not Hz; this one is published as the engine's
    // modulated cutoff.
    display (OrlanParameterIds::filterCutoff).store (100.0f); // note 100: 2637 Hz
    display (OrlanParameterIds::filterResonance).store (12.0f);
    filter->refreshFromParameter();
    // The main curve follows only the host parameters, so it is unchanged by the display values.
    EXPECT_EQ (filter->view.responsePath, main);
    EXPECT_FALSE (filter->view.modulatedPath.isEmpty());
    EXPECT_NE (filter->view.modulatedPath, main);

    // The modulated peak lies where the note's frequency is: column of 2637 Hz.
    const auto settings = filter->view.getSettings();
    // Column = log2(f / 12 Hz) × 220 / 11. For 2637.02 Hz that is about 7.78 octaves, which lands
    // on column 156.
    const int column = static_cast<int> (std::round (std::log2 (2637.02 / 12.0) * 220.0 / 11.0));
    // Levels map linearly from −24 dB at the bottom (y = 120) to +24 dB at the top (y = 0), 2.5
    // pixels per dB.
    const auto peakY = static_cast<float> (
        120.0 - 120.0 / 48.0 *
                    (24.0 + FilterResponse::levelAt (2637.02f, 12.0f, settings,
                                                     FilterResponse::columnFrequency (column, 220.0f, settings))));
    const auto image = uitest::render (*filter);
    uitest::writePngOnEditorBackground (*filter, "filter-modulated");
    // Four pixels under the modulated peak must be non-transparent, because the modulated curve's
    // area is filled.
    const auto below = juce::Point<int> (column, static_cast<int> (peakY) + 4);
    EXPECT_FALSE (uitest::pixelIs (image, below.x, below.y, juce::Colour())) << "inside the modulated area";

    // An inactive container drops the modulated curve and keeps only the parameters' curve.
    filter->setInactive (true);
    filter->refreshFromParameter();
    EXPECT_TRUE (filter->view.modulatedPath.isEmpty()) << "hidden while inactive";
    uitest::writePngOnEditorBackground (*filter, "filter-inactive");
}

TEST_F (FilterContainerTest, BeforeTheEngineHasPlayedNoModulatedCurveIsDrawn)
{
    // No block rendered yet: the kernel has published no cutoff. Read as note 0 it would draw a
    // second curve at 8 Hz beside the real one.
    hostSet ("FilterCutoff", 1000.0f);
    hostSet ("FilterResonance", 12.0f);
    auto& view = filter->view;
    // The counter is installed before the first refresh, so the repaint that refresh triggers is
    // counted too.
    auto& repaints = uitest::RepaintCounter::install (view);
    filter->refreshFromParameter();
    EXPECT_TRUE (view.modulatedPath.isEmpty());
    const int afterFirst = repaints.count;
    filter->refreshFromParameter();
    EXPECT_EQ (repaints.count, afterFirst) << "an unpublished value repaints once, not at every tick";
    // Dropping the view's cached image makes the renders below draw the view afresh.
    view.setCachedComponentImage (nullptr);

    // Where the 8 Hz curve's line would cross a column, the real curve's area alone shows.
    const auto settings = view.getSettings();
    const int column = 20;
    const auto level = FilterResponse::levelAt (noteToFrequency (0.0f), 12.0f, settings,
                                                FilterResponse::columnFrequency (column, 220.0f, settings));
    // The same dB-to-y mapping as above, applied to the level the 8 Hz curve would have at column
    // 20.
    const auto ghostY = static_cast<int> (120.0 - 120.0 / 48.0 * (24.0 + level));
    // Both asserts keep the chosen pixel strictly inside the real curve's filled area, so any
    // ghost line there would change its colour.
    ASSERT_GT (ghostY, 62) << "inside the real curve's area, below its line at 0 dB";
    ASSERT_LT (ghostY, 118);
    const auto shown = uitest::render (*filter);
    uitest::writePngOnEditorBackground (*filter, "filter-before-playing");
    // Rendering once with the display pointer cleared gives the picture with no modulated curve at
    // all, to compare pixel for pixel.
    const auto* cutoffDisplay = view.xDisplayPtr;
    view.xDisplayPtr = nullptr;
    const auto alone = uitest::render (*filter);
    view.xDisplayPtr = cutoffDisplay;
    EXPECT_EQ (shown.getPixelAt (column, ghostY), alone.getPixelAt (column, ghostY));

    // Once the engine publishes the unmodulated cutoff, the shadow lies on the real curve.
    display (OrlanParameterIds::filterCutoff).store (frequencyToNote (plain ("FilterCutoff")));
    filter->refreshFromParameter();
    ASSERT_FALSE (view.modulatedPath.isEmpty());
    const auto modulated = view.modulatedPath.getBounds();
    const auto real = view.responsePath.getBounds();
    EXPECT_NEAR (modulated.getY(), real.getY(), 0.5f) << "the resonance not published yet is the control's own";
    EXPECT_NEAR (modulated.getRight(), real.getRight(), 0.5f);
}

TEST_F (FilterContainerTest, TypeAndStagesRebuildTheCurveAtTheNextRefresh)
{
    hostSet ("FilterCutoff", 1000.0f);
    hostSet ("FilterResonance", 6.0f);
    filter->refreshFromParameter();
    const auto lowPass = filter->view.responsePath;

    for (const int type : { 1, 2, 3 })
    {
        filter->view.filterType = type;
        // filterType is written straight into the view, so needsRepaint is raised as well so that
        // the next refresh rebuilds the path.
        filter->view.needsRepaint = true;
        filter->refreshFromParameter();
        EXPECT_NE (filter->view.responsePath, lowPass) << type;
        uitest::writePngOnEditorBackground (*filter, "filter-type-" + std::to_string (type));
    }

    filter->view.filterType = 0;
    filter->view.stageCount = 2;
    filter->view.needsRepaint = true;
    filter->refreshFromParameter();
    // A smaller top y means the curve reaches higher. Two stages add the resonance peak twice.
    EXPECT_LT (filter->view.responsePath.getBounds().getY(), lowPass.getBounds().getY()) << "a higher peak";
    uitest::writePngOnEditorBackground (*filter, "filter-two-stages");
}

// Without display values (a processor without a kernel) only the parameters' curve is drawn.
TEST (FilterContainerDrawing, CurveOutlineAndGradient)
{
    // The existing comment gives the line widths at these metrics.
    const uitest::ScopedMetrics metrics (480.0f, 480.0f); // lines 2 wide, the outline 1
    uitest::TestProcessor processor;
    using Id = uitest::TestParameterList;
    FilterContainer filter (processor.getEngineParameter (Id::cutoff), processor.getEngineParameter (Id::resonance),
                            "");
    filter.showTitle = false;
    filter.leftMargin = filter.rightMargin = filter.topMargin = filter.bottomMargin = false;
    filter.setBounds (0, 0, 220, 120);
    filter.attach (processor.state);
    // With no kernel there is no cutoff display value to point at, so no modulated curve can
    // appear.
    EXPECT_EQ (filter.view.xDisplayPtr, nullptr);

    for (const bool inactive : { false, true })
    {
        EditorHelpers::writeHostParameter (processor.state, *processor.getHostParameter (Id::cutoff), 2000.0f);
        EditorHelpers::writeHostParameter (processor.state, *processor.getHostParameter (Id::resonance), 0.0f);
        filter.setInactive (inactive);
        filter.refreshFromParameter();
        const auto image = uitest::render (filter);
        uitest::writePngOnEditorBackground (filter, inactive ? "filter-plain-inactive" : "filter-plain");

        // Low frequencies pass at 0 dB: the curve is stroked in white at mid-height, and the area
        // below fades from the colour at mid-height to alpha 0x66 at the bottom (0x66 to 0x1a while
        // inactive).
        EXPECT_TRUE (uitest::pixelIs (image, 20, 60, juce::Colours::white));
        const float top = inactive ? 0x66 : 0xff;
        const float bottom = inactive ? 0x1a : 0x66;
        for (const int row : { 70, 90, 110 })
        {
            // Proportion is measured at the pixel centre from mid-height down. For row 70 it is
            // (70.5 − 60) / 60 = 0.175, so the active alpha is 255 − 0.175 × 153 ≈ 228.
            const float proportion = (static_cast<float> (row) + 0.5f - 60.0f) / 60.0f;
            const auto pixel = image.getPixelAt (20, row);
            EXPECT_NEAR (pixel.getAlpha(), top - proportion * (top - bottom), 2.0f) << row;
            // The fill keeps the accent colour's blue while its alpha fades.
            EXPECT_NEAR (pixel.getBlue(), accent.getBlue(), 3) << row;
        }

        EXPECT_TRUE (uitest::pixelIs (image, 20, 40, juce::Colour())) << "above the curve";
        // The outline runs around the pad's edges; these two pixels sit on its left and right
        // sides.
        EXPECT_TRUE (uitest::pixelIs (image, 0, 30, juce::Colours::white)) << "the outline";
        EXPECT_TRUE (uitest::pixelIs (image, 219, 10, juce::Colours::white)) << "the outline";
    }
}

TEST_F (FilterContainerTest, UnchangedParametersAndDisplayValuesRepaintNothing)
{
    // The counter is installed on the container, so repaints of the whole container are counted.
    auto& repaints = uitest::RepaintCounter::install (*filter);
    for (int tick = 0; tick < 5; ++tick)
        filter->refreshFromParameter();
    // Five refreshes with nothing changed must repaint nothing.
    EXPECT_EQ (repaints.count, 0);

    display (OrlanParameterIds::filterCutoff).store (90.0f);
    // A newly published display value repaints exactly once. The identical value at the next
    // refresh does not repaint.
    filter->refreshFromParameter();
    EXPECT_EQ (repaints.count, 1);
    filter->refreshFromParameter();
    EXPECT_EQ (repaints.count, 1);

    // A new resonance redraws the curve and the readout's text.
    hostSet ("FilterResonance", 3.0f);
    // More than one repaint is allowed here, since both the curve and the readout's text change.
    filter->refreshFromParameter();
    EXPECT_GT (repaints.count, 1);
    const int afterChange = repaints.count;
    filter->refreshFromParameter();
    EXPECT_EQ (repaints.count, afterChange);
}
