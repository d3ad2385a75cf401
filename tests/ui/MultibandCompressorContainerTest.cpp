/*
 * Checks a multiband compressor container that splits a flat list of linked engine parameters into
 * LOW, MID and HIGH bands. Each band holds a band container whose view draws a pair of thresholds
 * and lets the user edit them. MultibandFixture supplies the processor, a display parameter and
 * parameter lists in the shapes the container accepts. BandFixture attaches a twelve-parameter
 * container and sets both thresholds, so hit testing, drags, hover, painting and guide lines can
 * be checked against known pixel positions. Host changes reach a band only through its bindings,
 * and refreshFromParameter drains them, so several tests count repaints around those refreshes.
 */
#include "ui/widgets/MultibandCompressorContainer.h"
#include "support/RepaintCounter.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"
#include "ui/framework/ContainerBuilder.h"

#include "engine/Parameter.h"
#include "engine/ParameterUI.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <thread>

namespace
{
using uitest::TestParameterList;
using Target = MultibandCompressorBandView::Target;

struct MultibandFixture : testing::Test
{
    // Display source for the container: the processor's peak parameter seen through ParameterUI,
    // which every container here is built with.
    ParameterUI* display() { return dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak)); }
    Parameter* engine (TestParameterList::Id id) { return processor.getEngineParameter (id); }

    /** `count` linked parameters: lower and upper thresholds, or with twelve, thresholds then
        guides (the integer parameter 0 … 5) for every band.
    */
    std::vector<Parameter*> linked (size_t count)
    {
        std::vector<Parameter*> result;

        for (size_t i = 0; i < count; ++i)
        {
            // With exactly twelve, the pattern repeats every four (lower, upper, guide, guide),
            // otherwise every two (lower, upper). linked (6) gives lowThreshold, threshold three
            // times; linked (12) gives lowThreshold, threshold, shape, shape three times, so every
            // band binds the same parameters.
            const auto slot = count == 12 ? i % 4 : i % 2;
            result.push_back (engine (slot == 0   ? TestParameterList::lowThreshold
                                      : slot == 1 ? TestParameterList::threshold
                                                  : TestParameterList::shape));
        }

        return result;
    }

    // Held for the fixture's lifetime so the scaled margins and title heights that the layout
    // checks read stay fixed.
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
};

TEST_F (MultibandFixture, SplitsTheLinkedParametersIntoThreeBands)
{
    // Collects up to thirteen different engine parameters, skipping ids that have none, so each
    // slot a band picks can be identified by pointer.
    std::vector<Parameter*> distinct;
    for (int i = 0; i < TestParameterList::count && distinct.size() < 13; ++i)
        if (auto* p = engine (static_cast<TestParameterList::Id> (i)))
            distinct.push_back (p);

    struct Case
    {
        size_t count;
        bool four;
    };

    // Only a count of exactly twelve switches to four parameters per band. Counts of 7, 11 and 13
    // fall back to two per band and leave the extras unused.
    for (auto c : { Case { 6, false }, Case { 7, false }, Case { 11, false }, Case { 12, true }, Case { 13, false } })
    {
        SCOPED_TRACE (c.count);
        const std::vector<Parameter*> list (distinct.begin(), distinct.begin() + static_cast<long> (c.count));
        MultibandCompressorContainer multiband (display(), list, "Multiband");
        ASSERT_EQ (multiband.bands.size(), 3u);
        EXPECT_EQ (multiband.fourParameters, c.four);
        EXPECT_TRUE (multiband.needsPolling);
        // Stride of each band's slice. With four, band 2 takes list[8] and list[9] as thresholds
        // and list[10] and list[11] as guides; with two, band 2 takes list[4] and list[5].
        const size_t n = c.four ? 4 : 2;

        for (size_t band = 0; band < 3; ++band)
        {
            const auto& b = *multiband.bands[band];
            const char* const names[] { "LOW", "MID", "HIGH" };
            EXPECT_EQ (b.title, names[band]);
            EXPECT_EQ (b.fourParameters, c.four);
            EXPECT_EQ (b.lowerThreshold, static_cast<ParameterBase*> (list[band * n]));
            EXPECT_EQ (b.upperThreshold, static_cast<ParameterBase*> (list[band * n + 1]));
            EXPECT_EQ (b.parameter, b.lowerThreshold);
            EXPECT_EQ (b.lowerGuide, c.four ? static_cast<ParameterBase*> (list[band * n + 2]) : nullptr);
            EXPECT_EQ (b.upperGuide, c.four ? static_cast<ParameterBase*> (list[band * n + 3]) : nullptr);
        }
    }

    // Fewer than six parameters cannot fill three bands, so the constructor throws.
    EXPECT_THROW (MultibandCompressorContainer (display(), linked (5), "Multiband"), std::out_of_range);
}

