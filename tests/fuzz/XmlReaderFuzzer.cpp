// Reads every input with the XML reader of outside documents, in the C locale and in a UTF-8 one,
// on a thread with a small stack. What it accepts must lie within its limits (nesting, elements
// with text elements, attributes on one element, distinct names, name lengths), hold only UTF-8
// text, and read alike in both locales. What it accepts as a file that JUCE's property file reads
// after it must be read by JUCE the same way too: its first read of 8192 bytes finds the root's
// tag, and its whole read the same elements under the root, in both locales.
//
// The input also draws a tree with text of every character class, which JUCE's writer writes: what
// it writes must be read, as the same tree without the characters XML cannot carry.
//
// What the Standalone's settings check accepts, JUCE's property file loads (the bytes, or the file
// written anew from what the check read) with the values the check read, the app parses its audio
// setup, and a save and a second load keep them.

#include "FuzzCheck.h"
#include "SmallStack.h"

#include "plugin/StandaloneSettings.h"
#include "plugin/Utf8.h"
#include "plugin/XmlReader.h"

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
constexpr const char* locales[] = { "C", "C.UTF-8" };

struct Measure
{
    int deepest = 0;
    int elements = 0;
    int mostAttributes = 0;
    size_t longestName = 0;
    bool allUtf8 = true;
    std::set<juce::String> names;
};

/** Walks the tree without recursion, so that a tree deeper than the limits is measured, not
    followed into this thread's stack.
*/
Measure measure (const juce::XmlElement& root)
{
    Measure m;
    std::vector<std::pair<const juce::XmlElement*, int>> pending { { &root, 1 } };

    const auto addName = [&m] (const juce::String& name)
    {
        m.names.insert (name);
        m.longestName = std::max (m.longestName, name.getNumBytesAsUTF8());
        m.allUtf8 = m.allUtf8 && isValidUtf8 (name);
    };

    while (! pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        ++m.elements;

        if (element->isTextElement())
        {
            m.allUtf8 = m.allUtf8 && isValidUtf8 (element->getText());
            continue;
        }

        m.deepest = std::max (m.deepest, depth);
        m.mostAttributes = std::max (m.mostAttributes, element->getNumAttributes());
        addName (element->getTagName());

        for (int i = 0; i < element->getNumAttributes(); ++i)
        {
            addName (element->getAttributeName (i));
            m.allUtf8 = m.allUtf8 && isValidUtf8 (element->getAttributeValue (i));
        }

        for (const auto* child : element->getChildIterator())
            pending.emplace_back (child, depth + 1);
    }

    return m;
}

bool isSame (const juce::XmlElement* a, const juce::XmlElement* b)
{
    return a == nullptr ? b == nullptr : b != nullptr && a->isEquivalentTo (b, false);
}

/** The input's bytes as JUCE's property file opens a file. */
class BytesSource : public juce::InputSource
{
public:
    BytesSource (const uint8_t* dataToRead, size_t sizeToRead)
        : data (dataToRead)
        , size (sizeToRead)
    {
    }

    juce::InputStream* createInputStream() override { return new juce::MemoryInputStream (data, size, false); }
    juce::InputStream* createInputStreamFor (const juce::String&) override { return nullptr; }
    juce::int64 hashCode() const override { return 0; }

private:
    const uint8_t* data;
    size_t size;
};

/** Draws values from the input, then zeros once it is used up. */
class Draw
{
public:
    Draw (const uint8_t* dataToUse, size_t sizeToUse)
        : data (dataToUse)
        , size (sizeToUse)
    {
    }

    int below (int limit)
    {
        auto value = next();

        for (auto reach = 256; reach < limit && reach < (1 << 24); reach <<= 8)
            value = value << 8 | next();

        return limit <= 1 ? 0 : (int) (value % (unsigned) limit);
    }

private:
    unsigned next()
    {
        if (used >= size)
            return 0;

        return data[used++];
    }

    const uint8_t* data;
    size_t size;
    size_t used = 0;
};

/** A character of one of the classes a text can hold: letters, markup, white space, controls,
    Latin-1, the rest of the Basic Multilingual Plane, surrogates, U+FFFE and U+FFFF, private use,
    the planes beyond.
*/
juce::juce_wchar drawCharacter (Draw& draw)
{
    struct CharacterClass
    {
        const char* set;
        juce::juce_wchar first;
        int count;
    };
    static constexpr CharacterClass classes[] {
        { nullptr, 'a', 26 },        { "&<>\"' ]=/;#", 0, 11 },      { "\t\n\r", 0, 3 },         { nullptr, 1, 31 },
        { nullptr, 0x7f, 0x81 },     { nullptr, 0x100, 0xd700 },     { nullptr, 0xd800, 0x800 }, { nullptr, 0xfffe, 2 },
        { nullptr, 0xe000, 0x1ffe }, { nullptr, 0x10000, 0x100000 },
    };
    const auto& drawn = classes[draw.below ((int) std::size (classes))];
    const auto index = draw.below (drawn.count);
    return drawn.set != nullptr ? (juce::juce_wchar) drawn.set[index] : drawn.first + (juce::juce_wchar) index;
}

