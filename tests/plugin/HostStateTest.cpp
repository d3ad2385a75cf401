#include "plugin/HostState.h"
#include "plugin/OrlanProcessor.h"
#include "plugin/ProcessorTestSupport.h"
#include "support/HostileXml.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr uint32_t magicNumber = 0x21324356;
constexpr size_t headerBytes = 8;

juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restoreState (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

/** A binary state around any text, with the length field as given. */
juce::MemoryBlock makeBlob (const juce::String& text, uint32_t magic = magicNumber, int64_t lengthField = -1)
{
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (magic));
    out.writeInt (static_cast<int> (lengthField >= 0 ? static_cast<uint32_t> (lengthField)
                                                     : static_cast<uint32_t> (text.getNumBytesAsUTF8())));
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::String textOf (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + headerBytes,
                                   static_cast<int> (block.getSize() - headerBytes - 1));
}

/** The text with a byte inserted before its first child that is no UTF-8 character. */
juce::String notUtf8 (const juce::String& text)
{
    auto bytes = text.toStdString();
    bytes.insert (bytes.find ("<PARAM"), "\xec");
    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}

class HostStateFixture : public ::testing::Test
{
protected:
    std::unique_ptr<juce::XmlElement> savedXml()
    {
        const auto block = saveState (processor);
        return juce::parseXML (textOf (block));
    }

    /** The saved state with one PARAM child's value replaced, or removed when value is null. */
    juce::MemoryBlock stateWithValue (const juce::String& id, const char* value)
    {
        auto xml = savedXml();

        for (auto* child : xml->getChildIterator())
        {
            if (child->getStringAttribute ("id") != id)
                continue;

            if (value == nullptr)
                xml->removeChildElement (child, true);
            else
                child->setAttribute ("value", value);

            break;
        }

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }

    float value (const juce::String& id) { return processor.valueTreeState.getRawParameterValue (id)->load(); }

    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    OrlanProcessor processor;
};
} // namespace

TEST_F (HostStateFixture, WritesMagicLengthOneLineXmlAndChildrenInIdOrder)
{
    const auto block = saveState (processor);
    const auto* bytes = static_cast<const char*> (block.getData());
    ASSERT_GT (block.getSize(), headerBytes + 1);

    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9) << "exactly 9 bytes besides the text";
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = textOf (block);
    EXPECT_TRUE (text.startsWith (R"(<?xml version="1.0" encoding="UTF-8"?> <Parameters )")) << text.substring (0, 80);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), "ELECTRICITY") << "the start-up preset, as the list names it";
    EXPECT_EQ (xml->getStringAttribute ("HasPresetBeenModified"), "0");

    juce::StringArray ids;

    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        ids.add (child->getStringAttribute ("id"));
    }

    EXPECT_EQ (ids.size(), 75);
    EXPECT_EQ (ids[0], "AmpAttack");

    for (int i = 1; i < ids.size(); ++i)
        EXPECT_LT (std::strcmp (ids[i - 1].toRawUTF8(), ids[i].toRawUTF8()), 0) << ids[i - 1] << " before " << ids[i];

    // Plain values in user units.
    EXPECT_EQ (xml->getChildByAttribute ("id", "ArpeggiatorSyncRate")->getDoubleAttribute ("value"),
               value ("ArpeggiatorSyncRate"));
}

