/*
 * Tests the product's editor as a host opens it, in a real window: the generic editor when the
 * product's own is not registered, the design size and limits on a wide display, which parameters
 * get containers and how each is adjusted, how automation reaches the filter display, rules and
 * switches, the meters, the layout at three sizes, and menus that fit the screen. The fixture
 * registers the product editor, builds it through the processor's createEditor and shows it, and
 * on teardown destroys the editor before the processor and restores the editor factory. Host
 * changes are made on a thread of their own; one timer tick on the message thread then brings them
 * to the display.
 */
#include "ui/product/OrlanEditor.h"

#include "plugin/OrlanProcessor.h"
#include "plugin/ProcessorTestSupport.h"
#include "support/TemporaryHome.h"
#include "ui/framework/DropdownListContainer.h"
#include "ui/framework/FilterView.h"
#include "ui/framework/OnOffContainer.h"
#include "ui/framework/PeakMeterContainer.h"
#include "ui/framework/RadioContainer.h"
#include "ui/framework/Section.h"
#include "ui/framework/UIMetrics.h"
#include "ui/product/OrlanDesign.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <thread>

namespace
{
/** The product's processor on a temporary home with its editor, as a host makes it, on the desktop. */
class OrlanEditorWindowFixture : public ::testing::Test
{
protected:
    OrlanEditorWindowFixture()
    {
        // UIMetrics state is shared by every editor, so it is reset before this one is built.
        UIMetrics::reset();
        processor = std::make_unique<OrlanProcessor>();
        openEditor();
    }

    ~OrlanEditorWindowFixture() override
    {
        // The editor was made from the processor, so it goes first; the factory is put back last.
        editor.reset();
        processor.reset();
        OrlanProcessor::editorFactory = savedFactory;
    }

    void openEditor()
    {
        // Sets the factory createEditor uses; savedFactory was taken before this ran.
        OrlanEditor::registerAsProductEditor();
        // createEditor hands over a raw pointer; made keeps owning it until the cast has
        // succeeded, so an editor of another type is freed when the assertion returns.
        std::unique_ptr<juce::AudioProcessorEditor> made (processor->createEditor());
        editor.reset (dynamic_cast<OrlanEditor*> (made.get()));
        ASSERT_NE (editor, nullptr);
        // editor now owns it alone.
        made.release();
        ASSERT_TRUE (uitest::showAsWindow (*editor));
    }

    /** Shows a page as a click on its tab does, so that the tab lights too. */
    void showPage (int index)
    {
        ASSERT_NE (editor->pageSelector, nullptr);
        // Synchronous notification switches the page before the check that follows.
        editor->pageSelector->buttons.at (static_cast<size_t> (index))
            ->setToggleState (true, juce::sendNotificationSync);
        ASSERT_EQ (processor->currentPage, index);
    }

    // Looks a container up by its parameter id; at() throws for an id the editor holds no entry
    // for.
    UIContainer& container (int id) { return *editor->containers.at (id); }

    template <typename Type>
    Type& as (int id)
    {
        // A reference must be returned, so a wrong type throws rather than asserting; the test
        // then fails with the message.
        auto* typed = dynamic_cast<Type*> (editor->containers.at (id));
        if (typed == nullptr)
            throw std::runtime_error ("container " + std::to_string (id) + " has another type");
        return *typed;
    }

    /** A host change made on a thread of its own, as automation makes it; then one timer tick. */
    void automateAndTick (const juce::String& id, float plainValue)
    {
        // Joined before the tick, so the change is complete when the timer runs.
        std::thread automation ([&] { setPlainValue (processor->valueTreeState, id, plainValue); });
        automation.join();
        // The tick on the message thread brings the change to the display, which is what "within
        // one tick" means.
        editor->timerCallback();
    }

    /** The listener call itself from another thread, for values the state never reports (NaN). */
    void notifyAndTick (const juce::String& id, float plainValue)
    {
        // The value goes to the editor as given, with none of the range handling the state
        // applies.
        std::thread automation ([&] { editor->parameterChanged (id, plainValue); });
        automation.join();
        editor->timerCallback();
    }

