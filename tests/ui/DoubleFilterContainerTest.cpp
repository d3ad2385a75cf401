/*
 * Tests the two-filter widget against the shared test processor. Filter A is bound to cutoff,
 * resonance, gain and enable, and filter B to the high cutoff, high resonance and high enable,
 * with no gain. The fixture attaches the container, sizes it 440 × 240, sizes its view 440 × 200
 * and refreshes. Paths, handles and readout colours are recomputed only in refreshFromParameter,
 * so tests refresh after each change. The tests cover readouts, response and handle paths, picking
 * the nearer handle, missing parameters, layout and the right-click delegate call.
 */
#include "ui/widgets/DoubleFilterContainer.h"
#include "support/DoubleFilterLevels.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"

#include "dsp/BlockHelpers.h"
#include "engine/Parameter.h"
#include "ui/framework/OnOffContainer.h"

#include <cmath>

namespace
{
using uitest::TestParameterList;
using Filter = DoubleFilterResponse::FilterSettings;

struct DoubleFilterFixture : testing::Test
{
    FilterParameters filterA()
    {
        // Field order is cutoff, resonance, gain, enable.
        return { processor.getEngineParameter (TestParameterList::cutoff),
                 processor.getEngineParameter (TestParameterList::resonance),
                 processor.getEngineParameter (TestParameterList::gain),
                 processor.getEngineParameter (TestParameterList::enable) };
    }

    FilterParameters filterB()
    {
        return { processor.getEngineParameter (TestParameterList::highCutoff),
                 processor.getEngineParameter (TestParameterList::highResonance), nullptr,
                 processor.getEngineParameter (TestParameterList::highEnable) };
    }

