// Differential check of the XML guard against JUCE's XML reader: every text the guard passes is
// read by the reader on a thread with a small stack, and the tree the reader makes must lie within
// the guard's limits (nesting, elements with text elements, attributes on one element, distinct
// names). A text the guard passes but the reader takes deeper (its recursion overflows the small
// stack) or further is a finding; a text the guard refuses is never read.

#include "FuzzCheck.h"
#include "SmallStack.h"

#include "plugin/XmlSafety.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace
{
struct Measure
{
    int deepest = 0;
    int elements = 0;
    int mostAttributes = 0;
    std::set<juce::String> names;
};

/** Walks the tree without recursion, so that a tree deeper than the limits is measured, not
    followed into this thread's stack.
*/
Measure measure (const juce::XmlElement& root)
{
    Measure m;
    std::vector<std::pair<const juce::XmlElement*, int>> pending { { &root, 1 } };

    while (! pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        ++m.elements;

        if (element->isTextElement())
            continue;

        m.deepest = std::max (m.deepest, depth);
        m.mostAttributes = std::max (m.mostAttributes, element->getNumAttributes());
        m.names.insert (element->getTagName());

        for (int i = 0; i < element->getNumAttributes(); ++i)
            m.names.insert (element->getAttributeName (i));

        for (const auto* child : element->getChildIterator())
            pending.emplace_back (child, depth + 1);
    }

    return m;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    const auto text = juce::String::createStringFromData (data, (int) size);

    if (! XmlSafety::isParseable (text))
        return 0;

    std::unique_ptr<juce::XmlElement> document;
    runWithSmallStack ([&] { document = juce::parseXML (text); });

    if (document != nullptr)
    {
        const auto m = measure (*document);
        VANTREL_FUZZ_CHECK (m.deepest <= XmlSafety::maxNestingDepth, "nested deeper than the guard counted");
        VANTREL_FUZZ_CHECK (m.elements <= XmlSafety::maxElements, "more elements than the guard counted");
        VANTREL_FUZZ_CHECK (m.mostAttributes <= XmlSafety::maxAttributesPerElement,
                            "more attributes than the guard counted");
        VANTREL_FUZZ_CHECK ((int) m.names.size() <= XmlSafety::maxDistinctNames, "more names than the guard counted");
    }

    document.reset();
    juce::StringPool::getGlobalPool().garbageCollect();
    return 0;
}