    TemporaryHome home;
    // Member initialisers run before the constructor body, so this holds the factory from before
    // registerAsProductEditor.
    OrlanProcessor::EditorFactory savedFactory = OrlanProcessor::editorFactory;
    std::unique_ptr<OrlanProcessor> processor;
    std::unique_ptr<OrlanEditor> editor;
};

/** The controls whose titles the product hides. */
const std::set<int> untitled { 1, 62, 66, 72, 70, 67 };

/** Those, and the filter pad, whose readout names what it shows. */
const std::set<int> withoutTitle { 1, 62, 63, 66, 72, 70, 67 };

/** The parameter ids of every container that shows on the current page, by section. */
std::map<Section*, std::vector<int>> showingBySection (OrlanEditor& editor)
{
    // Keyed by section; ids in the order the editor's containers are visited.
    std::map<Section*, std::vector<int>> shown;
    for (const auto& [id, c] : editor.containers)
        if (c != nullptr && c->isShowing())
            if (auto* section = dynamic_cast<Section*> (c->getParentComponent()))
                shown[section].push_back (id);
    return shown;
}
} // namespace

TEST (OrlanProcessorEditor, WithoutTheProductEditorRegisteredTheHostGetsJucesGenericEditor)
{
    UIMetrics::reset();
    TemporaryHome home;
    const auto saved = OrlanProcessor::editorFactory;
    // With no factory, createEditor gives JUCE's generic editor, and hasEditor still says there is
    // one.
    OrlanProcessor::editorFactory = nullptr;

    OrlanProcessor processor;
    EXPECT_TRUE (processor.hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_NE (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor.get()), nullptr);
    editor.reset();

    // Restored by hand because this test has no fixture to do it.
    OrlanProcessor::editorFactory = saved;
}

TEST_F (OrlanEditorWindowFixture, OpensAtTheDesignSizeOnAWideDisplayAndKeepsItsLimits)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);

    // CTest runs this test once more on a 1920 × 1080 server with VANTREL_WIDE_DISPLAY set.
    if (display->userArea.getWidth() < 1500)
    {
        // A narrow display is a failure only when the run asked for the wide server; otherwise the
        // test is skipped.
        if (std::getenv ("VANTREL_WIDE_DISPLAY") != nullptr)
            FAIL() << "the display is " << display->userArea.getWidth() << " wide";
        GTEST_SKIP() << "the virtual X server's screen is narrower than 1500";
    }

    EXPECT_TRUE (processor->hasEditor());
    // The design size, 1200 × 540.
    EXPECT_EQ (editor->getWidth(), 1200);
    EXPECT_EQ (editor->getHeight(), 540);

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // Half to 1.2 times the design size, at its aspect ratio, for whatever size a host asks for.
    EXPECT_EQ (juce::Rectangle<int> (constrainer->getMinimumWidth(), constrainer->getMinimumHeight(),
                                     constrainer->getMaximumWidth(), constrainer->getMaximumHeight()),
               juce::Rectangle<int> (600, 270, 1440, 648));
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1200.0 / 540.0);
    // A host asking for more or less gets the limits, at the design's aspect ratio.
    for (const auto& [asked, expected] : std::vector<std::pair<juce::Rectangle<int>, juce::Rectangle<int>>> {
             { { 0, 0, 2000, 900 }, { 0, 0, 1440, 648 } }, { { 0, 0, 300, 135 }, { 0, 0, 600, 270 } } })
    {
        SCOPED_TRACE (asked.toString());
        auto bounds = asked;
        // A resize from the bottom right corner: 2000 × 900 comes back as 1440 × 648 and 300 × 135
        // as 600 × 270.
        constrainer->checkBounds (bounds, editor->getBounds(), display->userArea, false, false, true, true);
        EXPECT_EQ (bounds.getWidth(), expected.getWidth());
        EXPECT_EQ (bounds.getHeight(), expected.getHeight());
    }
}

