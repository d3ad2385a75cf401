// Loads the built VST3 bundle through JUCE's own VST3 hosting, as a host would: its description,
// parameters, buses, sound and state. This executable has its own JUCE, compiled with VST3
// hosting; the plug-in's library never has it.

#include "Vst3Bundle.h"
#include "engine/OrlanParameterList.h"
#include "support/TemporaryHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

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

namespace
{
constexpr char privateDataIdentifier[] = "JUCEPrivateData";
constexpr size_t identifierBytes = sizeof (privateDataIdentifier) - 1;

/** The plug-in's own state inside what the wrapper's `getState` wrote: the wrapper appends an
    8-byte zero, its private value tree, the tree's size as 8 bytes and "JUCEPrivateData".
*/
juce::MemoryBlock processorStateOf (const juce::MemoryBlock& componentState)
{
    const auto size = componentState.getSize();
    const auto* bytes = static_cast<const char*> (componentState.getData());
    const auto treeBytes = (size_t) juce::ByteOrder::littleEndianInt64 (bytes + size - identifierBytes - 8);
    return juce::MemoryBlock (bytes, size - identifierBytes - 16 - treeBytes);
}

/** The plug-in's own state in the component's state that `instance` saves, empty when there is
    none.
*/
juce::MemoryBlock savedProcessorState (juce::AudioProcessor& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock componentState;

    if (component == nullptr || ! componentState.fromBase64Encoding (component->getAllSubText()))
        return {};

    return processorStateOf (componentState);
}

/** `processorState` followed by a trailer with the given tree and declared size. */
juce::MemoryBlock withTrailer (const juce::MemoryBlock& processorState, const juce::MemoryBlock& tree,
                               juce::uint64 declaredTreeBytes)
{
    juce::MemoryOutputStream out;
    out << processorState;
    out.writeInt64 (0);
    out << tree;
    out.writeInt64 ((juce::int64) declaredTreeBytes);
    out.write (privateDataIdentifier, identifierBytes);
    return out.getMemoryBlock();
}

/** `processorState` followed by a trailer declaring the tree's own size. */
juce::MemoryBlock withTrailer (const juce::MemoryBlock& processorState, const juce::MemoryBlock& tree)
{
    return withTrailer (processorState, tree, tree.getSize());
}

/** A private value tree as JUCE writes one, with the counts given: `numProperties` and
    `numChildren` are declared, but no property or child follows.
*/
juce::MemoryBlock privateTree (int numProperties, int numChildren)
{
    juce::MemoryOutputStream out;
    out.writeString (privateDataIdentifier);
    out.writeCompressedInt (numProperties);
    out.writeCompressedInt (numChildren);
    return out.getMemoryBlock();
}

/** Trees each holding one child, `depth` deep. */
juce::MemoryBlock nestedTree (int depth)
{
    juce::MemoryOutputStream out;

    for (int i = 0; i < depth; ++i)
    {
        out.writeString ("T");
        out.writeCompressedInt (0);
        out.writeCompressedInt (1);
    }

    return out.getMemoryBlock();
}

/** A tree holding a tree whose first child is invalid (an empty type), then a sibling of that
    tree nested `depth` deep: the reader stops only the invalid child's parent.
*/
juce::MemoryBlock invalidChildThenNested (int depth)
{
    juce::MemoryOutputStream out;
    out.writeString ("T");
    out.writeCompressedInt (0);
    out.writeCompressedInt (2);
    out.writeString ("U");
    out.writeCompressedInt (0);
    out.writeCompressedInt (1);
    out.writeString ("");
    out << nestedTree (depth);
    return out.getMemoryBlock();
}

/** The host's own state layout around the component's state, as JUCE's hosting reads it. */
juce::MemoryBlock hostStateAround (const juce::MemoryBlock& componentState)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}
} // namespace

