/*
 * Tests PhaserViewContainer, a view bound to a test processor's mix and cutoff parameters and
 * sized 500 × 200 by the fixture. The horizontal note axis maps frequency to x, and a left drag
 * moves the cutoff along that axis. The right button does nothing. Notch bars are built from
 * arrays of notch notes and levels. A render checks the grid lines and the lens outline.
 */
#include "ui/widgets/PhaserViewContainer.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"

#include "dsp/BlockHelpers.h"
#include "engine/Parameter.h"

#include <cmath>

namespace
{
using uitest::TestParameterList;

/** The summed alpha of the pixels x − 2 ... x + 2 of row y: a vertical line's whole coverage,
    wherever it falls between pixel centres.
*/
int alphaAcross (const juce::Image& image, int x, int y)
{
    int sum = 0;

    for (int i = x - 2; i <= x + 2; ++i)
        sum += image.getPixelAt (i, y).getAlpha();

    return sum;
}

struct PhaserFixture : testing::Test
{
    PhaserFixture()
    {
        phaser.attach (processor.state);
        phaser.setBounds (0, 0, 500, 200);
    }

    // Members are built in declaration order, so the metrics are in force before the processor and
    // view exist. The view then takes its two parameters from the processor that is already built.
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    PhaserViewContainer phaser { processor.getEngineParameter (TestParameterList::mix),
                                 processor.getEngineParameter (TestParameterList::cutoff), "Phaser" };
};

TEST_F (PhaserFixture, GridLinesSitOnTheNoteAxis)
{
    for (auto hz : { 100.0f, 1000.0f, 10000.0f, 20.0f, 20000.0f })
    {
        SCOPED_TRACE (hz);
        // The axis spans notes 13 to 138, 125 semitones, with 440 Hz at note 69, so 12·log2(hz /
        // 440) + 56 is the note minus 13. For 1000 Hz: 12 × 1.184 ≈ 14.21, + 56 = 70.21, / 125 ≈
        // 0.562.
        const auto expected = (12.0f * std::log2 (hz / 440.0f) + 56.0f) / 125.0f;
        EXPECT_NEAR (phaser.frequencyToX (hz, 1.0f), expected, 1.0e-6f);
    }

    EXPECT_NEAR (phaser.frequencyToX (100.0f, 1.0f), 0.243f, 5.0e-4f);
    EXPECT_NEAR (phaser.frequencyToX (1000.0f, 1.0f), 0.562f, 5.0e-4f);
    EXPECT_NEAR (phaser.frequencyToX (10000.0f, 1.0f), 0.881f, 5.0e-4f);
    // 5 Hz lies below note 13 and 40 kHz above note 138, so both clamp to the ends of the axis.
    EXPECT_EQ (phaser.frequencyToX (5.0f, 1.0f), 0.0f);
    EXPECT_EQ (phaser.frequencyToX (40000.0f, 1.0f), 1.0f);
}

TEST_F (PhaserFixture, HorizontalDragMovesTheFrequency127SemitonesPerWidth)
{
    struct Case
    {
        float startHz;
        float dx, dy;
        float semitones;
    };

    // The drag rate is 127 semitones over the 500-pixel width: 250 pixels move 63.5 semitones and
    // −100 pixels move −25.4. From 100 Hz, 500 pixels would pass the top of the range, so the
    // expectation is clamped to 20 … 20000 Hz.
    const Case cases[] = {
        { 100.0f, 250.0f, 0.0f, 63.5f },
        { 100.0f, 250.0f, -80.0f, 63.5f }, // vertical movement is ignored
        { 1000.0f, -100.0f, 0.0f, -25.4f },
        { 100.0f, 500.0f, 0.0f, 127.0f }, // limited by the parameter's range
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dx);
        // Each case resets the cutoff, so the result does not depend on the previous drag.
        processor.setPlainValue (TestParameterList::cutoff, c.startHz);
        const auto expected =
            juce::jlimit (20.0f, 20000.0f, noteToFrequency (frequencyToNote (c.startHz) + c.semitones));
        uitest::leftDrag (phaser, { 100.0f, 100.0f }, { { 100.0f + c.dx, 100.0f + c.dy } });
        // The tolerance is relative: 0.01 % of the expected frequency.
        EXPECT_NEAR (processor.getPlainValue (TestParameterList::cutoff), expected, expected * 1.0e-4f);
    }
}