TEST_F (OrlanEditorWindowFixture, EveryDescribedControlHasAContainerAndNoOtherParameterHasOne)
{
    // Built only to read its descriptors; the rule groups and switches its getters return are
    // deleted here.
    OrlanDesign design;
    std::vector<int> described;
    for (const auto& [id, descriptor] : design.getControlDescriptors())
        described.push_back (id);
    for (auto* group : design.getRuleGroups())
        delete group;
    for (auto* parameterSwitch : design.getSwitches())
        delete parameterSwitch;

    std::vector<int> built;
    for (const auto& [id, builtContainer] : editor->containers)
        if (builtContainer != nullptr)
            built.push_back (id);
    // Same ids in the same order: a control without a container, or a container without a
    // descriptor, fails.
    EXPECT_EQ (built, described);
}

TEST_F (OrlanEditorWindowFixture, AdjustmentsAreMadeOnTheirContainers)
{
    // Controls with an icon show no title.
    for (int id : { 31, 32, 33, 34, 37 })
    {
        SCOPED_TRACE (id);
        EXPECT_NE (container (id).icon, nullptr);
        EXPECT_FALSE (container (id).titleLabel->isVisible());
    }
    EXPECT_EQ (container (30).icon, nullptr);

    // 70 is a vertical column of icon buttons, 62 a horizontal row of them, and 67 shows text.
    EXPECT_TRUE (as<RadioContainer> (70).buttonLookAndFeel.iconMode);
    EXPECT_FALSE (as<RadioContainer> (70).horizontal);
    EXPECT_TRUE (as<RadioContainer> (62).buttonLookAndFeel.iconMode);
    EXPECT_TRUE (as<RadioContainer> (62).horizontal);
    EXPECT_FALSE (as<RadioContainer> (67).buttonLookAndFeel.iconMode);
    EXPECT_TRUE (as<RadioContainer> (24).limitButtonWidth);
    EXPECT_TRUE (as<RadioContainer> (27).limitButtonWidth);
    EXPECT_FALSE (as<RadioContainer> (70).limitButtonWidth);

    // The four filter types side by side in one row.
    const auto& types = as<RadioContainer> (62).buttons;
    ASSERT_EQ (types.size(), 4u);
    for (size_t i = 1; i < types.size(); ++i)
    {
        // Each type button sits on the first one's row, to the right of the one before.
        EXPECT_EQ (types[i]->getY(), types[0]->getY());
        EXPECT_GE (types[i]->getX(), types[i - 1]->getRight());
    }

    const auto& lfoMeter = as<PeakMeterContainer> (72).view;
    // The LFO meter is one bar, linear and bipolar; the output meter is a narrow single bar on a
    // decibel scale.
    EXPECT_FALSE (lfoMeter.twoBars);
    EXPECT_FALSE (lfoMeter.decibelScale);
    EXPECT_TRUE (lfoMeter.bipolar);
    EXPECT_TRUE (lfoMeter.fromBottom);
    const auto& peak = as<PeakMeterContainer> (1).view;
    EXPECT_TRUE (peak.narrow);
    EXPECT_FALSE (peak.twoBars);
    EXPECT_TRUE (peak.decibelScale);
    EXPECT_TRUE (peak.fromBottom);
    EXPECT_FALSE (peak.bipolar);

    for (int id : { 11, 13, 19, 21, 15, 17, 73, 75, 54, 56, 10, 44 })
    {
        SCOPED_TRACE (id);
        auto& menu = as<DropdownListContainer> (id);
        // Only 10 and 44 show previous and next arrows.
        const bool arrows = id == 10 || id == 44;
        EXPECT_EQ (menu.arrowsShown, arrows);
        EXPECT_EQ (menu.previousButton.isVisible(), arrows);
        EXPECT_EQ (menu.nextButton.isVisible(), arrows);
        // Without arrows the menu's text spans the width.
        EXPECT_EQ (menu.previousButton.getWidth() > 0, arrows);
        EXPECT_EQ (menu.nextButton.getWidth() > 0, arrows);
        if (arrows)
            EXPECT_GE (menu.label.getX(), menu.previousButton.getRight());
        else
            EXPECT_GT (menu.label.getWidth(), menu.getWidth() * 9 / 10);
    }

    for (int id : { 5, 60, 23 })
        EXPECT_TRUE (as<OnOffContainer> (id).buttonLookAndFeel.squareArea) << id;
    EXPECT_FALSE (as<OnOffContainer> (66).buttonLookAndFeel.squareArea);

    for (int id : { 46, 50 })
    {
        SCOPED_TRACE (id);
        // The stored title height matches what getTitleHeight works out.
        EXPECT_TRUE (container (id).showTitle);
        EXPECT_GT (container (id).titleHeight, 0.0f);
        EXPECT_FLOAT_EQ (container (id).titleHeight, container (id).getTitleHeight());
        EXPECT_TRUE (container (id).titleLabel->isVisible());
    }
    EXPECT_EQ (container (46).titleLabel->getText(), "AMPLITUDE");
    EXPECT_EQ (container (50).titleLabel->getText(), "ASSIGNABLE EG");

    for (int id : untitled)
    {
        SCOPED_TRACE (id);
        // The product hides these titles: no title space and no label.
        EXPECT_FALSE (container (id).showTitle);
        EXPECT_FLOAT_EQ (container (id).titleHeight, 0.0f);
        EXPECT_FALSE (container (id).titleLabel->isVisible());
    }
    // The first control keeps its visible title.
    EXPECT_TRUE (container (0).titleLabel->isVisible());
}