TEST_F (MultibandFixture, BandsShareTheWidthAndCoverTheTitle)
{
    MultibandCompressorContainer multiband (display(), linked (6), "Multiband");
    // A width of 301 gives each band a third rounded down, 100, so the last pixel stays uncovered.
    // The bands span the full height, which is why the container's own title label is hidden.
    multiband.setBounds (0, 0, 301, 200);
    EXPECT_FALSE (multiband.titleLabel->isVisible());
    EXPECT_EQ (multiband.bands[0]->getBounds(), juce::Rectangle<int> (0, 0, 100, 200));
    EXPECT_EQ (multiband.bands[1]->getBounds(), juce::Rectangle<int> (100, 0, 100, 200));
    EXPECT_EQ (multiband.bands[2]->getBounds(), juce::Rectangle<int> (200, 0, 100, 200));

    const auto& band = *multiband.bands[1];
    const auto m = getScaledMargin();
    const auto th = band.getTitleHeight();
    // The view sits inside the band's margins below its title. It is inset by m at the sides,
    // starts 2m below the title and loses th + 4m of height in all.
    EXPECT_EQ (band.view->getBounds(),
               juce::Rectangle<int> ((int) m, (int) (2 * m + th), (int) (100 - 2 * m), (int) (200 - th - 4 * m)));
}

struct BandFixture : MultibandFixture
{
    BandFixture()
    {
        multiband.attach (processor.state);
        multiband.setBounds (0, 0, 300, 300);
        // Fixed view size from which every pixel position in the band tests is computed.
        view().setBounds (0, 0, 60, 200);
        processor.setPlainValue (TestParameterList::threshold, -20.0f);
        processor.setPlainValue (TestParameterList::lowThreshold, -40.0f);
    }

    MultibandCompressorBandContainer& band() { return *multiband.bands[0]; }
    MultibandCompressorBandView& view() { return *band().view; }

    // Declared after the base's processor and metrics, which are constructed first, so display()
    // and linked() can run in this initialiser. Twelve parameters give every band its guides.
    MultibandCompressorContainer multiband { display(), linked (12), "Multiband" };
};

TEST_F (BandFixture, AttachBindsEveryBandToItsParameters)
{
    // With linked (12) every band repeats the same three parameters, so all three bind to the same
    // host IDs.
    for (auto& b : multiband.bands)
    {
        ASSERT_NE (b->view->thresholds.upper, nullptr);
        ASSERT_NE (b->view->thresholds.lower, nullptr);
        ASSERT_NE (b->view->upperGuide, nullptr);
        EXPECT_EQ (b->view->thresholds.upper->parameterID(),
                   processor.getHostParameter (TestParameterList::threshold)->paramID);
        EXPECT_EQ (b->view->thresholds.lower->parameterID(),
                   processor.getHostParameter (TestParameterList::lowThreshold)->paramID);
        EXPECT_EQ (b->view->upperGuide->parameterID(), processor.getHostParameter (TestParameterList::shape)->paramID);
        EXPECT_EQ (b->levelSource, nullptr); // no engine display values here
    }

    // The accent colour and inactive state set on the container reach every band and its view, and
    // they mark the container and each band dirty.
    multiband.setAccentColour (juce::Colour (0xffff6759));
    multiband.setInactive (true);
    EXPECT_TRUE (multiband.dirty);

    for (auto& b : multiband.bands)
    {
        EXPECT_EQ (b->view->accentColour, juce::Colour (0xffff6759));
        EXPECT_TRUE (b->view->inactive);
        EXPECT_TRUE (b->dirty);
        EXPECT_EQ (b->titleLabel->findColour (juce::Label::textColourId), juce::Colour (0x66ffffff));
    }

    // The fills keep the colours they were made with.
    EXPECT_EQ (view().upperFillColour, juce::Colour (0xff00b8f8).darker (0.4f));
    EXPECT_EQ (view().lowerFillColour, juce::Colour (0xff00b8f8).brighter (0.4f));
}

