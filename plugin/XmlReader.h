#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

/** The reader of XML documents that come from outside (preset files, pack information, host state,
    the settings file). JUCE's own `juce::XmlDocument` reads only text this product made in memory.

    The text is parsed by expat: a streaming parser that keeps its open elements on the heap,
    decides names and white space by the XML rules whatever the process's locale, and refuses text
    that is not well-formed. The bytes are taken as JUCE's readers take them: UTF-16 when a
    byte-order mark says so (turned into UTF-8 before expat sees it), otherwise UTF-8, whatever
    encoding the XML declaration names. expat is never left to guess: it is told UTF-8, and a zero
    among the first two bytes, which it would take for UTF-16 all the same, is refused. The tree is
    built here, one event at a time, and every limit below is checked as the tree grows, so a
    document beyond one stops where it passes it.

    JUCE's writer writes the characters that XML cannot carry (the controls other than tab and the
    line breaks, the surrogates, U+FFFE and U+FFFF) as character references, which expat refuses
    and JUCE's reader takes: such references are dropped from the text and values they stand in,
    so that every document JUCE wrote reads, without those characters and otherwise as XML reads
    it (a carriage return before a dropped reference stays a line end of its own). Before the root,
    where XML holds no text and JUCE's reader finds no root, they stay and are refused.

    The tree is the one JUCE's reader makes of the same well-formed text: white space alone between
    elements makes no text element, other text (comments left out, references resolved) one text
    element up to the next element or CDATA section, a CDATA section a text element of its own; what
    follows the root element is not read. Refused besides what is not well-formed: a document type
    declaration with an internal subset (which may declare entities and default attributes) and a
    reference to an entity that no declaration read here defines. No external DTD is ever read.

    The XML library keeps every attribute name, and a value tree every element name, in one
    process-wide pool whose every new entry moves the ones after it; and every element costs a few
    hundred bytes. Our own documents use some tens of names, some hundreds of elements, nest under
    ten levels and carry at most three attributes on an element. A property list keeps only the
    names of its vocabulary, so that no number of user presets can fill the pool.
*/
namespace XmlReader
{
constexpr int maxNestingDepth = 64;
constexpr int maxAttributesPerElement = 256;
constexpr int maxDistinctNames = 1024;
/** Elements of the tree, text elements included. */
constexpr int maxElements = 65536;
constexpr size_t maxNameBytes = 1024;
/** A thousand times a real state or preset. */
constexpr size_t maxDocumentBytes = size_t { 4 } << 20;

/** Counts the distinct names of one document (element, attribute or property names). Holds at most
    `maxDistinctNames` + 1 of them.
*/
class DistinctNames
{
public:
    /** False once more than `maxDistinctNames` distinct names have been added. */
    bool add (std::string_view name);

private:
    std::unordered_set<std::string> names;
};

/** The root element of the document in `data`, or null when it is empty, larger than
    `maxDocumentBytes`, not well-formed, refused (see above) or beyond a limit.
*/
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size);

/** The same for a property list (a preset, pack information), whose readers look at no attribute
    and at no element name beyond the vocabulary (`plist`, `dict`, `key`, `string`, `real`,
    `integer`, `true`, `false`, `date`, `data`, `array`, in any case): the tree holds no attribute,
    and every element of another name is named "unknown". Everything else is as `parse` reads it.
*/
std::unique_ptr<juce::XmlElement> parsePropertyList (const void* data, size_t size);

/** `parsePropertyList` of a file's bytes, read through `UserFileReader`: null when the file is
    refused.
*/
std::unique_ptr<juce::XmlElement> readPropertyListFile (const juce::File& file);

/** Where a reading dropped references to characters that XML cannot carry, which JUCE's reader
    keeps: JUCE's reader takes those bytes otherwise than the reading did.
*/
struct DroppedReferences
{
    /** Anything dropped at all. */
    bool any = false;
    /** The elements of the tree read from whose start tag (an attribute's value) one was dropped. */
    std::vector<const juce::XmlElement*> inStartTags;
};

/** The same for a file that JUCE's property file reads after us (the Standalone app's settings,
    and the plug-in's settings file, which earlier versions read that way), null unless JUCE's
    reader reads it the same way too: the root's start tag ends within the first 8192 bytes (the
    library first reads only those, to look at the root's tag, and loads nothing when the tag is
    cut), every element and attribute name is ASCII (the library decides other letters by the
    locale), no document type declaration (the library counts its brackets without regard to
    quotes) and no processing instruction inside the root (the library reads on it for ever). In
    UTF-16 the whole root must end within those bytes: the library then parses its first read
    again as if it were the whole file, and reads nothing from a root it cuts.

    JUCE's reader keeps the characters whose references this reading drops: `dropped`, when given,
    tells where that happened, so that the caller gives JUCE's reader the file written anew from
    the tree rather than those bytes.
*/
std::unique_ptr<juce::XmlElement> parseLibraryFile (const void* data, size_t size,
                                                    DroppedReferences* dropped = nullptr);

/** False when writing `element` as one line would reach an element that follows a text and holds
    elements itself or more than one attribute: JUCE 7's single-line writer lays such an element out
    as if it were on a line of its own, and where it would break the line writes the single-line
    format's line break, a null text. The property file writes each value's first child element
    that way when it reads a file.
*/
bool writesAsOneLine (const juce::XmlElement& element);
} // namespace XmlReader
