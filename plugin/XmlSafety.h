#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string_view>
#include <unordered_set>

/** A guard in front of the XML library for documents that come from outside (preset files, pack
    information, host state, the settings file).

    JUCE 7's `juce::XmlDocument` is not safe on every text:
    - it never returns from a document in which a processing instruction inside an element is
      followed by text ("<a><?pi?>text</a>"): it skips the instruction, finds text, steps back to
      the instruction and starts again;
    - it reads beyond the end of the text after an unfinished character reference ("&#x" at the
      end), and turns out-of-range references ("&#x7FFFFFFF;") into text that is not UTF-8;
    - it expands entities that a document declares itself, by rules of its own;
    - it walks text that is not valid UTF-8 past its end.
    - it reads nested elements by recursion, so a document nested some ten thousand levels deep
      overflows the stack.
    The documents this plug-in reads need none of these: no processing instruction past the XML
    declaration, no entity beyond the five predefined ones, character references only to real
    characters, UTF-8 text, and elements nested and attributed far less than `maxNestingDepth`
    and `maxAttributesPerElement` (our own files nest under ten levels and carry at most three
    attributes on an element). A text with any of them is treated as unreadable instead.

    The library also keeps every attribute name (and a value tree every element name) in one
    process-wide pool whose every new entry moves the ones after it, so a document with hundreds of
    thousands of distinct names takes many seconds; and every element costs a few hundred bytes of
    memory. Our own documents use some tens of names and some hundreds of elements, so a document
    with more than `maxDistinctNames` names or `maxElements` elements is unreadable too.
*/
namespace XmlSafety
{
constexpr int maxNestingDepth = 64;
constexpr int maxAttributesPerElement = 256;
constexpr int maxDistinctNames = 1024;
constexpr int maxElements = 65536;

/** Counts the distinct names of one document (element, attribute or property names), as long as
    the bytes they are in live. Linear in the names' length; holds at most `maxDistinctNames` + 1.
*/
class DistinctNames
{
public:
    /** False once more than `maxDistinctNames` distinct names have been added. */
    bool add (std::string_view name);

private:
    std::unordered_set<std::string_view> names;
};

/** True when no element the XML library reads from `text` lies deeper than `maxNestingDepth` or
    carries more than `maxAttributesPerElement` attributes, and the library's tree holds at most
    `maxElements` elements (text elements included) and `maxDistinctNames` names. One pass that
    follows the library's reader step by step without building anything. Where the library finds
    an error it reads on (an element it cannot read ends its parent, and what follows belongs to
    the grandparent) and then returns nothing, so such a text is refused; so is one whose reading
    depends on the locale (a character beyond ASCII where a name or white space may stand).
*/
bool isWithinLimits (const juce::String& text);

/** True when `text` holds none of the constructs above, so the XML library can read it safely. */
bool isParseable (const juce::String& text);

/** The one way in for a document from outside: its bytes to its root element. The bytes are
    taken as `juce::String::createStringFromData` takes them (byte-order marks, UTF-16); UTF-8
    bytes are first checked against the limits as they are, so that a refused document costs no
    conversion. Null when the text is not parseable, is no XML, or names an attribute twice on an
    element.
*/
std::unique_ptr<juce::XmlElement> parseDocument (const void* data, size_t size);

/** The same for a file's bytes, read through `UserFileReader`: null when the file is refused. */
std::unique_ptr<juce::XmlElement> readDocument (const juce::File& file);

/** True when the XML library can safely read a file of these bytes itself, as JUCE's property
    files do: it parses UTF-8 bytes in place, so they must be valid UTF-8, and it first reads only
    the first 8192 bytes to look at the root's tag, which must not end inside a character. UTF-16
    bytes it converts first.
*/
bool isSafeAsLibraryFile (const void* data, size_t size);

/** True when some element of the tree names one attribute twice. Such a document is not
    well-formed XML, but the XML library reads it, and a value tree made from it holds the
    property twice, so that reading and writing the property reach different copies.
*/
bool hasRepeatedAttribute (const juce::XmlElement& element);

/** False when writing `element` as one line would reach an element that follows a text and holds
    elements itself or more than one attribute: JUCE 7's single-line writer lays such an element out
    as if it were on a line of its own, and where it would break the line writes the single-line
    format's line break, a null text. The property file writes each value's first child element
    that way when it reads a file.
*/
bool writesAsOneLine (const juce::XmlElement& element);
} // namespace XmlSafety