TEST_F (OrlanEditorWindowFixture, FilterTypeAndDoubleFilterReachTheDisplayWithinOneTick)
{
    auto* view = editor->getFilterView();
    ASSERT_NE (view, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // Automation within the parameter's range.
    for (const auto& [value, type] :
         std::vector<std::pair<float, int>> { { 2, 2 }, { 0, 0 }, { 1, 1 }, { 3, 3 }, { 0, 0 } })
    {
        SCOPED_TRACE (value);
        automateAndTick ("FilterType", value);
        EXPECT_EQ (view->filterType, type);
    }

    // What a listener may be handed beyond that: out of range, between values, not a number.
    for (const auto& [value, type] : std::vector<std::pair<float, int>> {
             { 7.0f, 0 }, { 2.0f, 2 }, { nan, 0 }, { 2.5f, 3 }, { 0.49f, 0 }, { -1.0f, 0 }, { 1.5f, 2 } })
    {
        SCOPED_TRACE (value);
        notifyAndTick ("FilterType", value);
        EXPECT_EQ (view->filterType, type);
    }

    // 0.5 and above give two stages, below one; NaN gives two.
    for (const auto& [value, stages] :
         std::vector<std::pair<float, int>> { { 1.0f, 2 }, { 0.0f, 1 }, { nan, 2 }, { 0.4f, 1 }, { 0.5f, 2 } })
    {
        SCOPED_TRACE (value);
        notifyAndTick ("DoubleFilter", value);
        EXPECT_EQ (view->stageCount, stages);
    }
    // Through the state the two values give the same counts.
    automateAndTick ("DoubleFilter", 0.0f);
    EXPECT_EQ (view->stageCount, 1);
    automateAndTick ("DoubleFilter", 1.0f);
    EXPECT_EQ (view->stageCount, 2);

    // Other parameters leave the display's type and stage count alone.
    automateAndTick ("FilterType", 1.0f);
    automateAndTick ("FilterCutoff", 500.0f);
    automateAndTick ("LfoWaveform", 3.0f);
    notifyAndTick ("Osc1Octave", 3.0f);
    // FilterType 1 set the type; the cutoff, the LFO waveform and the oscillator octave changed
    // neither.
    EXPECT_EQ (view->filterType, 1);
    EXPECT_EQ (view->stageCount, 2);
}

TEST_F (OrlanEditorWindowFixture, TheDrawnResponseFollowsTheFilterTypeAndStageCount)
{
    // The page with the filter display, so it is laid out and its path drawn.
    showPage (2);
    auto* view = editor->getFilterView();
    ASSERT_NE (view, nullptr);
    // Resonance 0 leaves the curve without a peak at the 1000 Hz cutoff.
    automateAndTick ("FilterCutoff", 1000.0f);
    automateAndTick ("FilterResonance", 0.0f);

    // The top edge of the filled response at a fraction of the width (12 Hz to 11 octaves above).
    const auto topAt = [view] (float xFraction)
    {
        // Scans down from the path's top in half-pixel steps; the first point inside is the top
        // edge, and an empty column gives the bottom. A smaller y stands higher.
        const auto b = view->responsePath.getBounds();
        const float x = static_cast<float> (view->getWidth()) * xFraction;
        for (float y = b.getY(); y < b.getBottom(); y += 0.5f)
            if (view->responsePath.contains (x, y))
                return y;
        return b.getBottom();
    };
    const float low = 0.05f;
    // On 11 octaves from 12 Hz, 1000 Hz lies at log2(83.3) / 11, about 6.38 / 11 = 0.58 of the
    // width.
    const float cutoff = std::log2 (1000.0f / 12.0f) / 11.0f;
    const float high = 0.95f;

    // Points 0 (the low end), 1 (the cutoff) and 2 (the high end): each pair {a, b} says that the
    // curve stands higher at a than at b.
    struct Shape
    {
        float type;
        std::pair<int, int> higher[2];
    };
    // Type 0 falls after the cutoff, 1 rises towards the high end, 2 peaks at the cutoff and 3
    // dips there.
    for (const auto& shape : { Shape { 0.0f, { { 0, 2 }, { 1, 2 } } }, Shape { 1.0f, { { 2, 0 }, { 1, 0 } } },
                               Shape { 2.0f, { { 1, 0 }, { 1, 2 } } }, Shape { 3.0f, { { 0, 1 }, { 2, 1 } } } })
    {
        SCOPED_TRACE (shape.type);
        automateAndTick ("FilterType", shape.type);
        const float tops[] { topAt (low), topAt (cutoff), topAt (high) };
        for (const auto& [a, b] : shape.higher)
            EXPECT_LT (tops[a], tops[b]) << a << " above " << b;
    }

    // Two sections fall twice as fast: a low-pass an octave above the cutoff lies lower.
    automateAndTick ("FilterType", 0.0f);
    // One octave is 1/11 of the width.
    const float oneStage = topAt (cutoff + 1.0f / 11.0f);
    automateAndTick ("DoubleFilter", 1.0f);
    // More than 2 pixels lower, where y is greater.
    EXPECT_GT (topAt (cutoff + 1.0f / 11.0f), oneStage + 2.0f);
}

TEST_F (OrlanEditorWindowFixture, AnEditorOpensWithTheFilterDisplayOfTheCurrentValues)
{
    // Automation while the window is closed reaches no editor (none is listening any more).
    editor.reset();
    // Changed from another thread while no editor exists.
    std::thread automation (
        [this]
        {
            setPlainValue (processor->valueTreeState, "FilterType", 3.0f);
            setPlainValue (processor->valueTreeState, "DoubleFilter", 1.0f);
        });
    automation.join();
    // The new editor must read the current values when it is built, since it heard none of the
    // changes.
    openEditor();
    ASSERT_NE (editor->getFilterView(), nullptr);
    EXPECT_EQ (editor->getFilterView()->filterType, 3);
    EXPECT_EQ (editor->getFilterView()->stageCount, 2);
}

TEST_F (OrlanEditorWindowFixture, RulesGreyAndSwitchesSwapControls)
{
    // Containers 9 and 10 grey out only at one voice.
    for (int voices = 1; voices <= 7; ++voices)
    {
        SCOPED_TRACE (voices);
        automateAndTick ("UnisonVoiceCount", static_cast<float> (voices));
        EXPECT_EQ (container (9).inactive, voices == 1);
        EXPECT_EQ (container (10).inactive, voices == 1);
    }

    showPage (0);
    // The arpeggiator on, else all its controls grey out, as the lines below show.
    automateAndTick ("ArpeggiatorState", 1.0f);
    // Free, Sync, Beat: the free rate only in free mode.
    for (int mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE (mode);
        automateAndTick ("ArpeggiatorSyncMode", static_cast<float> (mode));
        // Of 26 and 25 exactly one shows, and the shown one stays active.
        EXPECT_EQ (container (26).isShowing(), mode == 0);
        EXPECT_EQ (container (25).isShowing(), mode != 0);
        EXPECT_FALSE (container (25).inactive);
    }
    automateAndTick ("ArpeggiatorState", 0.0f);
    // Arpeggiator off greys every one of its controls.
    for (int id : { 27, 24, 26, 25, 28, 30, 29 })
        EXPECT_TRUE (container (id).inactive) << id;

    // Free, Beat, Trig: the synced rate and the offset only in beat mode.
    showPage (2);
    for (int mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE (mode);
        automateAndTick ("LfoSyncMode", static_cast<float> (mode));
        // Of 68 and 69 exactly one shows; 71 greys out outside beat mode.
        EXPECT_EQ (container (68).isShowing(), mode == 1);
        EXPECT_EQ (container (69).isShowing(), mode != 1);
        EXPECT_EQ (container (71).inactive, mode != 1);
    }

    automateAndTick ("FilterState", 0.0f);
    // Filter off greys every filter control; on again brings them all back.
    for (int id : { 61, 65, 63, 62, 66 })
        EXPECT_TRUE (container (id).inactive) << id;
    automateAndTick ("FilterState", 1.0f);
    for (int id : { 61, 65, 63, 62, 66 })
        EXPECT_FALSE (container (id).inactive) << id;
}

TEST_F (OrlanEditorWindowFixture, TheLfoMeterDrawsFromItsMiddleAndTheOutputMeterFromItsBottom)
{
    struct Case
    {
        int page;
        int id;
        float value;
        bool upperQuarterLit;
        bool lowerQuarterLit;
    };
    // The LFO meter: the value, clamped to -1 ... 1, from the middle. The output meter: the level
    // in decibels plus 100 (-30 dB lies 56 % down), from the bottom; -70 dB shows nothing.
    for (const auto& c :
         { Case { 2, 72, -0.5f, false, true }, Case { 2, 72, 0.5f, true, false }, Case { 2, 72, -3.0f, false, true },
           Case { 0, 1, 70.0f, false, true }, Case { 0, 1, 100.0f, true, true }, Case { 0, 1, 30.0f, false, false } })
    {
        SCOPED_TRACE (std::to_string (c.id) + " at " + std::to_string (c.value));
        showPage (c.page);
        auto& meter = as<PeakMeterContainer> (c.id);
        // The value the engine would publish for this id; the tick reads it into the meter.
        processor->kernel->feedbackValues.at (static_cast<size_t> (c.id))[0].store (c.value);
        editor->timerCallback();

        const auto image = uitest::render (meter);
        const auto area = meter.view.getBounds();
        const int x = area.getCentreX();
        // Rows a quarter from the top and from the bottom, 2 pixels towards the middle; a bar from
        // the middle to 0.5 lights the upper one only, and −3.0 clamps to −1 and lights the lower
        // one only.
        const int upper = area.getY() + area.getHeight() / 4 + 2;
        const int lower = area.getY() + area.getHeight() * 3 / 4 - 2;
        // Lit means exactly the accent colour at that pixel.
        EXPECT_EQ (image.getPixelAt (x, upper) == meter.accentColour, c.upperQuarterLit);
        EXPECT_EQ (image.getPixelAt (x, lower) == meter.accentColour, c.lowerQuarterLit);
    }
}

TEST_F (OrlanEditorWindowFixture, AtTheDesignSizeAndItsLimitsEveryControlShowsInsideItsSectionWithoutOverlap)
{
    // A few blocks of a held note, so that the meters and the modulated filter curve show what
    // the engine publishes while it plays.
    processor->prepareToPlay (48000.0, 480);
    juce::AudioBuffer<float> block (2, 480);
    for (int b = 0; b < 20; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 48, static_cast<juce::uint8> (100)), 0);
        processor->processBlock (block, midi);
    }

    // The preset's own settings, then the other alternates (the synced arpeggiator rate, the free
    // LFO rate) with the arpeggiator on.
    for (const bool alternates : { false, true })
    {
        if (alternates)
            for (const auto& [id, value] : { std::pair<const char*, float> { "ArpeggiatorState", 1.0f },
                                             { "ArpeggiatorSyncMode", 1.0f },
                                             { "LfoSyncMode", 0.0f } })
                automateAndTick (id, value);

        // The design size and its two limits.
        for (const auto& [w, h] : std::vector<std::pair<int, int>> { { 1200, 540 }, { 600, 270 }, { 1440, 648 } })
        {
            editor->setSize (w, h);
            // Gathered over the three pages at one size.
            std::set<int> shown;
            for (int page = 0; page < 3; ++page)
            {
                SCOPED_TRACE (std::to_string (w) + " page " + std::to_string (page + 1) +
                              (alternates ? " alternates" : ""));
                showPage (page);
                editor->timerCallback();

                for (const auto& [section, ids] : showingBySection (*editor))
                {
                    SCOPED_TRACE (section->name);
                    const auto sectionArea = section->getLocalBounds();
                    for (size_t i = 0; i < ids.size(); ++i)
                    {
                        auto& c = container (ids[i]);
                        SCOPED_TRACE (ids[i]);
                        shown.insert (ids[i]);
                        EXPECT_FALSE (c.getBounds().isEmpty());
                        EXPECT_TRUE (sectionArea.contains (c.getBounds())) << c.getBounds().toString();
                        // Every control shows an icon or a titled label, unless it is one of those
                        // shown without a title.
                        EXPECT_TRUE (withoutTitle.count (ids[i]) > 0 || c.icon != nullptr ||
                                     (c.titleLabel->isVisible() && c.titleLabel->getText().isNotEmpty()));
                        // Neighbouring cells share one pixel, which closes the gaps truncation leaves.
                        for (size_t j = i + 1; j < ids.size(); ++j)
                        {
                            const auto overlap = c.getBounds().getIntersection (container (ids[j]).getBounds());
                            // Two cells may share at most one pixel across, in either direction.
                            EXPECT_TRUE (overlap.getWidth() <= 1 || overlap.getHeight() <= 1)
                                << ids[j] << ": " << c.getBounds().toString() << " and "
                                << container (ids[j]).getBounds().toString();
                        }
                    }
                }

                const auto image = uitest::render (*editor);
                EXPECT_EQ (image.getWidth(), w);
                // Images are written at every size for the preset, at the design size only for the
                // alternates.
                if (! alternates || w == 1200)
                    uitest::writePngIfAsked (image, "OrlanEditor-page" + std::to_string (page + 1) + "-" +
                                                        std::to_string (w) + "x" + std::to_string (h) +
                                                        (alternates ? "-alternates" : ""));
            }

            // Every cell shows on its page, with one control of each switched pair.
            EXPECT_EQ (shown.size(), 66u);
            EXPECT_EQ (shown.count (26) + shown.count (25), 1u);
            // Sync mode on shows 25 in place of 26.
            EXPECT_EQ (shown.count (alternates ? 25 : 26), 1u);
            EXPECT_EQ (shown.count (69) + shown.count (68), 1u);
        }
    }
}