TEST_F (HostStateFixture, RoundTripRestoresValuesNameAndModifiedMark)
{
    setPlainValue (processor.valueTreeState, "Volume", -12.0f);
    setPlainValue (processor.valueTreeState, "FilterCutoff", 1000.0f);
    setPlainValue (processor.valueTreeState, "ArpeggiatorSyncRate", 3.0f);
    setPlainValue (processor.valueTreeState, "FilterState", 0.0f);
    ASSERT_TRUE (processor.presetManager->presetModified);
    const auto block = saveState (processor);
    EXPECT_EQ (juce::parseXML (textOf (block))->getStringAttribute ("HasPresetBeenModified"), "1");

    OrlanProcessor second;
    second.presetManager->presetDisplayChanged = false;
    restoreState (second, block);

    EXPECT_EQ (plainValues (second.valueTreeState, second), plainValues (processor.valueTreeState, processor));
    EXPECT_TRUE (second.presetManager->presetModified) << "modified although restoring set parameters";
    EXPECT_TRUE (second.presetManager->presetDisplayChanged);
    EXPECT_EQ (second.presetManager->stateName, "ELECTRICITY");
    ASSERT_NE (second.presetManager->currentPreset, nullptr);
    EXPECT_EQ (second.presetManager->currentPreset->name, "ELECTRICITY");
    EXPECT_FALSE (second.kernel->needsReset) << "a state keeps the voices sounding: the kernel takes it up itself";
}

TEST_F (HostStateFixture, RestoreRepairsMissingUnusableAndOutOfRangeValues)
{
    struct RepairCase
    {
        const char* id;
        const char* value; // null: the child is missing
        float expected;
    };

    const RepairCase cases[] = {
        { "Glide", nullptr, 0.0f },          // missing: the default
        { "Volume", "nan", -6.0f },          // not finite: the default
        { "Volume", "inf", -6.0f },          //
        { "Volume", "-1e999", -6.0f },       // overflows to infinity
        { "Volume", "1e3814697265", -6.0f }, // an exponent beyond int (found by fuzzing)
        { "Volume", "loud", -6.0f },         // not a number
        { "Volume", "", -6.0f },             //
        { "Volume", "3dB", -6.0f },          // trailing text
        { "MasterDetune", "1e6", 50.0f },    // clamped to the range
        { "MasterDetune", "-77.5", -50.0f }, //
        { "MasterDetune", "12.25", 12.25f }, // taken as it is
        { "ArpeggiatorRepeat", "99", 8.0f }, // integer parameter clamped
        { "FilterState", "-3", 0.0f },       // switch
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = " + (c.value == nullptr ? "<missing>" : c.value));

        // Start from values that differ from the defaults, so that a kept value shows.
        setPlainValue (processor.valueTreeState, "Glide", 300.0f);
        setPlainValue (processor.valueTreeState, "Volume", -20.0f);
        setPlainValue (processor.valueTreeState, "MasterDetune", 5.0f);
        setPlainValue (processor.valueTreeState, "ArpeggiatorRepeat", 3.0f);

        restoreState (processor, stateWithValue (c.id, c.value));
        EXPECT_FLOAT_EQ (value (c.id), snappedPlainValue (processor.valueTreeState, c.id, c.expected));

        for (auto* p : processor.getParameters())
        {
            const auto v = dynamic_cast<juce::RangedAudioParameter*> (p)->getValue();
            EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f);
        }
    }
}

TEST_F (HostStateFixture, AStateRestoresWhateverCharactersThePresetsNameHolds)
{
    // A user preset's name is its file's name, which may hold characters XML cannot carry; the
    // state written under it must still restore.
    const juce::juce_wchar unstorable[] { 0x01, 0x0b, 0x1f, 0xfffe };

    for (const auto c : unstorable)
    {
        SCOPED_TRACE (static_cast<int> (c));
        processor.presetManager->selectStatePreset ("A" + juce::String::charToString (c) + "B\tC");
        setPlainValue (processor.valueTreeState, "Volume", -12.0f);
        const auto block = saveState (processor);

        OrlanProcessor second;
        restoreState (second, block);
        EXPECT_EQ (second.valueTreeState.getRawParameterValue ("Volume")->load(), value ("Volume"));
        EXPECT_NE (value ("Volume"), second.valueTreeState.getParameter ("Volume")->convertFrom0to1 (
                                         second.valueTreeState.getParameter ("Volume")->getDefaultValue()));
        EXPECT_EQ (second.presetManager->stateName, "AB\tC");
    }
}