TEST_F (BandFixture, PressPicksTheNearestThreshold)
{
    // yOf maps decibels linearly over the 200 pixel height, with 0 dB at y 0 and −60 dB at y 200,
    // about 3.33 pixels per dB. It clamps outside that range: −20 gives 66.7, −90 clamps to 200
    // and +6 clamps to 0.
    EXPECT_NEAR (view().yOf (-20.0f), 66.667f, 1.0e-3f);
    EXPECT_NEAR (view().yOf (-40.0f), 133.333f, 1.0e-3f);
    EXPECT_EQ (view().yOf (-90.0f), 200.0f);
    EXPECT_EQ (view().yOf (6.0f), 0.0f);

    struct Case
    {
        float y;
        Target target;
    };

    // With the thresholds at y 66.7 and 133.3, a press on or just below the upper line picks it,
    // and a press well between the lines picks both. A press near or below the lower line picks
    // it, including y 260 beyond the view.
    for (auto c : { Case { 0.0f, Target::upper }, Case { 70.0f, Target::upper }, Case { 80.0f, Target::both },
                    Case { 100.0f, Target::both }, Case { 120.0f, Target::both }, Case { 130.0f, Target::lower },
                    Case { 190.0f, Target::lower }, Case { 260.0f, Target::lower } })
        EXPECT_EQ (view().targetAt (c.y), c.target) << c.y;
}

TEST_F (BandFixture, DragsMoveTheGrabbedThresholdsAndKeepTheirOrder)
{
    // Baseline so each whole drag can be checked to add exactly one undo step, even when it moves
    // two parameters.
    const auto steps = processor.getUndoStepCount();

    // Both, from the middle: 20 pixels down is 6 dB.
    uitest::leftDrag (view(), { 30.0f, 100.0f }, { { 30.0f, 120.0f } });
    // 20 pixels at 3.33 per dB is 6 dB, so −20 − 6 = −26 and −40 − 6 = −46.
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::threshold), -26.0f, 1.0e-3f);
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::lowThreshold), -46.0f, 1.0e-3f);
    EXPECT_EQ (processor.getUndoStepCount(), steps + 1);
    // Releasing the mouse clears the grabbed set.
    EXPECT_TRUE (view().thresholds.grabbed.empty());

    // The upper alone, dragged below the lower, carries it down.
    processor.setPlainValue (TestParameterList::threshold, -20.0f);
    processor.setPlainValue (TestParameterList::lowThreshold, -40.0f);
    // A 100 pixel drag is 30 dB, taking the upper from −20 to −50. The lower at −40 would then sit
    // above it, so it is pushed to −50 as well.
    uitest::leftDrag (view(), { 30.0f, 66.0f }, { { 30.0f, 166.0f } });
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::threshold), -50.0f, 1.0e-2f);
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::lowThreshold), -50.0f, 1.0e-2f);
    EXPECT_EQ (processor.getUndoStepCount(), steps + 2);

    // The lower alone, dragged above the upper, carries it up.
    processor.setPlainValue (TestParameterList::threshold, -20.0f);
    processor.setPlainValue (TestParameterList::lowThreshold, -40.0f);
    // Pressed near the lower line, 90 pixels up is 27 dB, taking the lower from −40 to −13. That
    // passes the upper at −20, which follows it to −13.
    uitest::leftDrag (view(), { 30.0f, 190.0f }, { { 30.0f, 100.0f } });
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::lowThreshold), -13.0f, 1.0e-2f);
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::threshold), -13.0f, 1.0e-2f);

    // The right button never edits.
    const auto right = juce::ModifierKeys::rightButtonModifier;
    // A right-button press and a 90 pixel drag leave the threshold where the last drag put it.
    view().mouseDown (uitest::makeMouseEvent (view(), { 30, 100 }, { 30, 100 }, right));
    view().mouseDrag (uitest::makeMouseEvent (view(), { 30, 190 }, { 30, 100 }, right));
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::threshold), -13.0f, 1.0e-2f);
}

