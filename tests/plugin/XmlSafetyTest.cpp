#include "plugin/XmlSafety.h"
#include "plugin/Utf8.h"
#include "support/HostileXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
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
} // namespace

// Each refused text is one on which JUCE 7's XML reader hangs, reads beyond the text or makes
// text that is not UTF-8 (found by the fuzz harnesses of the preset and settings readers).
TEST (XmlSafetyTest, RefusesWhatTheXmlLibraryCannotReadSafely)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool parseable;
    };
    constexpr std::array cases {
        Case { "property list with its declaration and DOCTYPE",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict/></plist>",
               true },
        Case { "predefined entities and character references", "<a b=\"&quot;&apos;\">&amp;&lt;&gt;&#10;&#x1F600;</a>",
               true },
        Case { "not XML at all", "Volume -6", true },
        Case { "processing instruction inside an element, then text (hangs)", "<plist><?x?>v</plist>", false },
        Case { "processing instruction inside an element", "<plist><dict/><?x?></plist>", false },
        Case { "unfinished hexadecimal reference at the end (reads beyond)", "<a>&#x", false },
        Case { "unfinished decimal reference", "<a>&#12</a>", false },
        Case { "reference beyond Unicode", "<a>&#x7FFFFFFF;</a>", false },
        Case { "reference to a surrogate", "<a>&#xD800;</a>", false },
        Case { "reference to character 0", "<a>&#0;</a>", false },
        Case { "entity the document declares", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", false },
        Case { "bare ampersand", "<a>fish & chips</a>", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (XmlSafety::isParseable (c.text), c.parseable);

        // A parseable text reads as the library reads it; the library never sees a refused one.
        const auto document = XmlSafety::parseDocument (c.text, std::strlen (c.text));
        EXPECT_EQ (document != nullptr, c.parseable && juce::parseXML (juce::String (c.text)) != nullptr);
    }
}

TEST (XmlSafetyTest, RefusesTextThatIsNotUtf8)
{
    // The bytes of a damaged file taken as UTF-8 without a check: a lead byte without its
    // continuation bytes at the end.
    const char bytes[] = { '<', 'a', '>', 'x', '<', '/', 'a', '>', static_cast<char> (0xEC) };
    const auto text = juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + sizeof (bytes)));

    EXPECT_FALSE (isValidUtf8 (text));
    EXPECT_FALSE (XmlSafety::isParseable (text));
    EXPECT_TRUE (isValidUtf8 (juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9"))));
}

// The text library's own check passes overlong forms, which its string constructor measures
// shorter than it copies them: only what is strictly UTF-8 may become a string.
TEST (XmlSafetyTest, Utf8IsCheckedStrictly)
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

// JUCE 7's XML reader recurses once per nesting level (40 000 levels overflow its stack) and an
// element with thousands of attributes took minutes to check: the limits stop both before it runs,
// counting what the reader would see and nothing that only looks like markup.
TEST (XmlSafetyTest, LimitsNestingDepthAndAttributesPerElement)
{
    using namespace HostileXml;
    constexpr auto depth = XmlSafety::maxNestingDepth;
    constexpr auto attributes = XmlSafety::maxAttributesPerElement;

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
        { "empty elements at the limit", nested (depth - 1, "a", nested (1, "b") + "<c/><d />"), true },
        { "markup inside comments, CDATA and a declaration is no element",
          "<!DOCTYPE a [<!ELEMENT a ANY>]>" +
              nested (depth, "a", "<!--" + nested (5, "x") + "--><![CDATA[" + nested (5, "y") + "]]>"),
          true },
        { "\"/>\" inside a value does not close the element", repeated ("<a v=\"/>\" w='/>'>", depth + 1), false },
        { "stray end tags make no room", std::string ("</a></a></a></a>") + nested (depth + 1), false },
        { "attributes to the limit", manyAttributes (attributes), true },
        { "one attribute more", manyAttributes (attributes + 1), false },
        { "10 000 attributes", manyAttributes (10000), false },
        { "\"=\" inside a value is no attribute", "<a v=\"" + std::string ((size_t) attributes * 2, '=') + "\"/>",
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto text = juce::String::fromUTF8 (c.text.data(), (int) c.text.size());
        EXPECT_EQ (XmlSafety::isWithinLimits (text), c.withinLimits);
        EXPECT_EQ (XmlSafety::isParseable (text), c.withinLimits);
    }
}

// Where the XML library fails an element it reads on: the element's parent ends there and the
// grandparent reads what follows as its own content, so nesting behind an unreadable element
// overflowed its stack although the limits passed the text. The limits follow the library's
// reader: a text on which it records an error is refused (it would return nothing), and one that
// it reads differently by locale too; what it reads on after without an error is counted.
TEST (XmlSafetyTest, LimitsCountWhatTheLibraryReadsAfterAnElementItEndsEarly)
{
    using namespace HostileXml;
    constexpr auto depth = XmlSafety::maxNestingDepth;
    std::string quotesAlone;

    for (int i = 0; i < XmlSafety::maxAttributesPerElement + 1; ++i)
        quotesAlone += " a" + std::to_string (i) + "='";

    struct Case
    {
        const char* name;
        std::string text;
        bool withinLimits;
    };
    const std::vector<Case> cases {
        { "an unreadable element, then nesting 100 000 deep", nested (1, "r", nestedPastUnreadableElement (100000)),
          false },
        { "an unreadable element, then a little nesting", nested (1, "r", nestedPastUnreadableElement (3)), false },
        { "a name without a value, then a value holding nesting 100 000 deep",
          "<r><a x y=\"" + repeated ("<b>", 100000) + "\"/></r>", false },
        { "a value without quotes ends its element: what follows is the parent's",
          "<r><a v=1>" + nested (depth - 1, "b") + "</r>", true },
        { "a value without quotes, then nesting 100 000 deep", "<r><a v=1>" + repeated ("<b>", 100000), false },
        { "an unfinished comment in a tag: each value after it is its opening quote alone", "<r><a <!--" + quotesAlone,
          false },
        { "a comment inside a tag", "<r <!-- c --> a=\"1\"><b/></r>", true },
        { "a character beyond ASCII after a tag's name (a letter in some locales)",
          "<r\xc2\xa0"
          "a=\"1\"/>",
          false },
        { "a character beyond ASCII in text reads alike in every locale", "<r>\xc2\xa0<b/>\xc2\xa0</r>", true },
    };

    const auto depthOf = [] (const juce::XmlElement& element, const auto& self) -> int
    {
        int deepest = 0;

        for (const auto* child : element.getChildIterator())
            deepest = std::max (deepest, self (*child, self));

        return deepest + 1;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto text = juce::String::fromUTF8 (c.text.data(), (int) c.text.size());
        EXPECT_EQ (XmlSafety::isWithinLimits (text), c.withinLimits);

        if (c.withinLimits)
        {
            const auto document = juce::parseXML (text);
            ASSERT_NE (document, nullptr);
            EXPECT_LE (depthOf (*document, depthOf), depth);
        }
    }
}

// Every distinct attribute name takes a place in the XML library's process-wide name pool, where
// each new one moves those after it (350 000 names took 16 s), and every element costs memory: both
// are counted in the same pass, words inside values, comments and text not being names.
TEST (XmlSafetyTest, LimitsDistinctNamesAndElements)
{
    using namespace HostileXml;
    const auto repeat = [] (const std::function<std::string (int)>& part, int times)
    {
        std::string text;

        for (int i = 0; i < times; ++i)
            text += part (i);

        return text;
    };
    const auto words = repeat ([] (int i) { return " w" + std::to_string (i); }, 2000);

    struct Case
    {
        const char* name;
        std::string text;
        bool withinLimits;
    };
    const std::vector<Case> cases {
        { "1 000 attribute names", nested (1, "r", manyNames (1000)), true },
        { "2 000 attribute names", nested (1, "r", manyNames (2000)), false },
        { "2 000 element names",
          nested (1, "r", repeat ([] (int i) { return "<t" + std::to_string (i) + "/>"; }, 2000)), false },
        { "one name 60 000 times", nested (1, "r", repeat ([] (int) { return "<e a=\"\"/>"; }, 60000)), true },
        { "70 000 elements", nested (1, "r", repeat ([] (int) { return "<e/>"; }, 70000)), false },
        { "words in a value, a comment and text are no names",
          "<r a=\"" + words + "\"><!--" + words + "-->" + words + "</r>", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto text = juce::String::fromUTF8 (c.text.data(), (int) c.text.size());
        EXPECT_EQ (XmlSafety::isWithinLimits (text), c.withinLimits);
        EXPECT_EQ (XmlSafety::parseDocument (c.text.data(), c.text.size()) != nullptr, c.withinLimits);
    }
}

// Files and archive entries are checked on their bytes before conversion; UTF-16 text (whose
// markup bytes are not ASCII) is left to the check on the converted text.
TEST (XmlSafetyTest, DocumentBytesAreCheckedBeforeAndAfterConversion)
{
    using namespace HostileXml;
    const auto siblings =
        "<plist>" + nested (1, "a") + nested (1, "a") + nested (XmlSafety::maxNestingDepth - 1, "b") + "</plist>";
    juce::MemoryOutputStream utf16;
    utf16.writeShort ((short) 0xfeff);

    for (const auto c : siblings)
        utf16.writeShort ((short) c);

    const auto deep = plist (nested (40000));
    const auto fine = plist ("<key>Volume</key><real>-6</real>");

    const auto readsAs = [] (const std::unique_ptr<juce::XmlElement>& document, const std::string& text)
    { return document != nullptr && document->isEquivalentTo (juce::parseXML (juce::String (text)).get(), false); };

    EXPECT_TRUE (readsAs (XmlSafety::parseDocument (fine.data(), fine.size()), fine));
    EXPECT_TRUE (readsAs (XmlSafety::parseDocument (utf16.getData(), utf16.getDataSize()), siblings));
    EXPECT_EQ (XmlSafety::parseDocument (deep.data(), deep.size()), nullptr);
}
