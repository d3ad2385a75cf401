/*
 * Tests SliderContainer and its KnobContainer and WaveformKnobContainer forms on the instrument's
 * own parameters. It covers slider layout within the title and margins and the look-and-feel set
 * up at construction. It also covers the polling refresh: it reads the kernel's display cells and
 * live flags, repaints only on change, maps published plain values to slider proportions and
 * brings host automation to the slider. Knobs with a linked display also get a pulse dot that
 * takes the engine's value once and fades over later refreshes. The fixture exposes the kernel's
 * cells, so each test can play the engine's part between refreshFromParameter calls.
 */
#include "ui/framework/SliderContainer.h"
#include "ui/framework/KnobContainer.h"
#include "ui/framework/WaveformKnobContainer.h"

#include "dsp/NoteFrequency.h"
#include "engine/OrlanParameterIds.h"
#include "engine/Parameter.h"
#include "engine/ParameterUI.h"
#include "ui/support/InstrumentFixture.h"
#include "ui/support/RepaintCounter.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <thread>
#include <utility>

namespace Ids = OrlanParameterIds;

namespace
{
const juce::Colour accent { 0xff00b8f8 };

/** The instrument's parameters in a processor whose kernel holds display cells; the metrics of a
    360-pixel editor (font 20, so a title strip of 24; margin 2.2).
*/
class SliderContainerTest : public uitest::InstrumentFixture
{
protected:
    // dynamic_cast gives null for an entry of another type, so callers get null rather than a
    // wrong pointer.
    Parameter* parameterFor (int id) { return dynamic_cast<Parameter*> (entry (id)); }
    ParameterUI* displayFor (int id) { return dynamic_cast<ParameterUI*> (entry (id)); }
    std::atomic<float>& displayCell (int id) { return display (id); }
    // at throws std::out_of_range for an id beyond the kernel's flags. Tests set the flag to tell
    // the container whether its modulation is live.
    std::atomic<std::uint8_t>& liveFlag (int id) { return *processor.kernel->liveFlags.at (static_cast<size_t> (id)); }

    // Writes through the state, by the parameter's name and in plain units, as a host would,
    // without touching the container.
    void setHostValue (int id, float plainValue)
    {
        setPlainValue (state, juce::String (parameterFor (id)->name), plainValue);
    }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
};

/** The repaints counted since the last call. */
int takeRepaints (uitest::RepaintCounter& counter) { return std::exchange (counter.count, 0); }

// Draws the component over an opaque dark fill, so pixels come out as final blended colours that
// pixelIs can compare exactly.
juce::Image renderOnBackground (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff1d1d1d));
    g.drawImageAt (uitest::render (component), 0, 0);
    return image;
}
} // namespace