TEST_F (OrlanEditorWindowFixture, EveryMenuShowsAllItsItemsOnTheScreenAtEverySize)
{
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    int menus = 0;

    for (const auto& [w, h] : std::vector<std::pair<int, int>> { { 600, 270 }, { 1200, 540 }, { 1440, 648 } })
    {
        // In the screen's lower right corner, where a menu has the least room below and beside it.
        editor->setSize (w, h);
        // Lower right, but never past the screen's top or left edge when the editor is larger than
        // the screen.
        editor->setTopLeftPosition (std::max (screen.getX(), screen.getRight() - w),
                                    std::max (screen.getY(), screen.getBottom() - h));

        for (int page = 0; page < 3; ++page)
        {
            showPage (page);
            editor->timerCallback();

            for (const auto& [id, c] : editor->containers)
            {
                auto* dropdown = dynamic_cast<DropdownListContainer*> (c);

                // Dropdowns on other pages or switched away are left out.
                if (dropdown == nullptr || ! dropdown->comboBox.isShowing())
                    continue;

                SCOPED_TRACE (testing::Message() << w << " x " << h << ", " << dropdown->parameter->name);
                auto* popup = uitest::openPopupMenu (dropdown->comboBox);
                ASSERT_NE (popup, nullptr);
                // At most 20 items a column, all on the screen.
                EXPECT_TRUE (uitest::popupShowsEveryItem (*popup, dropdown->comboBox.getNumItems(), 20));
                EXPECT_TRUE (uitest::closePopupMenu (*popup));
                ++menus;
            }
        }
    }

    // More than 30 menus over three sizes, so more than 10 a size on average.
    EXPECT_GT (menus, 3 * 10) << "every size shows the product's menus";
}
