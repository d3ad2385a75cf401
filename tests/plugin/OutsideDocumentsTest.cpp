#include "plugin/OrlanProcessor.h"
#include "plugin/ProcessorTestSupport.h"
#include "plugin/Vst3WrapperGuards.h"

#include "support/HangLimit.h"
#include "support/HostileXml.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

// Documents that hosts and files hand the plug-in, far beyond anything it writes: each ends in
// defined behaviour within a generous second and without a burst of memory.
namespace
{
juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** A state's text as the processor writes it, with `extra` before the root's end tag. */
juce::MemoryBlock stateWith (juce::AudioProcessor& processor, const std::string& extra)
{
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary (saveState (processor).getData(), (int) saveState (processor).getSize());
    auto text = xml->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
    text.insert (text.rfind ("</"), extra);

    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

long peakKilobytes()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double secondsTaken (const std::function<void()>& call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

class OutsideDocumentsTest : public ::testing::Test
{
protected:
    float value (const juce::String& id) { return processor->valueTreeState.getRawParameterValue (id)->load(); }

    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<OrlanProcessor> processor;
};

/** The bytes of a binary value tree with one node of `count` int properties of distinct names,
    written by hand: the library itself would take seconds to hold the names.
*/
juce::MemoryBlock treeWithNames (int count)
{
    juce::MemoryOutputStream out;
    out.writeString ("JUCEPrivateData");
    out.writeCompressedInt (count);

    for (int i = 0; i < count; ++i)
    {
        out.writeString ("n" + juce::String (i));
        out.writeCompressedInt (5);
        out.writeByte (1);
        out.writeInt (i);
    }

    out.writeCompressedInt (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock stateWithTrailer (const juce::MemoryBlock& tree)
{
    juce::MemoryOutputStream out;
    out << "VC2!processor state";
    out.writeInt64 (0);
    out << tree;
    out.writeInt64 ((juce::int64) tree.getSize());
    out << "JUCEPrivateData";
    return out.getMemoryBlock();
}
} // namespace

// Every distinct attribute or property name went into the library's name pool, one insertion
// moving all the names after it: hundreds of thousands took 15 to 17 seconds. Such documents are
// refused like over-deep ones; our own use some tens of names.
TEST_F (OutsideDocumentsTest, ManyDistinctNamesAreRefusedWithinASecond)
{
    constexpr int presetNames = 350000;
    const auto preset = HostileXml::plist ("<key>Volume</key><real>-7</real>" + HostileXml::manyNames (presetNames));
    ASSERT_LT (preset.size(), (size_t) 4 * 1024 * 1024) << "within the preset file size limit";
    ASSERT_TRUE (home.getPresetFolder().createDirectory());
    ASSERT_TRUE (home.getPresetFolder().getChildFile ("Names.orprs").replaceWithData (preset.data(), preset.size()));
    processor = std::make_unique<OrlanProcessor>();
    ASSERT_TRUE (processor->presetManager->selectPresetByName ("DEFAULT", true));
    const auto defaultVolume = value ("Volume");
    juce::MemoryBlock before;

    struct Case
    {
        const char* name;
        std::function<void()> call;
        std::function<void()> check;
    };
    const auto state = stateWith (*processor, HostileXml::manyNames (presetNames, "PARAM"));
    const auto trailer = stateWithTrailer (treeWithNames (200000));
    const auto fewNames = stateWithTrailer (treeWithNames (1000));
    const std::vector<Case> cases {
        { "a user preset with 350 000 names, loaded as a damaged one (defaults)",
          [&] { ASSERT_TRUE (processor->presetManager->selectPresetByName ("Names", true)); },
          [&] { EXPECT_EQ (value ("Volume"), defaultVolume); } },
        { "a host state with 350 000 names, refused",
          [&]
          {
              before = saveState (*processor);
              processor->setStateInformation (state.getData(), (int) state.getSize());
          },
          [&] { EXPECT_EQ (saveState (*processor), before); } },
        { "a VST3 trailer with 200 000 names, passed whole to the processor",
          [&] { EXPECT_FALSE (Vst3WrapperGuards::hasSafePrivateData (trailer.getData(), trailer.getSize())); },
          [&] { EXPECT_TRUE (Vst3WrapperGuards::hasSafePrivateData (fewNames.getData(), fewNames.getSize())); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_LT (secondsTaken (c.call), TestLimits::hangSeconds);
        c.check();
    }
}

// A state with a million unknown children took 10 s and 936 MB to restore and was handed back whole
// by every later save. A restore keeps what the instrument knows; a document with more elements than
// any state of ours is refused.
TEST_F (OutsideDocumentsTest, RestoringKeepsOnlyWhatTheInstrumentKnows)
{
    processor = std::make_unique<OrlanProcessor>();
    const auto clean = saveState (*processor);
    const auto defaultVolume = value ("Volume");

    const auto unknownChildren = [] (int count)
    {
        std::string text;

        for (int i = 0; i < count; ++i)
            text += "<PARAM id=\"Unknown" + std::to_string (i) + "\" value=\"1\"/>";

        return text;
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock state;
        bool restored;
    };
    const std::vector<Case> cases {
        { "1 000 000 unknown children (31 MB), refused", stateWith (*processor, unknownChildren (1000000)), false },
        { "10 000 unknown children, dropped", stateWith (*processor, unknownChildren (10000)), true },
        { "a known parameter again, nesting unknown children",
          stateWith (*processor,
                     "<PARAM id=\"Volume\" value=\"-30\" other=\"x\">" + unknownChildren (100) + "</PARAM>"),
          true },
    };

    const auto peakBefore = peakKilobytes();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor->setStateInformation (clean.getData(), (int) clean.getSize());
        setPlainValue (processor->valueTreeState, "Volume", -12.0f);
        processor->presetManager->presetDisplayChanged = false;

        EXPECT_LT (secondsTaken ([&] { processor->setStateInformation (c.state.getData(), (int) c.state.getSize()); }),
                   TestLimits::hangSeconds);
        EXPECT_EQ ((bool) processor->presetManager->presetDisplayChanged, c.restored);
        EXPECT_EQ (value ("Volume"),
                   c.restored ? defaultVolume : snappedPlainValue (processor->valueTreeState, "Volume", -12.0f))
            << "the state's own value, not a repeat's";

        const auto later = juce::AudioProcessor::getXmlFromBinary (saveState (*processor).getData(),
                                                                   (int) saveState (*processor).getSize());
        ASSERT_NE (later, nullptr);
        EXPECT_EQ (later->getNumChildElements(), 75);
        EXPECT_EQ (later->getChildByAttribute ("id", "Unknown0"), nullptr);

        for (const auto* child : later->getChildIterator())
            EXPECT_EQ (child->getNumChildElements(), 0);
    }

    EXPECT_LT (peakKilobytes() - peakBefore, 100 * 1024) << "kilobytes added to the peak";
}