// The previous version wrote the name as it stood, and JUCE's writer wrote its unstorable
// characters as references ("CTL&#1;CHAR"), which expat refused: the whole state, the project's
// sound, was lost. It restores, the name without those characters.
TEST_F (HostStateFixture, AStateOfThePreviousVersionRestoresWhateverItsNameHeld)
{
    struct Case
    {
        const char* name;
        juce::String presetName;
        juce::String restoredName;
    };
    const std::vector<Case> cases {
        { "U+0001",
          juce::String::fromUTF8 ("CTL\x01"
                                  "CHAR"),
          "CTLCHAR" },
        { "ESC, BEL and U+FFFE",
          juce::String::fromUTF8 ("\x1b"
                                  "A\x07"
                                  "B\xef\xbf\xbe"),
          "AB" },
        { "nothing else", juce::String::fromUTF8 ("\x01"), "" },
    };

    setPlainValue (processor.valueTreeState, "Volume", -12.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto tree = processor.valueTreeState.copyState();
        tree.setProperty (HostState::presetNameProperty, c.presetName, nullptr);
        tree.setProperty (HostState::presetModifiedProperty, true, nullptr);
        juce::MemoryBlock block;
        HostState::write (tree, block);
        ASSERT_TRUE (textOf (block).contains ("&#"));

        OrlanProcessor second;
        second.presetManager->presetDisplayChanged = false;
        restoreState (second, block);
        EXPECT_EQ (second.valueTreeState.getRawParameterValue ("Volume")->load(), value ("Volume"));
        EXPECT_TRUE (second.presetManager->presetDisplayChanged);
        EXPECT_TRUE (second.presetManager->presetModified);
        EXPECT_EQ (second.presetManager->stateName, c.restoredName);
    }
}

// A state saved, restored into another instance and saved again is the same bytes, so that a host
// comparing them sees an untouched project as unchanged: for a fresh instance and after three factory
// presets. A preset sets its choices and sync rates by name, which the tree held as whole numbers,
// written "3" where the same value restored was written "3.0". A state holding its whole values in
// that earlier form still restores the same values, and is then saved in the one form.
TEST_F (HostStateFixture, ARestoredStateSavesTheBytesItWasRestoredFrom)
{
    for (const juce::String preset : { "", "POLAR HAZE", "RADIO GHOST", "WOBBLE ENGINE" })
    {
        SCOPED_TRACE (preset);
        OrlanProcessor saved;

        if (preset.isNotEmpty())
        {
            ASSERT_TRUE (saved.presetManager->selectPresetByName (preset, true));
        }

        const auto first = saveState (saved);
        OrlanProcessor restored;
        restoreState (restored, first);
        const auto again = saveState (restored);
        EXPECT_EQ (again.getSize(), first.getSize());
        EXPECT_EQ (textOf (again), textOf (first));
        EXPECT_TRUE (again == first);

        auto xml = juce::parseXML (textOf (first));
        ASSERT_NE (xml, nullptr);
        int whole = 0;

        for (auto* child : xml->getChildIterator())
        {
            if (const auto text = child->getStringAttribute ("value"); text.endsWith (".0"))
            {
                child->setAttribute ("value", text.dropLastCharacters (2));
                ++whole;
            }
        }

        EXPECT_GE (whole, 14);
        juce::MemoryBlock earlier;
        juce::AudioProcessor::copyXmlToBinary (*xml, earlier);
        OrlanProcessor fromEarlier;
        restoreState (fromEarlier, earlier);
        EXPECT_EQ (plainValues (fromEarlier.valueTreeState, fromEarlier), plainValues (saved.valueTreeState, saved));
        EXPECT_TRUE (saveState (fromEarlier) == first);
    }
}

