#include "plugin/XmlReader.h"
#include "plugin/HostState.h"
#include "plugin/PresetParser.h"
#include "plugin/Utf8.h"
#include "support/HostileXml.h"

#include <VantrelBinaryData.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
std::string repeated (const std::string& part, int times)
{
    std::string text;

    for (int i = 0; i < times; ++i)
        text += part;

    return text;
}

std::unique_ptr<juce::XmlElement> parse (const std::string& bytes)
{
    return XmlReader::parse (bytes.data(), bytes.size());
}

/** The tree written on one line, or empty when there is none. */
juce::String oneLine (const std::unique_ptr<juce::XmlElement>& document)
{
    return document != nullptr ? document->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                               : juce::String();
}

/** The text in UTF-16 of the given byte order, after its byte-order mark unless told otherwise. */
std::string utf16 (const std::string& utf8, bool bigEndian, bool byteOrderMark = true)
{
    const auto text = juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
    std::string bytes;

    const auto add = [&] (uint16_t unit)
    {
        bytes += (char) (bigEndian ? unit >> 8 : unit & 0xff);
        bytes += (char) (bigEndian ? unit & 0xff : unit >> 8);
    };

    if (byteOrderMark)
        add (0xfeff);

    for (const auto* unit = text.toUTF16().getAddress(); *unit != 0; ++unit)
        add ((uint16_t) *unit);

    return bytes;
}

/** True when our tree of `bytes` is the one JUCE's reader makes of them (test-made text only). */
testing::AssertionResult readsAsTheLibrary (const std::string& bytes)
{
    const auto ours = parse (bytes);
    const auto library = juce::parseXML (juce::String::createStringFromData (bytes.data(), (int) bytes.size()));

    if (library == nullptr)
        return testing::AssertionFailure() << "the library reads no document";

    if (ours == nullptr)
        return testing::AssertionFailure() << "refused";

    if (! ours->isEquivalentTo (library.get(), false))
        return testing::AssertionFailure()
               << "read as " << ours->toString().toStdString() << " instead of " << library->toString().toStdString();

    return testing::AssertionSuccess();
}
} // namespace