TEST_F (BandFixture, HoverHighlightsTheTargetAndRepaintsOnlyOnChange)
{
    // Counts repaints of the band view only, so the counts below show which hover changes trigger
    // one.
    auto& repaints = uitest::RepaintCounter::install (view());
    const auto move = [this] (float y) {
        view().mouseMove (uitest::makeMouseEvent (view(), { 30.0f, y }, { 30.0f, y }, juce::ModifierKeys::noModifiers));
    };

    // y 10 is near the upper line only, so one flag turns on and one repaint follows.
    move (10.0f);
    EXPECT_TRUE (view().hoverUpper);
    EXPECT_FALSE (view().hoverLower);
    EXPECT_EQ (repaints.count, 1);

    // In the middle both flags are set, but only hoverLower changes, so there is one more repaint.
    move (100.0f);
    EXPECT_TRUE (view().hoverUpper);
    EXPECT_TRUE (view().hoverLower);
    EXPECT_EQ (repaints.count, 2);

    // Still in the middle, no flag changes, so nothing repaints.
    move (110.0f);
    EXPECT_EQ (repaints.count, 2);

    view().mouseExit (uitest::makeMouseEvent (view(), { 30, 300 }, { 30, 300 }, juce::ModifierKeys::noModifiers));
    EXPECT_FALSE (view().hoverUpper || view().hoverLower);
    EXPECT_EQ (repaints.count, 4); // one per cleared flag
}

TEST_F (BandFixture, DrawsLevelBarAndMarkerOnlyWhileActive)
{
    // Level values use the same dB mapping: −30 puts the top of the bar at y 100, and 0 puts the
    // marker at y 0.
    view().level1 = -30.0f; // the bar from the middle down
    view().level0 = 0.0f;   // the marker at the top
    const auto image = uitest::render (view());
    const juce::Colour green (0xff54bd61);
    EXPECT_TRUE (uitest::pixelIs (image, 30, 150, green));
    // y 101 lies just inside the bar's top at 100, and y 98 lies just above it.
    EXPECT_TRUE (uitest::pixelIs (image, 30, 101, green));
    EXPECT_EQ (image.getPixelAt (30, 98).getAlpha(), 0); // between the thresholds, above the bar
    EXPECT_TRUE (uitest::pixelIs (image, 30, 2, juce::Colour (0xffffa600)));
    // Beside the bar: the shaded regions beyond the thresholds.
    EXPECT_TRUE (uitest::pixelNear (image, 5, 170, view().lowerFillColour.withAlpha (0.4f)));
    EXPECT_TRUE (uitest::pixelNear (image, 5, 30, view().upperFillColour.withAlpha (0.4f)));

    // A muted level draws the bar in a different colour. Setting dim afterwards lowers the fills
    // to 10 % alpha.
    band().levelMuted = true;
    EXPECT_TRUE (uitest::pixelIs (uitest::render (view()), 30, 150, juce::Colour (0xffeee2df).darker (0.4f)));

    band().dim = true;
    EXPECT_TRUE (uitest::pixelNear (uitest::render (view()), 5, 170, view().lowerFillColour.withAlpha (0.1f)));

    // Inactive drops the bar. With dim still set, its place shows the fill at 10 % alpha, and the
    // area above stays transparent.
    multiband.setInactive (true);
    const auto inactive = uitest::render (view());
    EXPECT_TRUE (uitest::pixelNear (inactive, 30, 170, view().lowerFillColour.withAlpha (0.1f)));
    EXPECT_EQ (inactive.getPixelAt (30, 98).getAlpha(), 0);
}

TEST_F (BandFixture, GuideLinesDivideTheRegionsBeyondTheThresholds)
{
    processor.setPlainValue (TestParameterList::threshold, -30.0f); // yU = 100
    processor.setPlainValue (TestParameterList::shape, 4.0f);
    // A guide value of 4 splits the 100 pixels above y 100 into parts 25 pixels apart. Each line's
    // alpha is 0.8 divided by its index counting from 1: 0.8, 0.4, 0.2667, 0.2. Eight lines come
    // back, and the last four lie above the view.
    const auto upper = view().getGuideLines (true);
    ASSERT_EQ (upper.size(), 8u);
    const float ys[] { 75.0f, 50.0f, 25.0f, 0.0f };
    const float alphas[] { 0.8f, 0.4f, 0.26667f, 0.2f };

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (upper[i].y, ys[i], 1.0e-3f);
        EXPECT_NEAR (upper[i].alpha, alphas[i], 1.0e-4f);
    }

    EXPECT_LT (upper[4].y, 0.0f); // the other four fall above the view

    // Below the lower threshold (−40 dB, y 133.3) the region of 66.7 pixels in four parts.
    const auto lower = view().getGuideLines (false);
    ASSERT_EQ (lower.size(), 8u);
    // The 66.7 pixels from y 133.3 to the bottom, in four parts, put the first lower line at 150.
    EXPECT_NEAR (lower[0].y, 133.333f + 16.667f, 1.0e-3f);

    // A guide value of 0 has no parts.
    processor.setPlainValue (TestParameterList::shape, 0.0f);
    EXPECT_TRUE (view().getGuideLines (true).empty());
    // Rendering with guides shown but none to draw must still complete.
    band().showGuides = true;
    uitest::render (view());
}

