/*
 * Checks the host parameters of a PresetTestProcessor against the parameter list they are built
 * from. It checks one host parameter per declared entry, in order, typed as an integer, a switch
 * or a float by display kind, and each takes its range, default, steps and texts from that entry.
 * Each test gets a fresh fixture: a JUCE GUI initialiser, then the processor, with a helper that
 * fetches a host parameter by id from processor.state. The round-trip and step tests lean on
 * ShownTexts to walk every text a parameter shows and to count its discrete values.
 */
#include "plugin/HostParameterLayout.h"

#include "plugin/PresetTestProcessor.h"
#include "support/ShownTexts.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// Curved ranges move in steps of 0.001: the tolerance for values read off a curve.
constexpr float curveTolerance = 0.01f;
} // namespace

class HostParameterLayoutTest : public ::testing::Test
{
protected:
    // Looks a host parameter up by its id, reporting an unknown id as a failure that names it.
    juce::RangedAudioParameter& parameter (const char* id) const
    {
        auto* found = processor.state.getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    // Declared before the processor so JUCE is initialised before the processor is built and torn
    // down only after it is destroyed.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    PresetTestProcessor processor;
};

TEST_F (HostParameterLayoutTest, OneHostParameterPerParameterInDeclarationOrder)
{
    const auto& hostParameters = processor.getParameters();
    // 75 is the sum of the three class counts checked below: 26 + 4 + 45.
    ASSERT_EQ (hostParameters.size(), 75);

    int integers = 0;
    int switches = 0;
    int floats = 0;

    for (int i = 0; i < hostParameters.size(); ++i)
    {
        auto* hostParameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (hostParameters[i]);
        ASSERT_NE (hostParameter, nullptr);
        // Index i of the host list must carry the id of the i-th declared parameter, so host order
        // is declaration order.
        EXPECT_EQ (hostParameter->paramID, juce::String (processor.parameters.parametersInOrder[(size_t) i]->name));
        // The name shown to the host, with up to 100 characters, is the id itself.
        EXPECT_EQ (hostParameter->getName (100), hostParameter->paramID);
        EXPECT_EQ (hostParameter->getVersionHint(), 1);

        // The three casts tally each parameter's class, so the totals below account for all 75.
        integers += dynamic_cast<juce::AudioParameterInt*> (hostParameter) != nullptr ? 1 : 0;
        switches += dynamic_cast<juce::AudioParameterBool*> (hostParameter) != nullptr ? 1 : 0;
        floats += dynamic_cast<juce::AudioParameterFloat*> (hostParameter) != nullptr ? 1 : 0;
    }

    EXPECT_EQ (integers, 26);
    EXPECT_EQ (switches, 4);
    EXPECT_EQ (floats, 45);
    // These ids get no host parameter at all.
    EXPECT_EQ (processor.state.getParameter ("Peak"), nullptr);
    EXPECT_EQ (processor.state.getParameter ("LfoMeter"), nullptr);
}

TEST_F (HostParameterLayoutTest, EveryHostParameterTakesRangeDefaultAndStepsFromItsParameter)
{
    int quantised = 0;

    for (const auto* p : processor.parameters.parametersInOrder)
    {
        SCOPED_TRACE (p->name);
        auto& hostParameter = parameter (p->name.c_str());

        if (auto* integer = dynamic_cast<juce::AudioParameterInt*> (&hostParameter))
        {
            EXPECT_EQ (p->displayKind, DisplayKind::integer);
            // The float bounds of the declared entry are truncated to int before comparing.
            EXPECT_EQ (integer->getRange(),
                       juce::Range<int> (static_cast<int> (p->minValue), static_cast<int> (p->maxValue)));
            EXPECT_EQ (integer->get(), static_cast<int> (p->defaultValue));
        }
        else if (auto* toggle = dynamic_cast<juce::AudioParameterBool*> (&hostParameter))
        {
            EXPECT_EQ (p->displayKind, DisplayKind::onOff);
            // Any nonzero default means the switch starts on.
            EXPECT_EQ (toggle->get(), p->defaultValue != 0.0f);
        }
        else
        {
            auto* continuous = dynamic_cast<juce::AudioParameterFloat*> (&hostParameter);
            ASSERT_NE (continuous, nullptr);
            EXPECT_EQ (continuous->range.start, p->minValue);
            EXPECT_EQ (continuous->range.end, p->maxValue);
            EXPECT_EQ (continuous->get(), p->defaultValue);

            // Curved parameters move in steps of 0.001 of the normalised range; linear ones do not.
            const bool curved = p->normToValue != nullptr;
            quantised += curved ? 1 : 0;
            // 0.5004 lies within 0.001 of 0.5, so a curved range snaps both to the same value
            // while a linear one gives two different values.
            EXPECT_EQ (continuous->convertFrom0to1 (0.5004f) == continuous->convertFrom0to1 (0.5f), curved);
            // The host's text at normalised 0.25 must equal the entry's own text for the value
            // that point maps to.
            EXPECT_EQ (hostParameter.getText (0.25f, 100),
                       juce::String (p->getText (continuous->convertFrom0to1 (0.25f))));
        }
    }

    // Of the 45 float parameters, 17 are curved.
    EXPECT_EQ (quantised, 17);
}

TEST_F (HostParameterLayoutTest, CurvedRangesMoveInThousandths)
{
    auto& cutoff = parameter ("FilterCutoff");
    // The midpoint of a curve running from 20 to 20000 is sqrt(20 × 20000) ≈ 632.46, checked to
    // within 1% of that value.
    EXPECT_NEAR (cutoff.convertFrom0to1 (0.5f), 632.46f, curveTolerance * 632.46f);
    // 0.5004 stays on the 0.5 step while 0.5006 moves off it, which fits rounding to the nearest
    // thousandth.
    EXPECT_EQ (cutoff.convertFrom0to1 (0.5004f), cutoff.convertFrom0to1 (0.5f));
    EXPECT_NE (cutoff.convertFrom0to1 (0.5006f), cutoff.convertFrom0to1 (0.5f));
    EXPECT_FLOAT_EQ (cutoff.convertTo0to1 (20000.0f), 1.0f);
    EXPECT_FLOAT_EQ (cutoff.convertTo0to1 (20.0f), 0.0f);

    auto& attack = parameter ("AmpAttack");
    EXPECT_NEAR (attack.convertFrom0to1 (0.5f), 2000.0f, curveTolerance);
    EXPECT_FLOAT_EQ (attack.convertTo0to1 (2000.0f), 0.5f);

    // A linear range is continuous.
    auto& detune = parameter ("MasterDetune");
    // 0.5004 maps to 0.04 and -50 maps to 0, so the span is 100: -50 + 0.5004 × 100 = 0.04.
    EXPECT_NEAR (detune.convertFrom0to1 (0.5004f), 0.04f, 1.0e-4f);
    EXPECT_NEAR (detune.convertTo0to1 (-50.0f), 0.0f, 1.0e-6f);
}

TEST_F (HostParameterLayoutTest, IntegerAndSwitchParameters)
{
    auto* repeat = dynamic_cast<juce::AudioParameterInt*> (&parameter ("ArpeggiatorRepeat"));
    ASSERT_NE (repeat, nullptr);
    EXPECT_EQ (repeat->getRange(), juce::Range<int> (1, 8));
    EXPECT_EQ (repeat->get(), 1);

    auto* destination = dynamic_cast<juce::AudioParameterInt*> (&parameter ("ModWheelDestination1"));
    ASSERT_NE (destination, nullptr);
    // A choice of 26 entries stored as indices 0 to 25; its default index 3 shows a name, not a
    // number.
    EXPECT_EQ (destination->getRange(), juce::Range<int> (0, 25));
    EXPECT_EQ (destination->get(), 3);
    EXPECT_EQ (destination->getCurrentValueAsText(), "VibratoAmount");

    auto* filterState = dynamic_cast<juce::AudioParameterBool*> (&parameter ("FilterState"));
    auto* retrigger = dynamic_cast<juce::AudioParameterBool*> (&parameter ("Retrigger"));
    ASSERT_NE (filterState, nullptr);
    ASSERT_NE (retrigger, nullptr);
    EXPECT_TRUE (filterState->get());
    EXPECT_FALSE (retrigger->get());
}

TEST_F (HostParameterLayoutTest, TextsComeFromTheParameters)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    constexpr std::array cases {
        Case { "FilterCutoff", 20000.0f, "20000Hz" },
        Case { "Volume", -6.0f, "-6dB" },
        Case { "ArpeggiatorSyncRate", 3.0f, "1/16" },
        Case { "LfoSyncRate", 7.0f, "1bar" },
        Case { "LfoDestination1", 20.0f, "FilterCutoff" },
        Case { "FmDestination", 0.0f, "Osc 1 & 2" },
        Case { "Osc1PulseWidth", 0.5f, ".50" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& hostParameter = parameter (c.id);
        // Each plain value goes to normalised and back out as text, so the range conversion and
        // the text formatting are tested together.
        EXPECT_EQ (hostParameter.getText (hostParameter.convertTo0to1 (c.value), 100), c.text);
    }
}

// Each text a host parameter shows, typed into the host's own field (VST3's getParamValueByString
// reaches getValueForText), sets a value that shows it: every value of an integer or a switch, 21
// points of every other range.
TEST_F (HostParameterLayoutTest, EveryShownTextReadsBackAsAValueThatShowsIt)
{
    // Failures are gathered rather than stopping at the first, so one run lists every text that
    // fails.
    juce::StringArray failures;
    int total = 0;

    for (const auto* p : processor.parameters.parametersInOrder)
    {
        auto& hostParameter = parameter (p->name.c_str());
        // failingRoundTrips gets a way to show a normalised value as text, with up to 128
        // characters, and a way to set from shown text; it adds its checks to total.
        failures.addArray (ShownTexts::failingRoundTrips (
            *p, [&] (float normalised) { return hostParameter.getText (normalised, 128); },
            [&] (const ShownTexts::Shown& shown)
            {
                // Moving away first means a text that parses to nothing cannot pass just by
                // leaving the parameter where it was.
                hostParameter.setValueNotifyingHost (shown.elsewhere);
                hostParameter.setValueNotifyingHost (hostParameter.getValueForText (shown.text));
                return hostParameter.getValue();
            },
            total));
    }

    // 1274 round trips across all parameters.
    EXPECT_EQ (total, 1274);
    EXPECT_TRUE (failures.isEmpty()) << failures.size() << " of " << total << ":\n" << failures.joinIntoString ("\n");
}

// What the control editor takes typed the host's field takes too: other units of a time, a
// frequency or a rate, names and rates in any case and spacing. Text that names no value gives the
// value the parameter holds, so that the host sets nothing new.
TEST_F (HostParameterLayoutTest, TypedTextInTheHostsField)
{
    struct Case
    {
        const char* id;
        const char* typed;
        const char* shown; // after the parameter is set to what the text reads as
    };
    constexpr std::array cases {
        Case { "AmpRelease", "2.0s", "2.0s" },
        Case { "AmpRelease", " 2 S", "2.0s" },
        Case { "AmpRelease", "2000", "2.0s" },
        Case { "AmpRelease", "250 ms", "250ms" },
        Case { "Glide", "1e3ms", "1.0s" },
        Case { "VibratoSpeed", "4.0s", "4.0s" },
        Case { "VibratoSpeed", "4 Hz", "250ms" },
        Case { "VibratoSpeed", "0", "50ms" }, // a period of nothing: the fastest rate
        Case { "LfoFreeRate", "64.0s", "64.0s" },
        Case { "FilterCutoff", "20 kHz", "20000Hz" },
        Case { "Volume", "-12 dB", "-12dB" },
        Case { "Volume", "+100", "12dB" }, // clamped into the range
        Case { "Osc1PulseWidth", "-.25", ".01" },
        Case { "ModWheelDestination1", "vibrato amount", "VibratoAmount" },
        Case { "LfoDestination2", " Filter Cutoff ", "FilterCutoff" },
        Case { "FmDestination", "osc 2", "Osc 2" },
        Case { "LfoSyncRate", "128 BARS", "128bars" },
        Case { "LfoSyncRate", "2/8", "1/4" },
        Case { "ArpeggiatorSyncRate", "1/64", "1/64" },
        Case { "FilterState", "off", "Off" },
        Case { "Retrigger", "ON", "On" },
        Case { "PitchBendRange", "7", "7" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " \"" + c.typed + "\"");
        auto& hostParameter = parameter (c.id);
        // The typed text is parsed and set as the host would, then the parameter's own text is
        // compared.
        hostParameter.setValueNotifyingHost (hostParameter.getValueForText (c.typed));
        EXPECT_EQ (hostParameter.getCurrentValueAsText(), c.shown);
    }

    // No value: the parameter stays where it is.
    constexpr std::array noValues { "", "abc", "nan", "inf", "-", "12 ft", "2,5", "% 30" };

    for (const auto* p : processor.parameters.parametersInOrder)
    {
        auto& hostParameter = parameter (p->name.c_str());
        // A value set here gives `before` a known state, and every unreadable text must return
        // exactly it.
        hostParameter.setValueNotifyingHost (0.7f);
        const auto before = hostParameter.getValue();

        for (const auto* typed : noValues)
            EXPECT_EQ (hostParameter.getValueForText (typed), before) << p->name << " \"" << typed << "\"";
    }

    // A number where a choice shows a name is no value either: its index is nowhere shown.
    auto& destination = parameter ("EnvelopeDestination1");
    const auto before = destination.getValue();
    // The index 3 is never shown for this choice, so typing it must change nothing.
    EXPECT_EQ (destination.getValueForText ("3"), before);
}

// Integers, choices and sync rates step through their values in a host, and switches have two:
// JUCE's VST3 wrapper gives a step count only to a discrete parameter.
TEST_F (HostParameterLayoutTest, IntegersAndSwitchesAreDiscreteWithTheirCountOfValues)
{
    int discrete = 0;

    for (const auto* p : processor.parameters.parametersInOrder)
    {
        SCOPED_TRACE (p->name);
        const auto& hostParameter = parameter (p->name.c_str());
        const auto values = ShownTexts::valueCount (*p);
        // A parameter is discrete exactly when ShownTexts counts values for it, and it is boolean
        // only for on/off entries.
        EXPECT_EQ (hostParameter.isDiscrete(), values > 0);
        EXPECT_EQ (hostParameter.isBoolean(), p->displayKind == DisplayKind::onOff);

        if (values > 0)
        {
            ++discrete;
            // The host's step count is the number of values, for example 2 for a switch.
            EXPECT_EQ (hostParameter.getNumSteps(), values);
        }
    }

    // 30 matches the 26 integer and 4 switch parameters counted in the first test.
    EXPECT_EQ (discrete, 30);
}