    std::unique_ptr<DoubleFilterContainer> makeFilter (FilterParameters a, FilterParameters b)
    {
        auto filter = std::make_unique<DoubleFilterContainer> (a, b, "Filters");
        filter->attach (processor.state);
        filter->setBounds (0, 0, 440, 240);
        // The view gets its own 200-high bounds, so 0 dB sits at y 100 in every check below.
        filter->view->setBounds (0, 0, 440, 200);
        filter->refreshFromParameter();
        return filter;
    }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
};

TEST_F (DoubleFilterFixture, ReadoutsShowFilterAsValuesGreyWhileOffOrInactive)
{
    processor.setPlainValue (TestParameterList::cutoff, 1000.0f);
    processor.setPlainValue (TestParameterList::resonance, 0.0f);
    processor.setPlainValue (TestParameterList::enable, 1.0f);
    processor.setPlainValue (TestParameterList::highEnable, 0.0f);
    auto filter = makeFilter (filterA(), filterB());
    EXPECT_EQ (filter->view->readoutA->getText(), "1000 Hz\n0.0 dB");
    // An enabled, active filter's readout is white; the disabled B readout and, after setInactive
    // and a refresh, the A readout turn grey.
    EXPECT_EQ (filter->view->readoutA->findColour (juce::Label::textColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (filter->view->readoutB->findColour (juce::Label::textColourId), juce::Colour (0xff808080));

    filter->setInactive (true);
    filter->refreshFromParameter();
    EXPECT_EQ (filter->view->readoutA->findColour (juce::Label::textColourId), juce::Colour (0xff808080));
}

TEST_F (DoubleFilterFixture, ResponsePathFollowsTheEnabledFilters)
{
    processor.setPlainValue (TestParameterList::cutoff, 1000.0f);
    processor.setPlainValue (TestParameterList::highCutoff, 100.0f);
    processor.setPlainValue (TestParameterList::enable, 0.0f);
    processor.setPlainValue (TestParameterList::highEnable, 0.0f);
    auto filter = makeFilter (filterA(), filterB());
    auto& view = *filter->view;

    // Neither enabled: flat at 0 dB, no handles.
    EXPECT_EQ (view.responsePath.getBounds().getY(), 100.0f);
    EXPECT_TRUE (view.handlePathA.isEmpty());
    EXPECT_TRUE (view.handlePathB.isEmpty());

    processor.setPlainValue (TestParameterList::enable, 1.0f);
    filter->refreshFromParameter();
    EXPECT_FALSE (view.handlePathA.isEmpty());
    EXPECT_TRUE (view.handlePathB.isEmpty());
    // Handle positions are whole pixels, so the expected x is truncated too.
    const auto x1k = static_cast<float> (static_cast<int> (DoubleFilterResponse::frequencyToX (1000.0f, 440.0f)));
    EXPECT_NEAR (view.handlePathA.getBounds().getCentreX(), x1k, 1.0f);
    // Resonance 0 puts the handle at 0 dB.
    EXPECT_NEAR (view.handlePathA.getBounds().getCentreY(), 100.0f, 1.0e-3f);

    // Both: the low frequencies fall under B's high-pass too.
    processor.setPlainValue (TestParameterList::highEnable, 1.0f);
    filter->refreshFromParameter();
    EXPECT_FALSE (view.handlePathB.isEmpty());
    const juce::Point<float> lowEnd (10.0f, 0.0f);
    const auto levelAt = [&] (float x)
    {
        // Type 0 is A's low-pass at 1 kHz and type 1 is B's at 100 Hz; their combined level at x
        // 10 must be below −20 dB.
        return uitest::combinedLevel (Filter { 1000.0f, 0.0f, 0.0f, 0, true }, Filter { 100.0f, 0.0f, 0.0f, 1, true },
                                      DoubleFilterResponse::xToFrequency (x, 440.0f));
    };
    EXPECT_LT (levelAt (lowEnd.x), -20.0);
}

TEST_F (DoubleFilterFixture, ClickTakesTheNearerHandleAndATieTakesB)
{
    processor.setPlainValue (TestParameterList::enable, 1.0f);
    processor.setPlainValue (TestParameterList::highEnable, 1.0f);
    processor.setPlainValue (TestParameterList::cutoff, 1000.0f);
    processor.setPlainValue (TestParameterList::highCutoff, 100.0f);
    auto filter = makeFilter (filterA(), filterB());
    auto& view = *filter->view;

    // An exact tie between the two handles.
    view.handleA = { 300, 80 };
    // Both handles are √(100² + 20²) from (200, 100), an exact tie.
    view.handleB = { 100, 120 };
    const juce::Point<float> between { 200.0f, 100.0f };

    view.mouseMove (uitest::makeMouseEvent (view, between, between, {}));
    EXPECT_FALSE (view.nearA);
    view.mouseDown (uitest::makeMouseEvent (view, between, between, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (view.dragging);
    // On a tie nearA stays false, so the drag goes to B.
    EXPECT_FALSE (view.draggingA);
    view.mouseUp (uitest::makeMouseEvent (view, between, between, juce::ModifierKeys::leftButtonModifier));

    // A click right beside A's handle drags A: the cutoff follows the mouse on
    // the note scale.
    filter->refreshFromParameter();
    const auto nearA = view.handleA.toFloat() + juce::Point<float> (2.0f, 0.0f);
    view.mouseDown (uitest::makeMouseEvent (view, nearA, nearA, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (view.draggingA);
    view.mouseUp (uitest::makeMouseEvent (view, nearA, nearA, juce::ModifierKeys::leftButtonModifier));
    // The drag maps x linearly in notes: 3 × 12 × log2(10) semitones is three decades over the
    // 440-px width, counted up from 20 Hz. Within 0.1 %.
    const auto expected =
        noteToFrequency (frequencyToNote (20.0f) + 3.0f * 12.0f * std::log2 (10.0f) * nearA.x / 440.0f);
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::cutoff), expected, expected * 1.0e-3f);

    // Hovering enlarges the handle named by nearA.
    view.mouseEnter (uitest::makeMouseEvent (view, between, between, {}));
    view.mouseMove (uitest::makeMouseEvent (view, between, between, {}));
    filter->refreshFromParameter();
    EXPECT_GT (view.handlePathB.getBounds().getWidth(), view.handlePathA.getBounds().getWidth());
}

TEST_F (DoubleFilterFixture, WithoutEnableParametersNothingIsDragged)
{
    auto a = filterA();
    auto b = filterB();
    // Without enable parameters there are no switches, and a drag changes nothing and adds no undo
    // step.
    a.enable = b.enable = nullptr;
    auto filter = makeFilter (a, b);
    EXPECT_EQ (filter->view->enableSwitchA, nullptr);
    EXPECT_EQ (filter->view->enableSwitchB, nullptr);

    const auto before = processor.getPlainValue (TestParameterList::cutoff);
    uitest::leftDrag (*filter->view, { 50.0f, 50.0f }, { { 300.0f, 20.0f } });
    EXPECT_EQ (processor.getPlainValue (TestParameterList::cutoff), before);
    EXPECT_EQ (filter->view->responsePath.getBounds().getY(), 100.0f);
    EXPECT_EQ (processor.getUndoStepCount(), 0);
}

TEST_F (DoubleFilterFixture, MissingSlotsAndCutoffsAtZeroAreHarmless)
{
    // One enable parameter only, no B resonance, a B cutoff whose range reaches 0
    // Hz.
    auto a = filterA();
    // The depth parameter stands in as B's cutoff so its value can be 0 Hz; B has no other
    // parameters.
    FilterParameters b { processor.getEngineParameter (TestParameterList::depth), nullptr, nullptr, nullptr };
    processor.setPlainValue (TestParameterList::depth, 0.0f);
    auto filter = makeFilter (a, b);
    EXPECT_NE (filter->view->enableSwitchA, nullptr);
    EXPECT_EQ (filter->view->enableSwitchB, nullptr);

    for (int i = 0; i < 3; ++i)
        filter->refreshFromParameter();

    // A 0 Hz cutoff is clamped to 12 Hz, the left edge, so B's handle sits at x 0.
    EXPECT_EQ (filter->view->handleB.x, 0);
    filter->setAccentColour (juce::Colour (0xffffa600));
    filter->setInactive (true);
    const auto image = uitest::render (*filter);
    EXPECT_EQ (image.getWidth(), 440);
}

TEST_F (DoubleFilterFixture, SwitchesAndReadoutsSitInTheTopCorners)
{
    auto filter = makeFilter (filterA(), filterB());
    auto& view = *filter->view;
    const auto fontHeight = getScaledFont().getHeight();
    const auto m2 = getScaledDoubleMargin();
    // Each switch is 2.5 font heights wide.
    const auto lw = 2.5f * fontHeight;
    EXPECT_EQ (view.enableSwitchB->getBounds(),
               juce::Rectangle<int> (static_cast<int> (m2), static_cast<int> (m2), static_cast<int> (lw),
                                     static_cast<int> (fontHeight)));
    // B's switch and readout sit top left, inset by the double margin, and A's top right; each
    // readout sits one switch width inward.
    EXPECT_EQ (view.enableSwitchA->getX(), static_cast<int> (440.0f - lw - m2));
    EXPECT_EQ (view.readoutA->getX(), static_cast<int> (440.0f - 2.0f * lw - m2));
    EXPECT_EQ (view.readoutB->getY(), static_cast<int> (m2 + fontHeight));
    EXPECT_EQ (view.enableSwitchA->buttonLookAndFeel.onText, "LP");
    EXPECT_EQ (view.enableSwitchB->buttonLookAndFeel.onText, "HP");

    // The switches take the accent colour's light and dark shades.
    filter->setAccentColour (juce::Colour (0xff00b8f8));
    // A takes the light shade and B the dark one.
    EXPECT_EQ (view.lightColour, juce::Colour (0xff2ac3f9));
    EXPECT_EQ (view.darkColour, juce::Colour (0xff0099ce));
    EXPECT_EQ (view.enableSwitchA->accentColour, view.lightColour);
    EXPECT_EQ (view.enableSwitchB->accentColour, view.darkColour);
}

TEST_F (DoubleFilterFixture, RightClickOpensBsCutoffThenAs)
{
    uitest::RecordingDelegate delegate;
    auto filter = makeFilter (filterA(), filterB());
    filter->delegate = &delegate;
    uitest::rightPress (*filter, { 100.0f, 100.0f });
    ASSERT_EQ (delegate.calls.size(), 1u);
    // One call carrying both cutoffs, B's first.
    ASSERT_EQ (delegate.calls[0].size(), 2u);
    EXPECT_EQ (delegate.calls[0][0].parameter, processor.getEngineParameter (TestParameterList::highCutoff));
    EXPECT_EQ (delegate.calls[0][1].parameter, processor.getEngineParameter (TestParameterList::cutoff));
}
} // namespace