// A host hands IComponent::setState whatever a project file holds. The wrapper subtracted the
// trailer's declared size unchecked and then read there (0x7fffffff: out of bounds, a crash), and
// its tree reader trusted the counts it read (a child count reserved gigabytes, deep nesting
// overflowed the stack). A trailer that does not hold together is not read: the state before it
// is restored as it would be without one.
TEST_F (Vst3HostFixture, ForgedStateTrailersAreNotReadOutsideTheState)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    auto* volume = ownParameters (*first)[0];
    volume->setValueNotifyingHost (0.3f);

    const auto processorState = savedProcessorState (*first);
    ASSERT_GT (processorState.getSize(), 0u);
    const auto goodTree = privateTree (0, 0);

    struct Case
    {
        const char* name;
        juce::MemoryBlock componentState;
        bool restoresTheState;
    };
    const std::vector<Case> cases {
        { "a size of 0x7fffffff", withTrailer (processorState, goodTree, 0x7fffffff), true },
        { "the largest size", withTrailer (processorState, goodTree, ~juce::uint64 {}), true },
        { "a size one beyond the data",
          withTrailer (processorState, goodTree, processorState.getSize() + goodTree.getSize() + 1), true },
        { "nothing but a trailer", withTrailer ({}, {}, 0), false },
        { "a tree declaring 2^31 - 1 children", withTrailer (processorState, privateTree (0, 0x7fffffff)), true },
        { "a tree declaring 2^31 - 1 properties", withTrailer (processorState, privateTree (0x7fffffff, 0)), true },
        { "trees nested 100 000 deep", withTrailer (processorState, nestedTree (100000)), true },
        { "an invalid child, then a sibling nested 100 000 deep",
          withTrailer (processorState, invalidChildThenNested (100000)), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto second = load();
        ASSERT_NE (second, nullptr);
        const auto before = ownParameters (*second)[0]->getValue();
        const auto state = hostStateAround (c.componentState);
        second->setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_NEAR (ownParameters (*second)[0]->getValue(), c.restoresTheState ? 0.3f : before, 0.001f);
    }
}

// A project's state as the component reads it. The previous version wrote a current preset's name
// holding U+0001 as "&#1;", which the reader refused: the project's sound was lost; it restores.
// expat took a text in UTF-16 without a byte-order mark for UTF-16 and restored it, where a state
// is UTF-8 alone: it is refused.
TEST_F (Vst3HostFixture, AStateIsReadAsTheTextItsWriterWrote)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    ownParameters (*first)[0]->setValueNotifyingHost (0.3f);
    const auto processorState = savedProcessorState (*first);
    ASSERT_GT (processorState.getSize(), 0u);
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (processorState.getData()) + 8,
                                              (int) processorState.getSize() - 9);
    ASSERT_TRUE (text.contains ("PresetName=\"ELECTRICITY\""));

    const auto stateOf = [] (const void* bytes, size_t size)
    {
        juce::MemoryOutputStream out;
        out << "VC2!";
        out.writeInt ((int) size);
        out.write (bytes, size);
        out.writeByte (0);
        return out.getMemoryBlock();
    };
    const auto named = text.replace ("PresetName=\"ELECTRICITY\"", "PresetName=\"CTL&#1;CHAR\"");
    const auto utf16 = text.toUTF16();
    const auto utf16Bytes = (size_t) (utf16.findTerminatingNull().getAddress() - utf16.getAddress()) * 2;

    struct Case
    {
        const char* name;
        juce::MemoryBlock processorState;
        bool restores;
    };
    const std::vector<Case> cases {
        { "as saved", stateOf (text.toRawUTF8(), text.getNumBytesAsUTF8()), true },
        { "the previous version's name holding U+0001", stateOf (named.toRawUTF8(), named.getNumBytesAsUTF8()), true },
        { "UTF-16 without a byte-order mark", stateOf (utf16.getAddress(), utf16Bytes), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto second = load();
        ASSERT_NE (second, nullptr);
        const auto before = ownParameters (*second)[0]->getValue();
        const auto state = hostStateAround (withTrailer (c.processorState, privateTree (0, 0)));
        second->setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_NEAR (ownParameters (*second)[0]->getValue(), c.restores ? 0.3f : before, 0.001f);
    }
}

