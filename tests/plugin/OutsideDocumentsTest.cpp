#include "plugin/OrlanProcessor.h"
#include "plugin/ProcessorTestSupport.h"
#include "plugin/SettingsFile.h"
#include "plugin/Vst3WrapperGuards.h"

#include "support/HangLimit.h"
#include "support/HostileXml.h"
#include "support/ScopedLocale.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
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

/** A tree whose one property is an array of `count` empty values, each a single byte. */
juce::MemoryBlock treeWithArray (int count)
{
    juce::MemoryOutputStream array;
    array.writeByte (7);
    array.writeCompressedInt (count);
    array.writeRepeatedByte (0, (size_t) count);

    juce::MemoryOutputStream out;
    out.writeString ("Tree");
    out.writeCompressedInt (1);
    out.writeString ("values");
    out.writeCompressedInt ((int) array.getDataSize());
    out << array.getMemoryBlock();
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
        EXPECT_LT (TestLimits::cpuSecondsTaken (c.call), TestLimits::hangSeconds);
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

        EXPECT_LT (TestLimits::cpuSecondsTaken (
                       [&] { processor->setStateInformation (c.state.getData(), (int) c.state.getSize()); }),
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

namespace
{
enum class Utf16
{
    withByteOrderMark,
    littleEndian,
    bigEndian
};

std::string inUtf16 (const std::string& utf8, Utf16 form)
{
    const auto text = juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
    juce::MemoryOutputStream out;
    const auto write = [&] (int unit)
    { form == Utf16::bigEndian ? out.writeShortBigEndian ((short) unit) : out.writeShort ((short) unit); };

    if (form == Utf16::withByteOrderMark)
        write (0xfeff);

    for (const auto* unit = text.toUTF16().getAddress(); *unit != 0; ++unit)
        write (*unit);

    return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
}
} // namespace

// Text from outside goes to one parser, whatever the entrance and the locale. A text that JUCE's
// reader read by the locale (an unfinished comment in a tag, then a name beginning beyond ASCII)
// was accepted in a UTF-8 locale and then took 40 to 100 seconds; a file of a byte-order mark alone
// was read one byte past its end; well-formed files the guard did not model were refused, so that a
// user preset played the initial sound under its name.
TEST_F (OutsideDocumentsTest, EveryEntranceReadsOutsideXmlAlikeInEveryLocale)
{
    const ScopedLocale locale ("C.UTF-8");
    ASSERT_TRUE (locale.wasSet());

    ASSERT_TRUE (home.getPresetFolder().createDirectory());
    processor = std::make_unique<OrlanProcessor>();
    setPlainValue (processor->valueTreeState, "Volume", -12.0f);
    const auto clean = saveState (*processor);
    const auto stateText =
        juce::String::fromUTF8 (static_cast<const char*> (clean.getData()) + 8, (int) clean.getSize() - 9)
            .toStdString();

    struct Entrance
    {
        const char* name;
        const char* root;
        /** The entrance's document with `inside` in its root and `after` after it. */
        std::function<std::string (const std::string& inside, const std::string& after)> document;
        /** True when the entrance read the values of `bytes`. */
        std::function<bool (const std::string& bytes)> reads;
    };
    const auto settingsFile = home.getFolder().getChildFile ("settings");
    const std::vector<Entrance> entrances {
        { "host state", "Parameters",
          [&] (const std::string& inside, const std::string& after)
          {
              auto text = stateText;
              text.insert (text.rfind ("</"), inside);
              return text + after;
          },
          [&] (const std::string& bytes)
          {
              juce::MemoryOutputStream out;
              out.writeInt (0x21324356);
              out.writeInt ((int) bytes.size());
              out.write (bytes.data(), bytes.size());
              out.writeByte (0);
              processor->setStateInformation (clean.getData(), (int) clean.getSize());
              setPlainValue (processor->valueTreeState, "Volume", -30.0f);
              const auto before = saveState (*processor);
              processor->setStateInformation (out.getData(), (int) out.getDataSize());

              if (value ("Volume") == snappedPlainValue (processor->valueTreeState, "Volume", -12.0f))
                  return true;

              EXPECT_EQ (saveState (*processor), before) << "a refused state leaves nothing behind";
              return false;
          } },
        { "user preset", "plist",
          [] (const std::string& inside, const std::string& after)
          {
              return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                     "<key>Categories</key><array><string>pads" +
                     inside + "</string></array><key>Volume</key><real>-7</real></dict></plist>\n" + after;
          },
          [&] (const std::string& bytes)
          {
              const auto file = home.getPresetFolder().getChildFile ("Row.orprs");
              EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
              processor = std::make_unique<OrlanProcessor>();
              processor->presetManager->selectPresetByName ("Row", true);
              return value ("Volume") == snappedPlainValue (processor->valueTreeState, "Volume", -7.0f);
          } },
        { "settings file", "PROPERTIES",
          [] (const std::string& inside, const std::string& after)
          {
              return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"" +
                     buildFavouritesKey().toStdString() + "\" val=\"ALL/DEFAULT&#10;\"/>\n" + inside +
                     "</PROPERTIES>\n" + after;
          },
          [&] (const std::string& bytes)
          {
              EXPECT_TRUE (settingsFile.replaceWithData (bytes.data(), bytes.size()));
              return SettingsFile (settingsFile).getValue (buildFavouritesKey()) == "ALL/DEFAULT\n";
          } },
    };

    struct Input
    {
        const char* name;
        std::function<std::string (const Entrance&)> bytes;
        bool read;
        /** A host state is UTF-8 text alone. */
        bool readAsHostState;
    };
    const auto decorated = [] (std::string inside, std::string after = {})
    { return [=] (const Entrance& e) { return e.document (inside, after); }; };
    std::string names;

    while (names.size() < 800 * 1024)
        names += "name='";

    const std::vector<Input> inputs {
        { "an unfinished comment in the root's tag, then a name beginning beyond ASCII, then name=' (800 KB)",
          [&] (const Entrance& e) { return "<" + std::string (e.root) + " <!--\xc3\xa9" + names; }, false, false },
        { "a byte-order mark alone", [] (const Entrance&) { return std::string ("\xef\xbb\xbf"); }, false, false },
        { "a comment holding & and <?", decorated ("<!-- fish & chips <?pi -->"), true, true },
        { "CDATA holding &", decorated ("<![CDATA[fish & chips]]>"), true, true },
        { "a processing instruction after the root", decorated ("", "<?done?>\n"), true, true },
        { "a reference with leading zeros", decorated ("&#x000000E9;"), true, true },
        { "UTF-16 with a character beyond the Basic Multilingual Plane",
          [] (const Entrance& e) { return inUtf16 (e.document ("\xf0\x9f\x98\x80", {}), Utf16::withByteOrderMark); },
          true, false },
        // JUCE's writer writes the characters XML cannot carry as references, which expat refuses:
        // such a file was refused whole.
        { "references JUCE's writer makes for U+0001, ESC, BEL, U+FFFE and U+FFFF",
          decorated ("&#1;&#27;&#7;&#65534;&#65535;"), true, true },
        // expat took the zero bytes for UTF-16 and read it, against the rule that only a byte-order
        // mark makes UTF-16.
        { "UTF-16 without a byte-order mark, little-endian",
          [] (const Entrance& e) { return inUtf16 (e.document ({}, {}), Utf16::littleEndian); }, false, false },
        { "UTF-16 without a byte-order mark, big-endian",
          [] (const Entrance& e) { return inUtf16 (e.document ({}, {}), Utf16::bigEndian); }, false, false },
    };

    for (const auto& entrance : entrances)
    {
        for (const auto& input : inputs)
        {
            const auto read = &entrance == &entrances.front() ? input.readAsHostState : input.read;
            SCOPED_TRACE (std::string (entrance.name) + ": " + input.name);
            const auto bytes = input.bytes (entrance);
            bool wasRead = false;
            EXPECT_LT (TestLimits::cpuSecondsTaken ([&] { wasRead = entrance.reads (bytes); }),
                       TestLimits::hangSeconds);
            EXPECT_EQ (wasRead, read);
        }
    }
}

// The trailer's reader keeps every value of an array as a value of its own: 16 million empty ones
// (16 MB) took seconds and hundreds of megabytes per restore. All values count, as all children do.
TEST_F (OutsideDocumentsTest, TrailerValuesAreBoundedInAll)
{
    struct Case
    {
        const char* name;
        int arrayValues;
        bool safe;
    };
    constexpr std::array cases {
        // The property's own value counts too.
        Case { "values up to the limit", Vst3WrapperGuards::maxValues - 1, true },
        Case { "one value more", Vst3WrapperGuards::maxValues, false },
        Case { "16 million empty values", 16 * 1024 * 1024, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto state = stateWithTrailer (treeWithArray (c.arrayValues));
        EXPECT_EQ (Vst3WrapperGuards::hasSafePrivateData (state.getData(), state.getSize()), c.safe);
    }
}

// A host's state may end where readable memory ends. A state of a byte-order mark alone was read
// one byte past its end while it was turned into text; each state here ends at a page that cannot
// be read, so a read past it stops the test.
TEST_F (OutsideDocumentsTest, StatesAreNotReadPastTheirEnd)
{
    processor = std::make_unique<OrlanProcessor>();
    const auto pageBytes = (size_t) sysconf (_SC_PAGESIZE);
    auto* pages =
        static_cast<char*> (mmap (nullptr, 2 * pageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE (pages, MAP_FAILED);
    ASSERT_EQ (mprotect (pages + pageBytes, pageBytes, PROT_NONE), 0);

    for (const std::string text : { "\xef\xbb\xbf", "<a>&#x", "<a b='" })
    {
        SCOPED_TRACE (text);
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        auto* state = pages + pageBytes - out.getDataSize();
        std::memcpy (state, out.getData(), out.getDataSize());

        const auto before = saveState (*processor);
        processor->setStateInformation (state, (int) out.getDataSize());
        EXPECT_EQ (saveState (*processor), before);
    }

    munmap (pages, 2 * pageBytes);
}
