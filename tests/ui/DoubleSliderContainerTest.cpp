/*
 * Tests a two-handle frequency slider: a container binds a low and a high cutoff parameter to a
 * view that maps frequencies to log-scale positions, chooses what a press drags, writes
 * frequencies back and paints three coloured zones. A parameter write moves the view's atomic
 * positions at once, but the labels and the dirty flag change only in refreshFromParameter. The
 * mouse tests rely on the 400-pixel view, where x 100 is position 0.25.
 */
#include "ui/widgets/DoubleSliderContainer.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"

#include "dsp/BlockHelpers.h"
#include "engine/Parameter.h"

#include <cstring>

namespace
{
using uitest::TestParameterList;

// memcpy is the defined C++ way to reuse a 32-bit pattern as a float, so exact colour words can
// travel in the float list.
float floatWithBits (juce::uint32 bits)
{
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

struct DoubleSliderFixture : testing::Test
{
    DoubleSliderFixture()
    {
        slider.attach (processor.state);
        slider.setBounds (0, 0, 400, 60);
        view().setBounds (0, 0, 400,
                          40); // whole pixels per 1/400 of the width in the mouse tests
    }

    DoubleSliderView& view() { return *slider.view; }

    /** Puts both handles at positions (fractions of the width) through the
     * parameters. */
    void placeHandles (float low, float high)
    {
        // Each handle is converted through its own bounds, and the closing refresh brings the
        // labels and dirty flag up to date.
        processor.setPlainValue (TestParameterList::cutoff,
                                 DoubleSliderView::frequencyAtPosition (low, *view().lowBounds));
        processor.setPlainValue (TestParameterList::highCutoff,
                                 DoubleSliderView::frequencyAtPosition (high, *view().highBounds));
        slider.refreshFromParameter();
    }

    float value (TestParameterList::Id id) { return processor.getPlainValue (id); }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    DoubleSliderContainer slider { processor.getEngineParameter (TestParameterList::cutoff),
                                   processor.getEngineParameter (TestParameterList::highCutoff),
                                   "Band",
                                   {} };
};

TEST_F (DoubleSliderFixture, PositionsLieOnTheNoteScale)
{
    // The cases fit position = log(hz / 20) / log(1000): 200 Hz gives log 10 / log 1000 = 1/3, and
    // the geometric mean, about 632.5 Hz, gives 0.5.
    const XYAxisInfo axis { 20.0f, 20000.0f, "FilterCutoff" };
    const auto geometricMean = std::sqrt (20.0f * 20000.0f);

    struct Case
    {
        float hz, position;
    };

    for (auto c :
         { Case { 20.0f, 0.0f }, Case { 20000.0f, 1.0f }, Case { geometricMean, 0.5f }, Case { 200.0f, 1.0f / 3.0f } })
    {
        SCOPED_TRACE (c.hz);
        EXPECT_NEAR (DoubleSliderView::positionOfFrequency (c.hz, axis), c.position, 1.0e-3f);
        // The tolerance grows with the frequency: 0.02 Hz at 200 Hz, 2 Hz at 20000 Hz.
        EXPECT_NEAR (DoubleSliderView::frequencyAtPosition (c.position, axis), c.hz, c.hz * 1.0e-4f);
    }

    // A flat axis has no log span, and its expected position is 0.
    EXPECT_EQ (DoubleSliderView::positionOfFrequency (440.0f, XYAxisInfo { 440.0f, 440.0f, "Flat" }), 0.0f);
}

TEST_F (DoubleSliderFixture, AttachPlacesTheHandlesAtTheStoredValues)
{
    processor.setPlainValue (TestParameterList::cutoff, 20.0f);
    processor.setPlainValue (TestParameterList::highCutoff, 20000.0f);
    // 20 Hz lands exactly on 0, while 20000 Hz comes out only near 1.
    EXPECT_EQ (view().lowPosition.load(), 0.0f);
    EXPECT_NEAR (view().highPosition.load(), 1.0f, 1.0e-5f);
    EXPECT_TRUE (view().dirty.load());
    slider.refreshFromParameter();
    EXPECT_FALSE (view().dirty.load());
    EXPECT_EQ (view().lowLabel->getText(), "20 Hz");
    EXPECT_EQ (view().highLabel->getText(), "20000 Hz");
}

TEST_F (DoubleSliderFixture, PressChoosesAHandleOrTheBand)
{
    struct Case
    {
        float x, low, high;
        DoubleSliderView::DragMode mode;
    };

    // The band is picked only between the handles and more than 0.05 from both. Otherwise the
    // nearer handle wins, and a tie goes to the high one: 0.5 is 0.03125 from each close handle.
    const Case cases[] = {
        { 0.5f, 0.2f, 0.8f, DoubleSliderView::dragBand },
        { 0.24f, 0.2f, 0.8f, DoubleSliderView::dragLow },  // inside the band but within 0.05 of the low
                                                           // handle
        { 0.77f, 0.2f, 0.8f, DoubleSliderView::dragHigh }, // within 0.05 of the high handle
        { 0.1f, 0.2f, 0.8f, DoubleSliderView::dragLow },   // outside the band
        { 0.95f, 0.2f, 0.8f, DoubleSliderView::dragHigh },
        { 0.5f, 0.46875f, 0.53125f, DoubleSliderView::dragHigh }, // exactly half-way between close handles
        { 0.5f, 0.8f, 0.2f, DoubleSliderView::dragHigh },         // crossed handles: never the band
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        EXPECT_EQ (DoubleSliderView::chooseDragMode (c.x, c.low, c.high), c.mode);
    }
}

TEST_F (DoubleSliderFixture, DraggingMovesAHandleOrTheWholeBand)
{
    // The press at x 100 lands exactly on the low handle at 0.25.
    placeHandles (0.25f, 0.75f);

    // The low handle follows the mouse.
    uitest::leftDrag (view(), { 100.0f, 20.0f }, { { 160.0f, 20.0f } });
    EXPECT_NEAR (value (TestParameterList::cutoff), DoubleSliderView::frequencyAtPosition (0.4f, *view().lowBounds),
                 0.5f);
    EXPECT_EQ (view().dragMode, DoubleSliderView::dragNone);
    slider.refreshFromParameter();

    // The band keeps its width; at the right edge the high handle stops while the
    // low one moves on.
    uitest::leftDrag (view(), { 240.0f, 20.0f }, { { 360.0f, 20.0f } });
    slider.refreshFromParameter();
    EXPECT_NEAR (view().lowPosition.load(), 0.7f, 1.0e-3f);
    EXPECT_NEAR (view().highPosition.load(), 1.0f, 1.0e-3f);
    EXPECT_NEAR (value (TestParameterList::highCutoff), 20000.0f, 1.0f);
}

TEST_F (DoubleSliderFixture, FrequenciesAreWrittenRoundedHalfAwayFromZero)
{
    // 440.4 drops to 440, 440.5 rounds up, and 19999.6 carries to 20000.
    EXPECT_EQ (DoubleSliderView::frequencyText (440.4f), "440 Hz");
    EXPECT_EQ (DoubleSliderView::frequencyText (440.5f), "441 Hz");
    EXPECT_EQ (DoubleSliderView::frequencyText (19999.6f), "20000 Hz");
}

TEST_F (DoubleSliderFixture, ZoneColoursComeBitForBitFromThreeValues)
{
    const juce::uint32 colours[] { 0xff977be4, 0x80ffcc00, 0xffffffff }; // the last is a NaN pattern
    DoubleSliderContainer coloured (
        processor.getEngineParameter (TestParameterList::cutoff),
        processor.getEngineParameter (TestParameterList::highCutoff), "Band",
        { floatWithBits (colours[0]), floatWithBits (colours[1]), floatWithBits (colours[2]) });
    EXPECT_EQ (coloured.view->zoneColours, (std::vector<juce::uint32> { colours[0], colours[1], colours[2] }));

    const std::vector<juce::uint32> defaults { 0xff54bd61, 0xff00b8f8, 0xffff6759 };

    // No values or two values fall back to the three default zone colours.
    for (const auto& values : { std::vector<float> {}, std::vector<float> { 1.0f, 2.0f } })
    {
        DoubleSliderContainer plain (processor.getEngineParameter (TestParameterList::cutoff),
                                     processor.getEngineParameter (TestParameterList::highCutoff), "Band", values);
        EXPECT_EQ (plain.view->zoneColours, defaults);
    }
}

TEST_F (DoubleSliderFixture, ZonesAndHandlesPaintAtTheirPositions)
{
    placeHandles (0.25f, 0.75f);
    const auto image = uitest::render (view());
    uitest::writePngIfAsked (image, "DoubleSliderView");
    // With the handles at 0.25 and 0.75, x 50, 200 and 350 fall in the low, middle and high zones,
    // in the default colours' order.
    EXPECT_TRUE (uitest::pixelIs (image, 50, 30, juce::Colour (0xff54bd61)));
    EXPECT_TRUE (uitest::pixelIs (image, 200, 30, juce::Colour (0xff00b8f8)));
    EXPECT_TRUE (uitest::pixelIs (image, 350, 30, juce::Colour (0xffff6759)));
    EXPECT_TRUE (uitest::pixelIs (image, 100, 20,
                                  juce::Colour (0xffffffff))); // the low handle
    EXPECT_TRUE (uitest::pixelIs (image, 300, 20,
                                  juce::Colour (0xffffffff))); // the high handle

    slider.setInactive (true);
    const auto inactive = uitest::render (view());
    // Only the middle zone dims, and pixelNear allows for alpha blending.
    EXPECT_TRUE (uitest::pixelNear (inactive, 200, 30, juce::Colour (0x4c00b8f8)));
    EXPECT_TRUE (uitest::pixelIs (inactive, 50, 30, juce::Colour (0xff54bd61)));
}

TEST_F (DoubleSliderFixture, RightClickOpensBothParametersAndMovesNothing)
{
    uitest::RecordingDelegate delegate;
    slider.delegate = &delegate;
    placeHandles (0.25f, 0.75f);
    const auto before = value (TestParameterList::cutoff);
    uitest::rightPress (slider, { 150.0f, 30.0f });
    view().mouseDown (
        uitest::makeMouseEvent (view(), { 150.0f, 20.0f }, { 150.0f, 20.0f }, juce::ModifierKeys::rightButtonModifier));

    // The right press on the container makes one delegate call carrying both parameters. The right
    // press on the view adds no second call and moves no handle.
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 2u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "FILTER CUTOFF");
    EXPECT_EQ (delegate.calls[0][1].parameter, processor.getEngineParameter (TestParameterList::highCutoff));
    EXPECT_EQ (value (TestParameterList::cutoff), before);
}
} // namespace