// Well-formed documents read exactly as JUCE's reader read them: text elements, white space, comments,
// CDATA, references and encodings. The guard before refused several of these, so that a user
// preset played the initial sound under its name and a save then wrote over it.
TEST (XmlReaderTest, ReadsWellFormedTextAsTheLibraryDoes)
{
    struct Case
    {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases {
        { "property list with its declaration and DOCTYPE",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n\t<key>Volume</key>\n"
          "\t<real>-6</real>\n</dict>\n</plist>\n" },
        { "predefined entities and character references",
          "<a b=\"&quot;&apos;&#10;&#x9;\">&amp;&lt;&gt;&#10;&#x1F600;</a>" },
        { "a comment holding & and <?", "<a><b/><!-- fish & chips <?pi --><c/></a>" },
        { "text around a comment is one text", "<a> x <!-- c --> y <b/>  </a>" },
        { "CDATA holding &, then text", "<a>x<![CDATA[fish & <chips>]]>y<![CDATA[]]></a>" },
        { "a processing instruction after the root", "<a><b/></a>\n<?done?>\n<!-- end -->\n" },
        { "a reference with leading zeros", "<a v=\"&#x000000E9;\">&#x000000E9;</a>" },
        { "white space alone between elements makes no text", "<a>\n  <b> </b>\r\n\t<c/>\n</a>" },
        { "line ends in text", "<a>one\r\ntwo\rthree\n</a>" },
        { "a UTF-8 byte-order mark", "\xef\xbb\xbf<a>x</a>" },
        { "UTF-16, big-endian", utf16 ("<a>\xc3\xa9</a>", true) },
        { "a declaration naming another encoding, read as UTF-8 as the library does",
          "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xc3\xa9</a>" },
        { "what follows the root is not read", "<a/>\n<b/>junk" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (readsAsTheLibrary (c.text));
    }
}

// What is not well-formed is refused, also where JUCE's reader hung (a processing instruction
// inside an element reads fine here), read beyond the text or read by the locale; declared
// entities are never expanded and no external DTD is read. What the library read by the locale or
// split into surrogates reads as the characters it is.
TEST (XmlReaderTest, RefusesWhatIsNotWellFormedAndEntitiesItCannotSee)
{
    struct Case
    {
        const char* name;
        std::string text;
        /** The tree written on one line, or empty when the text is refused. */
        const char* readAs;
    };
    const std::vector<Case> cases {
        { "a processing instruction inside an element, then text", "<plist><?x?>v</plist>", "<plist>v</plist>" },
        // The library took names beyond ASCII by the locale, and UTF-16 surrogates for characters.
        { "names and text beyond ASCII",
          "<caf\xc3\xa9 \xc3\xa9t\xc3\xa9=\"\xe2\x82\xac\">\xf0\x9f\x98\x80</caf\xc3\xa9>",
          "<caf\xc3\xa9 \xc3\xa9t\xc3\xa9=\"&#8364;\">&#128512;</caf\xc3\xa9>" },
        { "UTF-16, little-endian, beyond the Basic Multilingual Plane",
          utf16 ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a b=\"\xf0\x9f\x98\x80\">\xf0\x9f\x98\x80</a>", false),
          "<a b=\"&#128512;\">&#128512;</a>" },
        { "not XML at all", "Volume -6", "" },
        { "nothing", "", "" },
        { "a byte-order mark alone", "\xef\xbb\xbf", "" },
        { "a UTF-16 byte-order mark alone", "\xff\xfe", "" },
        { "an unfinished hexadecimal reference at the end", "<a>&#x", "" },
        { "a reference beyond Unicode", "<a>&#x7FFFFFFF;</a>", "" },
        { "a reference to character 0", "<a>&#0;</a>", "" },
        { "a predefined entity in upper case", "<a>&AMP;</a>", "" },
        { "an entity the document declares", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "" },
        { "entities declared to grow", "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><a/>", "" },
        { "a default attribute declared", "<!DOCTYPE a [<!ATTLIST a b CDATA \"c\">]><a/>", "" },
        { "an entity an external DTD might define", "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a>&passwd;</a>", "" },
        { "a bare ampersand", "<a>fish & chips</a>", "" },
        { "an attribute named twice", "<a b=\"1\" b=\"2\"/>", "" },
        { "a value without quotes", "<r><a v=1/></r>", "" },
        { "a comment inside a tag", "<r <!-- c --> a=\"1\"><b/></r>", "" },
        { "an unfinished comment in a tag, then a name beginning beyond ASCII",
          "<r <!--\xc3\xa9" + repeated ("name='", 1000), "" },
        { "a character beyond ASCII after a tag's name",
          "<r\xc2\xa0"
          "a=\"1\"/>",
          "" },
        { "an unreadable element, then nesting",
          HostileXml::nested (1, "r", HostileXml::nestedPastUnreadableElement (3)), "" },
        { "an element left open", "<a><b></a>", "" },
        { "a zero byte inside", std::string ("<a>x\0y</a>", 10), "" },
        { "a lead byte without its continuation at the end", "<a>x</a>\xec", "<a>x</a>" },
        { "a lead byte without its continuation", "<a>x\xec</a>", "" },
        { "an overlong zero", "<a>\xc0\x80</a>", "" },
        // expat took zero bytes for UTF-16 whatever it was told.
        { "UTF-16 without a byte-order mark, little-endian", utf16 ("<a>x</a>", false, false), "" },
        { "UTF-16 without a byte-order mark, big-endian", utf16 ("<a>x</a>", true, false), "" },
        { "UTF-16 without a byte-order mark, with a declaration naming it",
          utf16 ("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>x</a>", false, false), "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (oneLine (parse (c.text)), c.readAs);
    }
}

// JUCE's writer writes the characters XML cannot carry (controls other than tab and the line
// breaks, surrogates, U+FFFE, U+FFFF) as references, which expat refused, so that a whole file
// JUCE wrote was refused. They are dropped where they stand, and only there: in a comment, a CDATA
// section or an instruction the same text is literal.
TEST (XmlReaderTest, WhatJucesWriterWritesReadsWithoutTheCharactersXmlCannotCarry)
{
    juce::String unstorable;

    for (const auto c : { 0x01, 0x07, 0x08, 0x0b, 0x0c, 0x0e, 0x1b, 0x1f, 0xd800, 0xdfff, 0xfffe, 0xffff })
        unstorable += juce::String::charToString ((juce::juce_wchar) c);

    const auto storable = juce::String::fromUTF8 ("tab\t line\n & <\"caf\xc3\xa9\"> \xf0\x9f\x98\x80 \x7f");
    const auto tree = [&] (const juce::String& between)
    {
        juce::XmlElement root ("PROPERTIES");
        root.setAttribute ("val", "a" + between + storable + between);
        auto* value = root.createNewChildElement ("VALUE");
        value->addTextElement (between + "b" + between);
        value->createNewChildElement ("key")->addTextElement (storable + between);
        return root;
    };

    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        const auto written = tree (unstorable).toString (format).toStdString();
        ASSERT_NE (written.find ("&#1;"), std::string::npos);
        ASSERT_NE (written.find ("&#65534;"), std::string::npos);

        const auto document = parse (written);
        ASSERT_NE (document, nullptr);
        EXPECT_TRUE (document->isEquivalentTo (std::make_unique<juce::XmlElement> (tree ({})).get(), false));
        EXPECT_NE (XmlReader::parseLibraryFile (written.data(), written.size()), nullptr);
    }

    struct Case
    {
        const char* name;
        std::string text;
        const char* readAs;
    };
    const std::vector<Case> cases {
        { "decimal and hexadecimal, in a value and in text", "<a v=\"x&#1;&#x1B;y\">&#x1f;z&#65535;</a>",
          "<a v=\"xy\">z</a>" },
        { "a surrogate, as JUCE holds one of a UTF-16 file", "<a>&#55296;&#xD800;</a>", "<a/>" },
        { "literal in a comment, a CDATA section and an instruction", "<a><!-- &#1; --><?p &#1;?><![CDATA[&#1;]]></a>",
          "<a>&amp;#1;</a>" },
        { "literal in a document type declaration, read around it", "<!DOCTYPE a SYSTEM \"&#1;>\"><a v=\"&#1;\"/>",
          "<a v=\"\"/>" },
        { "a reference to character 0 stays refused", "<a>&#0;</a>", "" },
        { "a reference beyond Unicode stays refused", "<a>&#1114113;</a>", "" },
        { "a reference without its end stays refused", "<a>&#1</a>", "" },
        { "a reference in a name stays refused", "<a&#1;/>", "" },
        // A CDATA section is no tag: a quote or '>' in it neither hides nor ends anything.
        { "literal in a CDATA section holding '>'", "<a><![CDATA[b>&#1;]]></a>", "<a>b&gt;&amp;#1;</a>" },
        { "literal in a CDATA section holding a quote, dropped after it", "<a><![CDATA[\">&#1;]]>&#1;</a>",
          "<a>&quot;&gt;&amp;#1;</a>" },
        // XML holds no character data before the root, and JUCE's reader finds no root after it.
        { "before the root stays refused", "&#1;<a/>", "" },
        { "after the declaration, before the root, stays refused", "<?xml version=\"1.0\"?>\n&#1;<a/>", "" },
        // A carriage return alone is a line end: the dropped character parts it from the line feed.
        { "between a carriage return and a line feed, in text and in a value", "<a v=\"x\r&#1;\ny\">b\r&#1;&#2;\nc</a>",
          "<a v=\"x  y\">b\n\nc</a>" },
        { "after a carriage return and line feed", "<a>b\r\n&#1;\nc</a>", "<a>b\n\nc</a>" },
        // JUCE's reader takes a second byte-order mark for a character before the root.
        { "UTF-16 with U+FEFF after its byte-order mark", std::string ("\xff\xfe\xff\xfe<\0a\0/\0>\0", 12), "" },
        { "UTF-8 with U+FEFF after its byte-order mark", "\xef\xbb\xbf\xef\xbb\xbf<a/>", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (oneLine (parse (c.text)), c.readAs);
    }
}

// JUCE's reader keeps what the library-file reading drops: the caller learns that it dropped
// anything, and from which start tags.
TEST (XmlReaderTest, ALibraryFileTellsWhereReferencesWereDropped)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool any;
        std::vector<juce::String> fromStartTags;
    };
    const std::vector<Case> cases {
        { "none", "<a v=\"&#65;\"><b w=\"x\">&#65;</b></a>", false, {} },
        { "in text", "<a v=\"x\"><b>&#1;</b></a>", true, {} },
        { "in values", "<a v=\"x\"><b w=\"&#1;\"/><c/><d w=\"&#x1b;\">t</d></a>", true, { "b", "d" } },
        { "in a literal and a value's own text", "<a><![CDATA[&#1;]]><b w=\"&amp;#1;\"/></a>", false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        XmlReader::DroppedReferences dropped;
        const auto document = XmlReader::parseLibraryFile (c.text.data(), c.text.size(), &dropped);
        ASSERT_NE (document, nullptr);
        EXPECT_EQ (dropped.any, c.any);
        std::vector<juce::String> tags;

        for (const auto* element : dropped.inStartTags)
            tags.push_back (element->getTagName());

        EXPECT_EQ (tags, c.fromStartTags);
    }
}

// Every name the library keeps enters its process-wide pool, one sorted array that never shrinks
// while it is small: a folder of presets full of names of their own made creating the plug-in take
// seconds. A property list keeps the names of its vocabulary alone, which is all its readers see.
TEST (XmlReaderTest, APropertyListKeepsOnlyTheNamesOfItsVocabulary)
{
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                             "<key>Categories</key><array><string>pads</string><Own o=\"1\"/></array>"
                             "<key>Volume</key><real unit=\"dB\">-7</real><Own><string>x</string></Own>"
                             "<KEY>Ignored</KEY><String>s</String></dict></plist>";
    const auto whole = parse (text);
    const auto list = XmlReader::parsePropertyList (text.data(), text.size());
    ASSERT_NE (whole, nullptr);
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (
        oneLine (list),
        "<plist><dict><key>Categories</key><array><string>pads</string><unknown/></array><key>Volume</key>"
        "<real>-7</real><unknown><string>x</string></unknown><KEY>Ignored</KEY><String>s</String></dict></plist>");
    EXPECT_EQ (readPresetCategories (list.get()), readPresetCategories (whole.get()));
    EXPECT_TRUE (isPresetDocument (list.get()));

    // The limits hold for the names it does not keep, as for any document.
    const auto names = HostileXml::plist (HostileXml::manyNames (2000));
    EXPECT_EQ (XmlReader::parsePropertyList (names.data(), names.size()), nullptr);
}

// JUCE 7's reader recursed once per level (40 000 levels overflowed its stack); every attribute
// name and every element takes room: each limit stops the document as the tree passes it,
// counting what the tree holds and nothing that only looks like markup.
TEST (XmlReaderTest, LimitsAreEnforcedAsTheTreeGrows)
{
    using namespace HostileXml;
    constexpr auto depth = XmlReader::maxNestingDepth;
    constexpr auto attributes = XmlReader::maxAttributesPerElement;
    const auto repeat = [] (const std::function<std::string (int)>& part, int times)
    {
        std::string text;

        for (int i = 0; i < times; ++i)
            text += part (i);

        return text;
    };
    const auto words = repeat ([] (int i) { return " w" + std::to_string (i); }, 2000);
    const auto name = [] (size_t bytes) { return std::string (bytes, 'n'); };

    struct Case
    {
        const char* name;
        std::string text;
        bool withinLimits;
    };
    const std::vector<Case> cases {
        { "nested to the limit", nested (depth), true },
        { "nested one deeper", nested (depth + 1), false },
        { "nested 40 000 deep", plist (nested (40000)), false },
        { "nested 100 000 deep, never closed", repeated ("<a>", 100000), false },
        { "self-closing siblings do not nest", nested (depth - 1, "a", repeated ("<b/>", 10000)), true },
        { "markup inside comments and CDATA is no element",
          nested (depth, "a", "<!--" + nested (5, "x") + "--><![CDATA[" + nested (5, "y") + "]]>"), true },
        { "\"/>\" inside a value does not close the element", repeated ("<a v=\"/>\" w='/>'>", depth + 1), false },
        { "attributes to the limit", manyAttributes (attributes), true },
        { "one attribute more", manyAttributes (attributes + 1), false },
        { "10 000 attributes", manyAttributes (10000), false },
        { "\"=\" inside a value is no attribute", "<a v=\"" + std::string ((size_t) attributes * 2, '=') + "\"/>",
          true },
        { "1 000 attribute names", nested (1, "r", manyNames (1000)), true },
        { "2 000 attribute names", nested (1, "r", manyNames (2000)), false },
        { "2 000 element names",
          nested (1, "r", repeat ([] (int i) { return "<t" + std::to_string (i) + "/>"; }, 2000)), false },
        { "one name 60 000 times", nested (1, "r", repeat ([] (int) { return "<e a=\"\"/>"; }, 60000)), true },
        { "70 000 elements", nested (1, "r", repeat ([] (int) { return "<e/>"; }, 70000)), false },
        { "70 000 text elements", nested (1, "r", repeat ([] (int) { return "t<![CDATA[]]>"; }, 35000)), false },
        { "words in a value, a comment and text are no names",
          "<r a=\"" + words + "\"><!--" + words + "-->" + words + "</r>", true },
        { "names of the longest length",
          "<" + name (XmlReader::maxNameBytes) + " " + name (XmlReader::maxNameBytes) + "=\"\"/>", true },
        { "an element's name one byte longer", "<" + name (XmlReader::maxNameBytes + 1) + "/>", false },
        { "an attribute's name one byte longer", "<a " + name (XmlReader::maxNameBytes + 1) + "=\"\"/>", false },
        { "a document of the largest size", "<a>" + std::string (XmlReader::maxDocumentBytes - 7, 'x') + "</a>", true },
        { "a document one byte larger", "<a>" + std::string (XmlReader::maxDocumentBytes - 6, 'x') + "</a>", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (parse (c.text) != nullptr, c.withinLimits);
    }
}

// Every file the product, JUCE's writer or the factory set ever made reads as JUCE's reader read it:
// the factory archive's presets and pack information, the tests' saved states, presets and settings,
// and documents the writers make of texts with every character they escape.
TEST (XmlReaderTest, EveryStoredFileReadsAsBefore)
{
    juce::MemoryInputStream stream (VantrelBinaryData::FactoryPresets_zip,
                                    (size_t) VantrelBinaryData::FactoryPresets_zipSize, false);
    juce::ZipFile zip (stream);
    int documents = 0;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto path = zip.getEntry (i)->filename;

        if (! path.endsWith (".orprs") && ! path.endsWith (".plist"))
            continue;

        SCOPED_TRACE (path.toStdString());
        juce::MemoryBlock data;
        std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (i));
        ASSERT_NE (entry, nullptr);
        entry->readIntoMemoryBlock (data);
        EXPECT_TRUE (readsAsTheLibrary (std::string (static_cast<const char*> (data.getData()), data.getSize())));
        ++documents;
    }

    EXPECT_EQ (documents, 389 + 11);

    const juce::File corpus (VANTREL_TEST_CORPUS_DIR);

    // The favourites harness's seed starts with a byte of its own.
    for (const auto& [name, skipped] : { std::pair { "preset_file/electricity.orprs", 0 },
                                         { "preset_file/glass-keys-property-list-layout.orprs", 0 },
                                         { "preset_file/slow-tide.orprs", 0 },
                                         { "pack_info/quorin-basics.plist", 0 },
                                         { "pack_info/warm-pads.plist", 0 },
                                         { "xml_reader/electricity-host-state.xml", 0 },
                                         { "favourites/settings-xml", 1 } })
    {
        SCOPED_TRACE (name);
        juce::MemoryBlock data;
        ASSERT_TRUE (corpus.getChildFile (name).loadFileAsData (data));
        const auto bytes =
            std::string (static_cast<const char*> (data.getData()), data.getSize()).substr ((size_t) skipped);
        EXPECT_TRUE (readsAsTheLibrary (bytes));

        const auto asLibraryFile = XmlReader::parseLibraryFile (bytes.data(), bytes.size());
        EXPECT_EQ (asLibraryFile != nullptr, bytes.find ("<!DOCTYPE") == std::string::npos);
    }

    for (const auto* name : { "electricity.state", "modified-lower-case-root.state", "other-preset-exponent.state" })
    {
        SCOPED_TRACE (name);
        juce::MemoryBlock data;
        ASSERT_TRUE (corpus.getChildFile ("host_state").getChildFile (name).loadFileAsData (data));
        const auto ours = HostState::readXml (data.getData(), (int) data.getSize());
        const auto library = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
        ASSERT_NE (library, nullptr);
        ASSERT_NE (ours, nullptr);
        EXPECT_TRUE (ours->isEquivalentTo (library.get(), false));
    }

    // Texts with everything the writers escape, in every place they write text.
    const juce::String awkward =
        juce::String::fromUTF8 ("Osc 1 & 2 <\"lead\"> 'caf\xc3\xa9' \xf0\x9f\x98\x80\t\r\n end  ");
    juce::XmlElement root ("PROPERTIES");
    root.setAttribute ("name", awkward);
    auto* value = root.createNewChildElement ("VALUE");
    value->setAttribute ("val", awkward);
    value->createNewChildElement ("key")->addTextElement (awkward);
    value->createNewChildElement ("empty");

    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
        EXPECT_TRUE (readsAsTheLibrary (root.toString (format).toStdString()));
}

// The text library's own check passes overlong forms, which its string constructor measures
// shorter than it copies them: only what is strictly UTF-8 may become a string.
TEST (XmlReaderTest, Utf8IsCheckedStrictly)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool valid;
    };
    const std::vector<Case> cases {
        { "ASCII, two, three and four bytes", "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", true },
        { "the last code point", "\xf4\x8f\xbf\xbf", true },
        { "overlong zero",
          "a\xc0\x80"
          "b",
          false },
        { "overlong ASCII", "\xc1\xbf", false },
        { "overlong three bytes", "\xe0\x80\xaf", false },
        { "overlong four bytes", "\xf0\x80\x80\xaf", false },
        { "surrogate", "\xed\xa0\x80", false },
        { "beyond U+10FFFF", "\xf4\x90\x80\x80", false },
        { "five-byte lead", "\xf8\x88\x80\x80\x80", false },
        { "stray continuation", "a\x80", false },
        { "lead without its continuation", "\xe2\x82", false },
        { "Latin-1", "Caf\xe9", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (isValidUtf8 (c.bytes.data(), c.bytes.size()), c.valid);
    }
}