// A property on the root that the product does not write is carried into every later state; one of
// 3.9 MB made every later state 4 MB. Such properties are carried only while they are small.
TEST_F (HostStateFixture, PropertiesTheProductDoesNotWriteAreCarriedOnlyWhileSmall)
{
    const auto clean = saveState (processor);

    struct Case
    {
        const char* name;
        std::vector<std::pair<juce::String, juce::String>> properties;
        /** The properties the later state holds again. */
        std::vector<juce::String> carried;
    };
    const std::vector<Case> cases {
        { "one short property", { { "Host", "kept" } }, { "Host" } },
        { "one of 3.9 MB", { { "Huge", juce::String::repeatedString ("x", 3900 * 1024) } }, {} },
        { "a short one, then a long one",
          { { "Host", "kept" }, { "Long", juce::String::repeatedString ("x", 2000) } },
          { "Host" } },
        { "200 short ones, carried as far as they fit",
          []
          {
              std::vector<std::pair<juce::String, juce::String>> many;

              for (int i = 0; i < 200; ++i)
                  many.emplace_back ("P" + juce::String (i), juce::String::repeatedString ("v", 20));

              return many;
          }(),
          { "P0", "P1" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restoreState (processor, clean);
        auto xml = juce::parseXML (textOf (clean));

        for (const auto& [name, text] : c.properties)
            xml->setAttribute (name, text);

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        restoreState (processor, block);

        const auto later = saveState (processor);
        // Each carried property costs four bytes of markup besides its name and value.
        EXPECT_LT (later.getSize(), clean.getSize() + 2 * HostState::maxCarriedPropertyBytes);
        const auto laterXml = juce::parseXML (textOf (later));

        for (const auto& name : c.carried)
            EXPECT_TRUE (laterXml->hasAttribute (name)) << name;

        EXPECT_FALSE (laterXml->hasAttribute ("Huge"));
        EXPECT_FALSE (laterXml->hasAttribute ("Long"));
        EXPECT_EQ (laterXml->getStringAttribute (HostState::presetNameProperty), "ELECTRICITY");
    }
}

TEST_F (HostStateFixture, RestoreSelectsTheNamedPresetAndTakesTheModifiedMark)
{
    struct FlagCase
    {
        const char* presetName;     // null: no attribute
        const char* modifiedText;   // null: no attribute
        const char* expectedPreset; // the current preset afterwards; null: none
        bool expectedModified;
        const char* expectedName; // the current name, which the header shows
        const char* savedName;    // the name a later save writes
    };

    // Before each case DEFAULT is current and the mark set. A name no preset has is the state's
    // own: no listed preset holds these values, so none stays current under its name.
    const FlagCase cases[] = {
        { "Electricity", "0", "ELECTRICITY", false, "ELECTRICITY", "ELECTRICITY" }, // found without regard to case
        { "ELECTRICITY", "1", "ELECTRICITY", true, "ELECTRICITY", "ELECTRICITY" },
        { "No Such Preset", "1", nullptr, true, "No Such Preset", "No Such Preset" },
        { nullptr, nullptr, nullptr, false, "", "Default" }, // absent: no name, not modified
        { "Electricity", "true", "ELECTRICITY", true, "ELECTRICITY", "ELECTRICITY" },
        { "Electricity", "Yes", "ELECTRICITY", true, "ELECTRICITY", "ELECTRICITY" },
        { "Electricity", "no", "ELECTRICITY", false, "ELECTRICITY", "ELECTRICITY" },
        { "Electricity", "", "ELECTRICITY", false, "ELECTRICITY", "ELECTRICITY" },
    };

    auto xml = savedXml();
    xml->getChildByAttribute ("id", "Volume")->setAttribute ("value", -18.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.presetName == nullptr ? "<none>" : c.presetName) + " / " +
                      (c.modifiedText == nullptr ? "<none>" : c.modifiedText));

        ASSERT_TRUE (processor.presetManager->selectPresetByName ("Default", false));
        processor.presetManager->presetModified = true;
        setPlainValue (processor.valueTreeState, "Volume", -6.0f);

        xml->removeAttribute ("PresetName");
        xml->removeAttribute ("HasPresetBeenModified");

        if (c.presetName != nullptr)
            xml->setAttribute ("PresetName", c.presetName);

        if (c.modifiedText != nullptr)
            xml->setAttribute ("HasPresetBeenModified", c.modifiedText);

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        restoreState (processor, block);

        EXPECT_EQ (processor.presetManager->stateName, juce::String (c.presetName == nullptr ? "" : c.presetName));
        auto* current = processor.presetManager->currentPreset;

        EXPECT_EQ (current != nullptr ? current->name : juce::String ("<none>"),
                   juce::String (c.expectedPreset != nullptr ? c.expectedPreset : "<none>"));

        EXPECT_EQ (processor.presetManager->getCurrentPresetName(), juce::String (c.expectedName));
        EXPECT_EQ (juce::parseXML (textOf (saveState (processor)))->getStringAttribute ("PresetName"),
                   juce::String (c.savedName));
        EXPECT_EQ (processor.presetManager->presetModified.load(), c.expectedModified);
        EXPECT_FLOAT_EQ (value ("Volume"), snappedPlainValue (processor.valueTreeState, "Volume", -18.0f))
            << "the values apply whatever the name";
    }
}