/** False for the characters XML cannot carry. */
bool isStorable (juce::juce_wchar c)
{
    return (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') && (c < 0xd800 || c > 0xdfff) && c != 0xfffe &&
           c != 0xffff;
}

/** A text as written and as read: the reader drops what XML cannot carry, and nothing else. */
std::pair<juce::String, juce::String> drawText (Draw& draw, bool inAttribute)
{
    // Text elements begin with a letter: one of white space alone, or nothing, is no text.
    juce::String written (inAttribute ? "" : "t");

    for (int i = draw.below (12); --i >= 0;)
        written += drawCharacter (draw);

    // JUCE's writer writes a carriage return in text as it is, which XML reads as a line end: one
    // with a line feed right after it, else one of its own.
    const auto lineEnds = inAttribute ? written : written.replace ("\r\n", "\n").replace ("\r", "\n");
    juce::String read;

    for (auto p = lineEnds.getCharPointer(); ! p.isEmpty(); ++p)
        if (isStorable (*p))
            read += *p;

    return { written, read };
}

/** Adds a drawn element to both trees: the one written and the one expected to be read. */
void drawElement (Draw& draw, juce::XmlElement& written, juce::XmlElement& read, int depth, int& elements)
{
    for (int i = draw.below (4); --i >= 0;)
    {
        const auto name = "a" + juce::String (draw.below (8));
        const auto [value, readValue] = drawText (draw, true);
        written.setAttribute (name, value);
        read.setAttribute (name, readValue);
    }

    // No children, one text or elements.
    const auto kind = draw.below (3);

    if (kind == 1)
    {
        const auto [text, readText] = drawText (draw, false);
        written.addTextElement (text);
        read.addTextElement (readText);
    }

    for (int i = kind == 2 && depth < 6 ? draw.below (5) : 0; --i >= 0 && elements < 64; ++elements)
    {
        const auto name = "e" + juce::String (draw.below (16));
        drawElement (draw, *written.createNewChildElement (name), *read.createNewChildElement (name), depth + 1,
                     elements);
    }
}

/** `text` with every run of white space, and of the references JUCE's one-line writer writes for
    a line end or tab in a value, as one space: XML reads a carriage return as a line feed and a
    line end or tab in a value as a space, where JUCE's reader keeps them as they are.
*/
juce::String collapsed (const juce::String& text)
{
    const auto t = text.replace ("&#13;", "\r").replace ("&#10;", "\n").replace ("&#9;", "\t");
    juce::String result;
    auto inSpace = false;

    for (auto p = t.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto isSpace = *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r';

        if (! isSpace)
            result << (inSpace ? " " : "") << juce::String::charToString (*p);

        inSpace = isSpace;
    }

    return inSpace ? result + " " : result;
}

/** The values the property file loads from `document`, their names and values collapsed: each
    value's first element written as one line, else its text.
*/
std::map<juce::String, juce::String> valuesOf (const juce::XmlElement& document)
{
    std::map<juce::String, juce::String> values;

    for (const auto* value : document.getChildWithTagNameIterator ("VALUE"))
        if (const auto name = value->getStringAttribute ("name"); name.isNotEmpty())
            values[collapsed (name)] = collapsed (value->getFirstChildElement() != nullptr
                                                      ? value->getFirstChildElement()->toString (
                                                            juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                                      : value->getStringAttribute ("val"));

    return values;
}

std::map<juce::String, juce::String> valuesOf (juce::PropertiesFile& settings)
{
    std::map<juce::String, juce::String> values;
    const auto& all = settings.getAllProperties();

    for (int i = 0; i < all.size(); ++i)
        values[collapsed (all.getAllKeys()[i])] = collapsed (all.getAllValues()[i]);

    return values;
}

std::vector<juce::String> keysOf (const std::map<juce::String, juce::String>& values)
{
    std::vector<juce::String> keys;

    for (const auto& value : values)
        keys.push_back (value.first);

    return keys;
}

/** The settings check of `data`, and JUCE's property file and the app after it. */
void checkSettingsFile (const uint8_t* data, size_t size)
{
    const auto checked = StandaloneSettings::check (data, size);

    if (checked.outcome == StandaloneSettings::Checked::Outcome::unsafe)
        return;

    static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("fuzz-settings-" + juce::String ((int) ::getpid()))
                                 .getChildFile ("settings.xml");
    VANTREL_FUZZ_CHECK (file.getParentDirectory().createDirectory().wasOk(), "no folder for the settings file");

    if (checked.outcome == StandaloneSettings::Checked::Outcome::rewrite)
        VANTREL_FUZZ_CHECK (file.replaceWithText (StandaloneSettings::textOf (*checked.document)),
                            "settings file not written");
    else
        VANTREL_FUZZ_CHECK (file.replaceWithData (data, size), "settings file not written");

    const auto expected = valuesOf (*checked.document);

    for (const auto* locale : locales)
    {
        std::setlocale (LC_ALL, locale);

        for (const auto save : { true, false })
        {
            runWithSmallStack (
                [&]
                {
                    juce::PropertiesFile settings (file, {});
                    const auto loaded = valuesOf (settings);

                    // A value's text that JUCE's reader takes for an element it saves as one.
                    if (save)
                        VANTREL_FUZZ_CHECK (loaded == expected, "JUCE's property file loads other values");
                    else
                        VANTREL_FUZZ_CHECK (keysOf (loaded) == keysOf (expected), "JUCE's property file loses values");

                    // As the app reads its audio setup at its start.
                    settings.getXmlValue ("audioSetup");

                    if (save)
                    {
                        settings.setNeedsToBeSaved (true);
                        VANTREL_FUZZ_CHECK (settings.save(), "JUCE's property file did not save");
                    }
                });
        }
    }

    file.deleteFile();
}

/** The tags of the root's elements, text elements left out. */
std::vector<juce::String> childTags (const juce::XmlElement& root)
{
    std::vector<juce::String> tags;

    for (const auto* child : root.getChildIterator())
        if (! child->isTextElement())
            tags.push_back (child->getTagName());

    return tags;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    std::unique_ptr<juce::XmlElement> documents[2];
    std::unique_ptr<juce::XmlElement> libraryFiles[2];

    for (size_t i = 0; i < 2; ++i)
    {
        VANTREL_FUZZ_CHECK (std::setlocale (LC_ALL, locales[i]) != nullptr, "locale not available");
        runWithSmallStack (
            [&]
            {
                documents[i] = XmlReader::parse (data, size);
                libraryFiles[i] = XmlReader::parseLibraryFile (data, size);
            });
    }

    VANTREL_FUZZ_CHECK (isSame (documents[0].get(), documents[1].get()), "read differently by locale");
    VANTREL_FUZZ_CHECK (isSame (libraryFiles[0].get(), libraryFiles[1].get()), "read differently by locale");
    VANTREL_FUZZ_CHECK (libraryFiles[0] == nullptr || isSame (libraryFiles[0].get(), documents[0].get()),
                        "a library file read otherwise than a document");

    if (documents[0] != nullptr)
    {
        const auto m = measure (*documents[0]);
        VANTREL_FUZZ_CHECK (m.deepest <= XmlReader::maxNestingDepth, "nested deeper than the limit");
        VANTREL_FUZZ_CHECK (m.elements <= XmlReader::maxElements, "more elements than the limit");
        VANTREL_FUZZ_CHECK (m.mostAttributes <= XmlReader::maxAttributesPerElement, "more attributes than the limit");
        VANTREL_FUZZ_CHECK ((int) m.names.size() <= XmlReader::maxDistinctNames, "more names than the limit");
        VANTREL_FUZZ_CHECK (m.longestName <= XmlReader::maxNameBytes, "a name longer than the limit");
        VANTREL_FUZZ_CHECK (m.allUtf8, "text that is not UTF-8");
    }

    // JUCE's property file: a first read for the root's tag, then the whole file.
    if (libraryFiles[0] != nullptr)
    {
        for (const auto* locale : locales)
        {
            std::setlocale (LC_ALL, locale);
            std::unique_ptr<juce::XmlElement> library;
            runWithSmallStack (
                [&]
                {
                    juce::XmlDocument document (juce::String {});
                    document.setInputSource (new BytesSource (data, size));
                    library = document.getDocumentElementIfTagMatches (libraryFiles[0]->getTagName());
                });

            VANTREL_FUZZ_CHECK (library != nullptr, "JUCE's property file reads nothing of an accepted file");
            VANTREL_FUZZ_CHECK (childTags (*library) == childTags (*libraryFiles[0]),
                                "JUCE's property file reads other elements");
        }
    }

    checkSettingsFile (data, size);

    // What JUCE's writer writes.
    {
        Draw draw (data, size);
        juce::XmlElement written ("ROOT");
        juce::XmlElement read ("ROOT");
        int elements = 1;
        drawElement (draw, written, read, 1, elements);
        const auto format =
            draw.below (2) == 0 ? juce::XmlElement::TextFormat() : juce::XmlElement::TextFormat().singleLine();
        const auto text = written.toString (format).toStdString();
        std::unique_ptr<juce::XmlElement> document;
        std::unique_ptr<juce::XmlElement> libraryFile;
        runWithSmallStack (
            [&]
            {
                document = XmlReader::parse (text.data(), text.size());
                libraryFile = XmlReader::parseLibraryFile (text.data(), text.size());
            });

        VANTREL_FUZZ_CHECK (document != nullptr, "refused what JUCE's writer wrote");
        VANTREL_FUZZ_CHECK (document->isEquivalentTo (&read, false), "read otherwise what JUCE's writer wrote");

        // JUCE's property file reads its root's tag from its first 8192 bytes.
        if (text.size() <= 8192)
            VANTREL_FUZZ_CHECK (libraryFile != nullptr, "refused as a library file what JUCE's writer wrote");
    }

    std::setlocale (LC_ALL, "C");
    documents[0].reset();
    documents[1].reset();
    libraryFiles[0].reset();
    libraryFiles[1].reset();
    juce::StringPool::getGlobalPool().garbageCollect();
    return 0;
}
