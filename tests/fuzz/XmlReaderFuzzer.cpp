// Reads every input with the XML reader of outside documents, in the C locale and in a UTF-8 one,
// on a thread with a small stack. What it accepts must lie within its limits (nesting, elements
// with text elements, attributes on one element, distinct names, name lengths), hold only UTF-8
// text, and read alike in both locales. What it accepts as a file that JUCE's property file reads
// after it must be read by JUCE the same way too: its first read of 8192 bytes finds the root's
// tag, and its whole read the same elements under the root, in both locales.

#include "FuzzCheck.h"
#include "SmallStack.h"

#include "plugin/Utf8.h"
#include "plugin/XmlReader.h"

#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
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

    std::setlocale (LC_ALL, "C");
    documents[0].reset();
    documents[1].reset();
    libraryFiles[0].reset();
    libraryFiles[1].reset();
    juce::StringPool::getGlobalPool().garbageCollect();
    return 0;
}