TEST_F (BandFixture, ChangesFromAnyThreadRepaintAtTheNextRefresh)
{
    // Takes any change left from the fixture's setup, so the count starts from a quiet state.
    band().refreshFromParameter();
    auto& repaints = uitest::RepaintCounter::install (view());

    // takeChange removes what it returns, so this check itself drains the bindings; it is only
    // used after a refresh.
    const auto changePending = [this]
    {
        auto& bindings = band().bindings;
        return std::any_of (bindings.begin(), bindings.end(), [] (auto& b) { return b.takeChange().has_value(); });
    };

    // The change waits in the bindings: nothing repaints until the refresh takes it.
    std::thread host ([this] { processor.setPlainValue (TestParameterList::threshold, -12.0f); });
    // The host write runs on another thread and is joined before checking, so the change is stored
    // before any refresh.
    host.join();
    EXPECT_EQ (repaints.count, 0);

    // The refresh takes the pending change and repaints once; the second refresh finds nothing.
    multiband.refreshFromParameter();
    EXPECT_FALSE (changePending());
    EXPECT_EQ (repaints.count, 1);
    multiband.refreshFromParameter();
    EXPECT_EQ (repaints.count, 1);

    // Level values repaint at once when they change; values that are not finite are not taken.
    std::array<std::atomic<float>, 2> levels { -20.0f, -30.0f };
    // Through levelSource, the band reads level0 from the first atomic and level1 from the second.
    band().levelSource = levels.data();
    multiband.refreshFromParameter();
    EXPECT_EQ (view().level0, -20.0f);
    EXPECT_EQ (view().level1, -30.0f);
    EXPECT_EQ (repaints.count, 2);
    // A NaN in the second slot is skipped: level1 keeps −30 and nothing repaints.
    levels[1] = std::numeric_limits<float>::quiet_NaN();
    multiband.refreshFromParameter();
    EXPECT_EQ (view().level1, -30.0f);
    EXPECT_EQ (repaints.count, 2);
}

TEST_F (BandFixture, RightClickOnABandEditsItsThresholdsLowerFirst)
{
    uitest::RecordingDelegate delegate;
    multiband.delegate = &delegate;
    // The delegate set above reaches the bands only when attach runs again.
    multiband.attach (processor.state); // hands the delegate to the bands
    // One right press gives one delegate call with two entries, the lower threshold first, each
    // with its display name and engine parameter.
    uitest::rightPress (band(), { 20.0f, 100.0f });
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 2u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "LOW THRESHOLD");
    EXPECT_EQ (delegate.calls[0][1].displayName, "THRESHOLD");
    EXPECT_EQ (delegate.calls[0][1].parameter, engine (TestParameterList::threshold));
}

TEST_F (MultibandFixture, TypeThirtyBuildsAttachesRefreshesAndPaints)
{
    ContainerBuilder builder;
    std::vector<ParameterBase*> parameters;
    for (auto* p : linked (6))
        parameters.push_back (p);

    // Type 30 with six parameters builds a MultibandCompressorContainer. The helper then attaches,
    // refreshes and renders it at 300 by 200.
    std::unique_ptr<UIContainer> container (
        builder.build (processor.get (TestParameterList::peak), "Multiband", 30, parameters, {}, {}));
    ASSERT_NE (dynamic_cast<MultibandCompressorContainer*> (container.get()), nullptr);
    EXPECT_EQ (uitest::attachRefreshAndRender (*container, processor.state, 300, 200).getWidth(), 300);
    container.reset();
    // A host write after the container is destroyed must not reach it.
    processor.setPlainValue (TestParameterList::threshold, -5.0f); // no listener is left behind

    // Five parameters are too few, and the builder throws just as the constructor does.
    parameters.pop_back();
    EXPECT_THROW (builder.build (processor.get (TestParameterList::peak), "Multiband", 30, parameters, {}, {}),
                  std::out_of_range);
}
} // namespace