// Hosts send blocks longer than they prepared for (prepared 64 then sent 128, 512 then 1024, 1 then
// 64): the wrapper copied them into its scratch buffer of the prepared length, corrupting the heap.
// Such a block now plays exactly as the host's prepared-length pieces of it would.
TEST_F (Vst3HostFixture, BlocksLongerThanPreparedPlayAsThePreparedPiecesWould)
{
    struct Case
    {
        int prepared;
        int sent;
    };

    for (const auto c : { Case { 64, 128 }, Case { 512, 1024 }, Case { 1, 64 }, Case { 100, 4096 + 37 } })
    {
        SCOPED_TRACE (juce::String (c.prepared) + " then " + juce::String (c.sent));
        auto whole = load();
        auto pieces = load();
        ASSERT_TRUE (whole != nullptr && pieces != nullptr);
        whole->prepareToPlay (sampleRate, c.prepared);
        pieces->prepareToPlay (sampleRate, c.prepared);

        const auto channels = whole->getTotalNumOutputChannels();
        juce::AudioBuffer<float> wholeBlock (channels, c.sent), pieceBlock (channels, c.prepared);
        const auto noteOff = c.sent / 2 + 3;
        auto loudest = 0.0f;

        for (int block = 0; block < 6; ++block)
        {
            juce::MidiBuffer midi;

            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);

            if (block == 3)
                midi.addEvent (juce::MidiMessage::noteOff (1, 60), noteOff);

            const auto hostMidi = midi;
            wholeBlock.clear();
            whole->processBlock (wholeBlock, midi);
            loudest = std::max (loudest, wholeBlock.getMagnitude (0, 0, c.sent));

            for (int start = 0; start < c.sent; start += c.prepared)
            {
                const auto length = std::min (c.prepared, c.sent - start);
                juce::MidiBuffer pieceMidi;
                pieceMidi.addEvents (hostMidi, start, length, -start);
                juce::AudioBuffer<float> view (pieceBlock.getArrayOfWritePointers(), channels, 0, length);
                view.clear();
                pieces->processBlock (view, pieceMidi);

                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < length; ++i)
                        ASSERT_EQ (wholeBlock.getSample (ch, start + i), view.getSample (ch, i))
                            << "block " << block << " channel " << ch << " sample " << start + i;
            }
        }

        EXPECT_GT (loudest, 0.01f) << "the note is heard";
    }
}

// Zero-length blocks, lengths that change from block to block, and a new rate while a note plays.
TEST_F (Vst3HostFixture, OddBlockSequencesStayFiniteAndBounded)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, 256);
    const auto channels = instance->getTotalNumOutputChannels();

    struct Step
    {
        double rate;
        int length;
    };
    const Step steps[] = { { 0, 0 },     { 0, 256 },  { 0, 1 },      { 0, 0 },       { 0, 100 },
                           { 0, 9000 },  { 0, 7 },    { 96000, 0 },  { 96000, 512 }, { 96000, 2048 },
                           { 8000, 64 }, { 8000, 0 }, { 8000, 4096 } };
    bool noteSent = false;

    for (const auto& step : steps)
    {
        if (step.rate > 0 && step.rate != instance->getSampleRate())
            instance->prepareToPlay (step.rate, std::max (step.length, 1));

        juce::AudioBuffer<float> block (channels, std::max (step.length, 1));
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, 0, step.length);
        juce::MidiBuffer midi;

        if (! std::exchange (noteSent, true))
            midi.addEvent (juce::MidiMessage::noteOn (1, 48, static_cast<juce::uint8> (127)), 0);

        view.clear();
        instance->processBlock (view, midi);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < step.length; ++i)
                ASSERT_TRUE (std::isfinite (view.getSample (ch, i)) && std::abs (view.getSample (ch, i)) <= 4.0f)
                    << "length " << step.length << " sample " << i;
    }
}