TEST_F (HostStateFixture, RestoresLowerCaseRootAndDropsUnknownChildren)
{
    auto xml = savedXml();
    xml->setTagName ("parameters");
    xml->getChildByAttribute ("id", "Volume")->setAttribute ("value", -18.0);
    auto* unknown = xml->createNewChildElement ("PARAM");
    unknown->setAttribute ("id", "Osc1Tune");
    unknown->setAttribute ("value", 7.0);
    xml->setAttribute ("SomethingElse", "kept");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);

    restoreState (processor, block);
    EXPECT_FLOAT_EQ (value ("Volume"), snappedPlainValue (processor.valueTreeState, "Volume", -18.0f));

    const auto saved = savedXml();
    EXPECT_EQ (saved->getTagName(), "Parameters");
    EXPECT_EQ (saved->getStringAttribute ("SomethingElse"), "kept");
    EXPECT_EQ (saved->getChildByAttribute ("id", "Osc1Tune"), nullptr);
    EXPECT_EQ (saved->getNumChildElements(), 75);
}

TEST_F (HostStateFixture, GarbageLeavesThePluginAsItWas)
{
    setPlainValue (processor.valueTreeState, "Volume", -14.0f);
    processor.presetManager->presetModified = false;
    processor.presetManager->presetDisplayChanged = false;
    processor.kernel->needsReset = false;
    const auto before = saveState (processor);

    const auto validText = textOf (before);
    auto truncated = before;
    truncated.setSize (before.getSize() - 40);

    const auto topBit =
        makeBlob (validText, magicNumber, static_cast<int64_t> (0x80000000u | validText.getNumBytesAsUTF8()));

    struct GarbageCase
    {
        const char* name;
        juce::MemoryBlock data;
    };

    const GarbageCase cases[] = {
        { "empty", {} },
        { "header only", juce::MemoryBlock (before.getData(), headerBytes) },
        { "header and one byte", juce::MemoryBlock (before.getData(), headerBytes + 1) },
        { "another magic number", makeBlob (validText, 0x12345678) },
        { "a length of zero", makeBlob (validText, magicNumber, 0) },
        { "a length with its top bit set", topBit },
        { "truncated", truncated },
        { "a length beyond the data",
          makeBlob (validText, magicNumber, static_cast<int64_t> (validText.getNumBytesAsUTF8() + 100)) },
        { "not XML", makeBlob ("Parameters Volume=0") },
        { "cut-off XML", makeBlob (validText.dropLastCharacters (20)) },
        { "another root tag",
          makeBlob (validText.replace ("<Parameters ", "<Settings ").replace ("</Parameters>", "</Settings>")) },
        // Found by fuzzing: texts the XML library reads wrongly, hangs on or reads beyond.
        { "an attribute named twice",
          makeBlob (validText.replace ("id=\"Osc2Fine\" value=\"", "id=\"Osc2Fine\" value=\"98\" value=\"")) },
        { "an unfinished character reference", makeBlob (validText.replace ("</Parameters>", "&#x")) },
        { "bytes that are not UTF-8", makeBlob (notUtf8 (validText)) },
        // Hostile hosts: nesting that overflowed the XML reader's stack, and attributes that took
        // minutes to check for repeats.
        { "nested 100 000 deep",
          makeBlob (validText.replace ("</Parameters>", juce::String (HostileXml::nested (100000, "PARAM") + "</Parameters>"))) },
        { "an unreadable element, then nesting 100 000 deep",
          makeBlob (validText.replace ("</Parameters>", juce::String (HostileXml::nestedPastUnreadableElement (100000) + "</Parameters>"))) },
        { "10 000 attributes on one element",
          makeBlob (validText.replace ("<PARAM id=\"Volume\"", juce::String ("<PARAM" + HostileXml::attributes (10000) + " id=\"Volume\""))) },
        { "random bytes",
          []
          {
              juce::MemoryBlock noise (4096);
              juce::Random random (7);
              random.fillBitsRandomly (noise.getData(), noise.getSize());
              return noise;
          }() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor.setStateInformation (c.data.getData(), static_cast<int> (c.data.getSize()));
        EXPECT_EQ (saveState (processor), before);
        EXPECT_FALSE (processor.presetManager->presetDisplayChanged);
        EXPECT_FALSE (processor.kernel->needsReset);
    }

    // The same text in a well-formed blob is restored, so the cases above fail for their fault.
    const auto wellFormed = makeBlob (validText);
    processor.setStateInformation (wellFormed.getData(), static_cast<int> (wellFormed.getSize()));
    EXPECT_TRUE (processor.presetManager->presetDisplayChanged);

    // JUCE's reader looped for ever on a processing instruction inside the root, then text; it is
    // well-formed XML, which no longer reaches that reader, and the state restores.
    setPlainValue (processor.valueTreeState, "Volume", -30.0f);
    const auto withInstruction = makeBlob (validText.replace ("<PARAM id=\"Volume\"", "<?x?>v<PARAM id=\"Volume\""));
    processor.setStateInformation (withInstruction.getData(), static_cast<int> (withInstruction.getSize()));
    EXPECT_EQ (value ("Volume"), snappedPlainValue (processor.valueTreeState, "Volume", -14.0f));
}

TEST_F (HostStateFixture, ReadXmlAcceptsExactlyTheWrittenLayout)
{
    juce::MemoryBlock block;
    HostState::write (processor.valueTreeState.copyState(), block);
    const auto xml = HostState::readXml (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Parameters");

    // Without the trailing zero byte the text is still complete.
    EXPECT_NE (HostState::readXml (block.getData(), static_cast<int> (block.getSize() - 1)), nullptr);
    EXPECT_EQ (HostState::readXml (block.getData(), static_cast<int> (block.getSize() - 2)), nullptr);
    EXPECT_EQ (HostState::readXml (nullptr, 100), nullptr);
}

TEST_F (HostStateFixture, RestoreOnTheHostThreadWhileTheTimerSortsThePresetList)
{
    // Until an editor opens, JUCE on Linux runs the plug-in's timer on a thread of its own while
    // the host restores state from another: the restore's preset lookup must never see the list
    // half-sorted.
    constexpr int rounds = 200;
    const auto state = saveState (processor);
    std::atomic<bool> restoring { true };

    std::thread host (
        [&]
        {
            for (int i = 0; i < rounds; ++i)
                restoreState (processor, state);

            restoring = false;
        });

    while (restoring)
    {
        processor.presetManager->presetListNeedsSort = true;
        processor.timerCallback();
    }

    host.join();
    ASSERT_NE (processor.presetManager->currentPreset, nullptr);
    EXPECT_EQ (processor.presetManager->currentPreset->name, "ELECTRICITY");
}
