#include "plugin/HostParameterLayout.h"

#include "plugin/PresetTestProcessor.h"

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
    juce::RangedAudioParameter& parameter (const char* id) const
    {
        auto* found = processor.state.getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    PresetTestProcessor processor;
};

TEST_F (HostParameterLayoutTest, OneHostParameterPerParameterInDeclarationOrder)
{
    const auto& hostParameters = processor.getParameters();
    ASSERT_EQ (hostParameters.size(), 75);

    int integers = 0;
    int switches = 0;
    int floats = 0;

    for (int i = 0; i < hostParameters.size(); ++i)
    {
        auto* hostParameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (hostParameters[i]);
        ASSERT_NE (hostParameter, nullptr);
        EXPECT_EQ (hostParameter->paramID, juce::String (processor.parameters.parametersInOrder[(size_t) i]->name));
        EXPECT_EQ (hostParameter->getName (100), hostParameter->paramID);
        EXPECT_EQ (hostParameter->getVersionHint(), 1);

        integers += dynamic_cast<juce::AudioParameterInt*> (hostParameter) != nullptr ? 1 : 0;
        switches += dynamic_cast<juce::AudioParameterBool*> (hostParameter) != nullptr ? 1 : 0;
        floats += dynamic_cast<juce::AudioParameterFloat*> (hostParameter) != nullptr ? 1 : 0;
    }

    EXPECT_EQ (integers, 26);
    EXPECT_EQ (switches, 4);
    EXPECT_EQ (floats, 45);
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
            EXPECT_EQ (integer->getRange(),
                       juce::Range<int> (static_cast<int> (p->minValue), static_cast<int> (p->maxValue)));
            EXPECT_EQ (integer->get(), static_cast<int> (p->defaultValue));
        }
        else if (auto* toggle = dynamic_cast<juce::AudioParameterBool*> (&hostParameter))
        {
            EXPECT_EQ (p->displayKind, DisplayKind::onOff);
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
            EXPECT_EQ (continuous->convertFrom0to1 (0.5004f) == continuous->convertFrom0to1 (0.5f), curved);
            EXPECT_EQ (hostParameter.getText (0.25f, 100),
                       juce::String (p->getText (continuous->convertFrom0to1 (0.25f))));
        }
    }

    EXPECT_EQ (quantised, 17);
}

TEST_F (HostParameterLayoutTest, CurvedRangesMoveInThousandths)
{
    auto& cutoff = parameter ("FilterCutoff");
    EXPECT_NEAR (cutoff.convertFrom0to1 (0.5f), 632.46f, curveTolerance * 632.46f);
    EXPECT_EQ (cutoff.convertFrom0to1 (0.5004f), cutoff.convertFrom0to1 (0.5f));
    EXPECT_NE (cutoff.convertFrom0to1 (0.5006f), cutoff.convertFrom0to1 (0.5f));
    EXPECT_FLOAT_EQ (cutoff.convertTo0to1 (20000.0f), 1.0f);
    EXPECT_FLOAT_EQ (cutoff.convertTo0to1 (20.0f), 0.0f);

    auto& attack = parameter ("AmpAttack");
    EXPECT_NEAR (attack.convertFrom0to1 (0.5f), 2000.0f, curveTolerance);
    EXPECT_FLOAT_EQ (attack.convertTo0to1 (2000.0f), 0.5f);

    // A linear range is continuous.
    auto& detune = parameter ("MasterDetune");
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
        EXPECT_EQ (hostParameter.getText (hostParameter.convertTo0to1 (c.value), 100), c.text);
    }
}
