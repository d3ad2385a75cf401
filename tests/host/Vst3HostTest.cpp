// Loads the built VST3 bundle through JUCE's own VST3 hosting, as a host would: its description,
// parameters, buses, sound and state. This executable has its own JUCE, compiled with VST3
// hosting; the plug-in's library never has it.

#include "Vst3Bundle.h"
#include "engine/OrlanParameterList.h"
#include "support/TemporaryHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockLength = 512;
constexpr int numHostParameters = 75;

/** Curved ranges move in steps of 0.001 of the normalised range, so a host reads a curved
    parameter's default as the nearest step.
*/
float hostDefault (const Parameter& parameter)
{
    if (parameter.normToValue == nullptr || parameter.valueToNorm == nullptr)
        return parameter.defaultValue;

    constexpr float step = 0.001f;
    auto value = parameter.defaultValue;
    parameter.valueToNorm (parameter.minValue, parameter.maxValue, &value, 1);
    value = std::round (value / step) * step;
    parameter.normToValue (parameter.minValue, parameter.maxValue, &value, 1);
    return value;
}

class Vst3HostFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (vst3Bundle().isDirectory()) << vst3Bundle().getFullPathName();
        const auto found = describeVst3Bundle (format);
        ASSERT_TRUE (found.has_value());
        description = *found;
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, sampleRate, blockLength, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    /** The plug-in's own parameters, without the ones JUCE's VST3 wrapper adds: "Bypass", and one
        "MIDI CC <channel>|<controller>" per channel and controller, through which VST3 hosts pass
        controllers, pitch bend and pressure as parameter changes.
    */
    static juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
    {
        juce::Array<juce::AudioProcessorParameter*> own;

        for (auto* parameter : instance.getParameters())
        {
            const auto name = parameter->getName (64);

            if (name != "Bypass" && ! name.startsWith ("MIDI CC "))
                own.add (parameter);
        }

        return own;
    }

    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
};

/** Renders blocks with a note-on in the first and its note-off half-way. */
juce::AudioBuffer<float> renderNote (juce::AudioPluginInstance& instance, int numBlocks, int note)
{
    const auto channels = instance.getTotalNumOutputChannels();
    juce::AudioBuffer<float> out (channels, numBlocks * blockLength);
    juce::AudioBuffer<float> block (channels, blockLength);

    for (int b = 0; b < numBlocks; ++b)
    {
        juce::MidiBuffer midi;

        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)), 0);

        if (b == numBlocks / 2)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);

        block.clear();
        instance.processBlock (block, midi);

        for (int c = 0; c < channels; ++c)
            out.copyFrom (c, b * blockLength, block, c, 0, blockLength);
    }

    return out;
}
} // namespace

TEST_F (Vst3HostFixture, DescribesAnInstrumentWithStereoOutputAndNoInput)
{
    EXPECT_EQ (description.name, "QUORIN Vantrel");
    EXPECT_EQ (description.manufacturerName, "QUORIN");
    EXPECT_EQ (description.version, "1.4.0");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);

    auto instance = load();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getTotalNumInputChannels(), 0);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
}

TEST_F (Vst3HostFixture, AcceptsMonoOrStereoOutputAndRefusesOtherLayouts)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (juce::AudioChannelSet::create5point1());
    EXPECT_FALSE (instance->setBusesLayout (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::quadraphonic();
    EXPECT_FALSE (instance->setBusesLayout (layout));

    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (instance->setBusesLayout (layout));
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 1);

    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (instance->setBusesLayout (layout));
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
}

TEST_F (Vst3HostFixture, Exposes75ParametersWithTheirNamesAndTexts)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    const auto parameters = ownParameters (*instance);
    ASSERT_EQ (parameters.size(), numHostParameters);

    const OrlanParameterList table;
    ASSERT_EQ (table.parametersInOrder.size(), static_cast<size_t> (numHostParameters));

    for (int i = 0; i < numHostParameters; ++i)
    {
        const auto& expected = *table.parametersInOrder[static_cast<size_t> (i)];
        auto* parameter = parameters[i];
        SCOPED_TRACE (expected.name);
        EXPECT_EQ (parameter->getName (128), juce::String (expected.name));

        // The host shows the engine's own text for the default (switches show the library's).
        const auto text = parameter->getText (parameter->getDefaultValue(), 128);

        if (expected.displayKind == DisplayKind::onOff)
            EXPECT_EQ (text, expected.defaultValue != 0.0f ? "On" : "Off");
        else
            EXPECT_EQ (text, juce::String (expected.getText (hostDefault (expected))));
    }

    // Texts the musician sees on the most used controls.
    auto textAt = [&] (int index, float normalised) { return parameters[index]->getText (normalised, 128); };
    EXPECT_EQ (textAt (0, parameters[0]->getDefaultValue()), "-6dB");
    EXPECT_EQ (parameters[2]->getText (1.0f, 128), "50%");
}

TEST_F (Vst3HostFixture, PlaysANoteIntoIdenticalChannels)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, blockLength);
    const auto out = renderNote (*instance, 60, 57);
    instance->releaseResources();

    EXPECT_GT (out.getMagnitude (0, 0, out.getNumSamples() / 2), 0.01f) << "a held note is heard";
    EXPECT_LE (out.getMagnitude (0, 0, out.getNumSamples()), 1.0f);

    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        ASSERT_TRUE (std::isfinite (out.getSample (0, i))) << i;
        ASSERT_EQ (out.getSample (0, i), out.getSample (1, i)) << "sample " << i;
    }
}

TEST_F (Vst3HostFixture, StateRoundTripsIntoASecondInstance)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    auto firstParameters = ownParameters (*first);

    // Volume, MasterDetune, Glide and a switch, set as automation would.
    for (const auto& [index, value] : { std::pair { 0, 0.3f }, { 2, 0.8f }, { 3, 0.25f }, { 5, 1.0f } })
    {
        firstParameters[index]->beginChangeGesture();
        firstParameters[index]->setValueNotifyingHost (value);
        firstParameters[index]->endChangeGesture();
    }

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    const auto secondParameters = ownParameters (*second);

    for (int i = 0; i < numHostParameters; ++i)
        EXPECT_FLOAT_EQ (secondParameters[i]->getValue(), firstParameters[i]->getValue())
            << firstParameters[i]->getName (64);

    // Both render the same samples.
    for (auto* instance : { first.get(), second.get() })
        instance->prepareToPlay (sampleRate, blockLength);

    const auto a = renderNote (*first, 20, 64);
    const auto b = renderNote (*second, 20, 64);

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << "channel " << c << " sample " << i;
}