TEST_F (SliderContainerTest, FadersSitInsideTheMarginsAndKnobsFillTheAreaBelowTheTitle)
{
    struct Case
    {
        const char* what;
        bool knob;
        bool title;
        bool margins;
        juce::Rectangle<int> bounds;
        juce::Rectangle<int> expected;
    };

    // Traced for the fader with title and margins: the 2.2 margin on each side gives x 2 and width
    // 60 − 4.4 → 55. Top and bottom take twice the margin, so y = 24 + 4.4 → 28 and height 200 −
    // 24 − 8.8 → 167. Knobs ignore the margins and take the whole area below the title.
    const std::array<Case, 5> cases { {
        { "fader", false, true, true, { 0, 0, 60, 200 }, { 2, 28, 55, 167 } },
        { "fader without margins", false, true, false, { 0, 0, 60, 200 }, { 0, 24, 60, 176 } },
        { "fader without title", false, false, true, { 0, 0, 60, 200 }, { 2, 4, 55, 191 } },
        { "knob", true, true, true, { 0, 0, 100, 124 }, { 0, 24, 100, 100 } },
        { "knob without title", true, false, true, { 0, 0, 100, 100 }, { 0, 0, 100, 100 } },
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::unique_ptr<SliderContainer> container;
        if (c.knob)
            container =
                std::make_unique<KnobContainer> (parameterFor (Ids::volume), "volume", std::vector<std::string> {});
        else
            container =
                std::make_unique<SliderContainer> (parameterFor (Ids::volume), "volume", std::vector<std::string> {});

        container->showTitle = c.title;
        // All four margin flags take the case's bool in one chained assignment.
        container->leftMargin = container->rightMargin = container->topMargin = container->bottomMargin = c.margins;
        container->setBounds (c.bounds);
        EXPECT_EQ (container->slider.getBounds(), c.expected);
    }
}

TEST_F (SliderContainerTest, ConstructionSetsUpTheSliderAndItsLook)
{
    SliderContainer fader (parameterFor (Ids::volume), "Volume", { "a", "b" });
    // The title is upper-cased from the given name.
    EXPECT_EQ (fader.title, "VOLUME");
    EXPECT_EQ (fader.slider.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (fader.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (&fader.slider.getLookAndFeel(), &fader.sliderLookAndFeel);
    EXPECT_EQ (fader.sliderLookAndFeel.valueLabels, (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ (fader.sliderLookAndFeel.parameter, parameterFor (Ids::volume));
    EXPECT_FALSE (fader.needsPolling); // until attached

    fader.setParameter (displayFor (Ids::peak));
    // Setting peak's display entry leaves the look-and-feel with no parameter.
    EXPECT_EQ (fader.sliderLookAndFeel.parameter, nullptr);

    // The style string becomes the look-and-feel's centre style. This container is rotary and has
    // no value labels.
    WaveformKnobContainer waveform (parameterFor (Ids::osc2Waveform), "wave", "waveform|sin|tri|saw|sqr|duty");
    EXPECT_EQ (waveform.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_TRUE (waveform.sliderLookAndFeel.valueLabels.empty());
    EXPECT_TRUE (waveform.sliderLookAndFeel.hasCentreStyle);
    EXPECT_EQ (waveform.sliderLookAndFeel.centreStyle, "waveform|sin|tri|saw|sqr|duty");
}

TEST_F (SliderContainerTest, RefreshShowsTheModulatedValueAndRepaintsOnlyOnChange)
{
    KnobContainer knob (parameterFor (Ids::vibratoAmount), "vibrato", {});
    knob.setBounds (0, 0, 100, 124);
    // Attaching turns polling on and gives displayValuePtr a cell to read.
    knob.attach (state);
    ASSERT_TRUE (knob.needsPolling);
    ASSERT_NE (knob.displayValuePtr, nullptr);

    auto& counter = uitest::RepaintCounter::install (knob);
    knob.refreshFromParameter();
    // The first refresh may repaint for the initial state, so the count is cleared and each step
    // counts only its own repaints.
    takeRepaints (counter);

    struct Step
    {
        const char* what;
        float display;
        std::uint8_t live;
        int repaints;
    };

    // Repaints follow the value only: a repeat, a flag change alone and a NaN draw nothing, and
    // 0.6 repaints even with the flag off.
    const std::array<Step, 5> steps { {
        { "a new modulated value", 0.3f, 1, 1 },
        { "the same value again", 0.3f, 1, 0 },
        { "the live flag alone", 0.3f, 0, 0 }, // read with the next value, not on its own
        { "a value the engine could not compute", std::nanf (""), 1, 0 },
        { "another value", 0.6f, 0, 1 },
    } };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        displayCell (Ids::vibratoAmount).store (s.display);
        liveFlag (Ids::vibratoAmount).store (s.live);
        knob.refreshFromParameter();
        EXPECT_EQ (takeRepaints (counter), s.repaints);
    }

    // The last step left the flag at 0, so modulation shows as inactive while the last value 0.6
    // is kept.
    EXPECT_FALSE (knob.sliderLookAndFeel.modulationActive);
    EXPECT_FLOAT_EQ (knob.sliderLookAndFeel.modulationValue, 0.6f);

    // A host change moves the knob at the next refresh, once.
    setHostValue (Ids::vibratoAmount, 40.0f);
    knob.refreshFromParameter();
    EXPECT_GE (takeRepaints (counter), 1);
    // The slider works in plain units, so it moves to 40 directly.
    EXPECT_NEAR (knob.slider.getValue(), 40.0, 0.01);
    knob.refreshFromParameter();
    // A second refresh with no new host value repaints nothing.
    EXPECT_EQ (takeRepaints (counter), 0);
}

TEST_F (SliderContainerTest, PlainDisplayValuesAreDrawnAsProportionsOfTheSlider)
{
    // The cutoff publishes a note number and the resonance dB; the look-and-feel draws proportions
    // of the slider's length.
    struct Case
    {
        int id;
        float published;
        double shown; // in the parameter's own units
    };

    // The expected proportion comes from the slider's own mapping of the value in Hz or dB, so any
    // skew of the range drops out of the check.
    const Case cases[] = {
        { Ids::filterCutoff, frequencyToNote (6000.0f), 6000.0 },
        { Ids::filterCutoff, frequencyToNote (20.0f), 20.0 },
        { Ids::filterResonance, 12.0f, 12.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        KnobContainer knob (parameterFor (c.id), "knob", {});
        knob.attach (state);
        displayCell (c.id).store (c.published);
        liveFlag (c.id).store (1);
        knob.refreshFromParameter();

        EXPECT_TRUE (knob.sliderLookAndFeel.modulationActive);
        // The note number the cutoff publishes must be turned back into its frequency before
        // mapping, or the proportions would not match.
        EXPECT_NEAR (knob.sliderLookAndFeel.modulationValue,
                     static_cast<float> (knob.slider.valueToProportionOfLength (c.shown)), 1.0e-4f);
    }
}

TEST_F (SliderContainerTest, HostAutomationOnAnotherThreadReachesTheKnobOnlyThroughTheRefresh)
{
    KnobContainer knob (parameterFor (Ids::vibratoAmount), "vibrato", {});
    knob.attach (state);
    const auto before = knob.slider.getValue();

    // The second thread makes 51 writes and is joined before any check, so only delivery through
    // the refresh is tested, not a race.
    std::thread automation (
        [this]
        {
            for (int i = 0; i <= 50; ++i)
                setHostValue (Ids::vibratoAmount, static_cast<float> (i));
        });
    automation.join();

    // Host writes alone do not move the slider; only refreshFromParameter copies the last value,
    // 50.
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), before);
    knob.refreshFromParameter();
    EXPECT_NEAR (knob.slider.getValue(), 50.0, 0.01);
}

TEST_F (SliderContainerTest, PulseDotRisesWithAPulseThenFadesTickByTick)
{
    KnobContainer knob (parameterFor (Ids::lfoFreeRate), "rate", {});
    // This must be set before attach, because attach is what gives linkedValuePtr its cell.
    knob.linkedDisplay = displayFor (Ids::lfoMeter);
    knob.setBounds (0, 0, 100, 124);
    knob.attach (state);
    ASSERT_NE (knob.linkedValuePtr, nullptr);

    auto& counter = uitest::RepaintCounter::install (knob);
    knob.refreshFromParameter(); // the knob's own display value
    takeRepaints (counter);
    knob.refreshFromParameter();
    EXPECT_EQ (takeRepaints (counter), 0); // idle: nothing to repaint

    // The pulse is taken once: the engine's cell is cleared.
    displayCell (Ids::lfoMeter).store (1.0f);
    knob.refreshFromParameter();
    // The pulse level is taken straight from the cell and the cell is zeroed, so one pulse is read
    // once.
    EXPECT_FLOAT_EQ (knob.pulseLevel, 1.0f);
    EXPECT_FLOAT_EQ (displayCell (Ids::lfoMeter).load(), 0.0f);
    EXPECT_EQ (takeRepaints (counter), 1);

    // There is one expected level per refresh after the pulse. The level falls to 0 in seven
    // ticks, and each tick repaints.
    const std::array<float, 7> fading { 0.96f, 0.890f, 0.775f, 0.608f, 0.395f, 0.160f, 0.0f };
    for (size_t tick = 0; tick < fading.size(); ++tick)
    {
        SCOPED_TRACE (tick);
        knob.refreshFromParameter();
        EXPECT_NEAR (knob.pulseLevel, fading[tick], 0.001f);
        EXPECT_EQ (takeRepaints (counter), 1);
    }

    // Out: no more repaints until the next pulse.
    for (int tick = 0; tick < 5; ++tick)
        knob.refreshFromParameter();
    EXPECT_EQ (takeRepaints (counter), 0);

    // A smaller pulse sets the level to its own value and is also cleared.
    displayCell (Ids::lfoMeter).store (0.5f);
    knob.refreshFromParameter();
    EXPECT_FLOAT_EQ (knob.pulseLevel, 0.5f);
    EXPECT_FLOAT_EQ (displayCell (Ids::lfoMeter).load(), 0.0f);
}

TEST_F (SliderContainerTest, PulseDotIsDimWhenIdleAndBrightWhenLit)
{
    KnobContainer knob (parameterFor (Ids::lfoFreeRate), "rate", {});
    knob.linkedDisplay = displayFor (Ids::lfoMeter);
    knob.setBounds (0, 0, 100, 124);
    knob.attach (state);

    // Slider (0, 24, 100, 100): centre (50, 74), r = 50 − 4.4, dot 0.24 r wide at the top right.
    const auto dot = knob.getPulseDotBounds();
    EXPECT_NEAR (dot.getX(), 50.0f + 45.6f - 0.24f * 45.6f, 0.001f);
    EXPECT_NEAR (dot.getY(), 74.0f - 45.6f, 0.001f);
    const auto centre = dot.getCentre().toInt();

    auto image = uitest::render (knob);
    // When idle, the dot is drawn in the accent at a reduced alpha on a transparent image.
    EXPECT_TRUE (uitest::pixelNear (image, centre.x, centre.y, accent.withAlpha (static_cast<juce::uint8> (0x66))));

    displayCell (Ids::lfoMeter).store (1.0f);
    knob.refreshFromParameter();
    image = renderOnBackground (knob);
    // The image is written only when the test run asks for it.
    uitest::writePngIfAsked (image, "knob-container-pulse-lit");
    // When lit, the centre on the dark background is the full accent colour.
    EXPECT_TRUE (uitest::pixelIs (image, centre.x, centre.y, accent));
}

TEST_F (SliderContainerTest, RenderedContainers)
{
    // For people to look at, at the size of a 1080-pixel editor: one sheet with a row per state
    // (active, inactive, active and modulated, inactive and modulated). The pixel checks live in
    // the look-and-feel's tests.
    uitest::ScopedMetrics large { 1080.0f, 1080.0f };
    SliderContainer fader (parameterFor (Ids::volume), "volume", {});
    KnobContainer knob (parameterFor (Ids::vibratoAmount), "vibrato", {});
    WaveformKnobContainer waveform (parameterFor (Ids::osc2Waveform), "wave", "waveform|sin|tri|saw|sqr|duty");
    const std::array<SliderContainer*, 3> containers { &fader, &knob, &waveform };

    for (auto* container : containers)
    {
        // The fader is 180 × 480 and the knobs are 300 × 372, each fitting within a 320 × 500 cell
        // of the sheet.
        container->setBounds (0, 0, container == &fader ? 180 : 300, container == &fader ? 480 : 372);
        container->attach (state);
    }

    setHostValue (Ids::volume, -12.0f);
    setHostValue (Ids::vibratoAmount, 30.0f);
    setHostValue (Ids::osc2Waveform, 0.5f);

    // Three columns, one per container, and four rows, one per state.
    juce::Image sheet (juce::Image::ARGB, 3 * 320, 4 * 500, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff404040));
    int row = 0;

    // Rows run in this order: active, inactive, modulated, modulated and inactive.
    for (const auto modulated : { false, true })
        for (const auto inactive : { false, true })
        {
            int column = 0;

            for (auto* container : containers)
            {
                const auto id = container->parameter->id;
                // Each container's own display cell and live flag are set: 0.8 and live in the
                // modulated rows, 0 and off otherwise.
                displayCell (id).store (modulated ? 0.8f : 0.0f);
                liveFlag (id).store (modulated ? 1 : 0);
                container->setInactive (inactive);
                container->refreshFromParameter();
                g.drawImageAt (renderOnBackground (*container), column++ * 320, row * 500);
            }

            ++row;
        }

    uitest::writePngIfAsked (sheet, "slider-containers");
    // There is nothing to assert; the test passes if rendering completes.
    SUCCEED();
}