TEST_F (PhaserFixture, RightButtonNeitherDragsNorOpensTheControlEditor)
{
    uitest::RecordingDelegate delegate;
    phaser.delegate = &delegate;
    processor.setPlainValue (TestParameterList::cutoff, 1000.0f);
    // A right press followed by a right drag records no delegate call and leaves the cutoff at
    // 1000 Hz.
    uitest::rightPress (phaser, { 100.0f, 100.0f });
    phaser.mouseDrag (uitest::makeMouseEvent (phaser, { 400.0f, 100.0f }, { 100.0f, 100.0f },
                                              juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (delegate.calls.empty());
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::cutoff), 1000.0f, 0.1f);
}

TEST_F (PhaserFixture, NotchBarsSpreadAroundTheirNoteByLevel)
{
    EXPECT_TRUE (phaser.buildNotchBars (500.0f, 200.0f).isEmpty()); // no notch inputs

    const float notes[] { 60.0f, 90.0f };
    const float levels[] { 0.0f, 24.0f };
    phaser.notchNotes = notes;
    phaser.notchLevels = levels;

    // Each bar reaches 4 × 0.5 × 0.0022 of the width either side of its note, which is 2.2 pixels
    // at 500.
    const auto halfWidth = 4.0f * 0.5f * 500.0f * 0.0022f;
    // Notes 13 ... 138 across the 500 pixels.
    const auto noteToX = [] (float note) { return 500.0f * (note - 13.0f) / 125.0f; };
    // Before stageCount is set, one bar sits on each note. Their union runs from note 60's left
    // edge to note 90's right edge and covers the full height.
    const auto single = phaser.buildNotchBars (500.0f, 200.0f).getBounds();
    EXPECT_NEAR (single.getX(), noteToX (60.0f) - halfWidth, 1.0e-3f);
    EXPECT_NEAR (single.getRight(), noteToX (90.0f) + halfWidth, 1.0e-3f);
    EXPECT_EQ (single.getY(), 0.0f);
    EXPECT_EQ (single.getBottom(), 200.0f);

    // With three stages the outer bars sit 1.3 × atanh (2/3) / depth from the note: further apart
    // the lower the level.
    phaser.stageCount = 3;
    const float sameNotes[] { 60.0f, 60.0f };
    phaser.notchNotes = sameNotes;
    const auto spread = [] (float level)
    { return 1.3f * std::atanh (2.0f / 3.0f) / std::pow (10.0f, (level - 24.0f) * 0.04f); };
    // At level 0 the spread is 1.3 × 0.805 × 10^0.96 ≈ 1.3 × 0.805 × 9.12 ≈ 9.5 semitones; at
    // level 24 it is about 1.05.
    const auto bars = phaser.buildNotchBars (500.0f, 200.0f).getBounds();
    EXPECT_NEAR (bars.getX(), noteToX (60.0f - spread (0.0f)) - halfWidth, 1.0e-2f);
    EXPECT_NEAR (bars.getRight(), noteToX (60.0f + spread (0.0f)) + halfWidth, 1.0e-2f);
    EXPECT_GT (spread (0.0f), spread (24.0f));
}

TEST_F (PhaserFixture, PaintsTheGridInsideTheLens)
{
    const auto image = uitest::render (phaser);
    uitest::writePngIfAsked (image, "PhaserViewContainer");

    // The grid x positions are truncated to whole pixels, so alphaAcross sums the neighbours that
    // a line falling between pixels spills into.
    const auto x1k = static_cast<int> (phaser.frequencyToX (1000.0f, 500.0f));
    const auto x500 = static_cast<int> (phaser.frequencyToX (500.0f, 500.0f));
    const auto xGap = static_cast<int> (phaser.frequencyToX (700.0f, 500.0f)); // 700 Hz has no line
    const auto thickness = getScaledLineThickness();
    // A line's summed alpha is its alpha times its thickness: 0x66 per pixel of thickness for the
    // 1000 Hz line and 0x1a for the 500 Hz line.
    EXPECT_NEAR (alphaAcross (image, x1k, 60), 0x66 * thickness, 4.0f);
    EXPECT_NEAR (alphaAcross (image, x500, 60), 0x1a * thickness, 4.0f);
    // With alpha ignored, the 1000 Hz line is drawn in 0xffffffff.
    EXPECT_EQ (image.getPixelAt (x1k, 60).withAlpha (1.0f), juce::Colour (0xffffffff));
    EXPECT_TRUE (uitest::pixelIs (image, xGap, 60, juce::Colour (0x00000000)));
    EXPECT_TRUE (uitest::pixelIs (image, 250, 10, juce::Colour (0x00000000))); // outside the pinched top
    EXPECT_TRUE (uitest::pixelIs (image, 2, 60, juce::Colour (0xffffffff)));   // the outline's inner half
}
} // namespace
