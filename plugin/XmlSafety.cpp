#include "plugin/XmlSafety.h"

#include "plugin/UserFileReader.h"
#include "plugin/Utf8.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace XmlSafety
{
namespace
{
bool hasProcessingInstructionInsideElement (const juce::String& text)
{
    // The first element starts at the first "<" that opens neither a processing instruction nor
    // a declaration, comment or DOCTYPE ("<!").
    for (int start = text.indexOfChar ('<'); start >= 0; start = text.indexOfChar (start + 1, '<'))
    {
        const auto next = text[start + 1];

        if (next != '?' && next != '!')
            return text.indexOf (start, "<?") >= 0;
    }

    return false;
}

bool isCharacter (uint64_t code) { return code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff); }

/** The length of a reference at `position` (just after the "&"): one of the five predefined
    entities, or "#" decimal digits ";" or "#x" hexadecimal digits ";" naming a character; 0 for
    anything else.
*/
size_t referenceLength (std::string_view text, size_t position)
{
    const auto rest = text.substr (std::min (position, text.size()));

    for (const std::string_view entity : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        if (rest.compare (0, entity.size(), entity) == 0)
            return entity.size();

    if (rest.empty() || rest[0] != '#')
        return 0;

    const auto hex = rest.size() > 1 && rest[1] == 'x';
    size_t end = hex ? 2 : 1;
    uint64_t code = 0;
    int digits = 0;

    for (; end < rest.size() && digits <= 8; ++digits, ++end)
    {
        const auto value = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (uint8_t) rest[end])
                               : (rest[end] >= '0' && rest[end] <= '9' ? rest[end] - '0' : -1);

        if (value < 0)
            break;

        code = code * (hex ? 16u : 10u) + (uint64_t) value;
    }

    if (digits == 0 || digits > 8 || end >= rest.size() || rest[end] != ';' || ! isCharacter (code))
        return 0;

    return end + 1;
}

/** Reads a text step by step as JUCE 7's `juce::XmlDocument` reads it (parseHeader, parseDTD,
    readNextElement, readChildElements, skipNextWhiteSpace, readQuotedString, readEntity), without
    building anything, and counts what the library would make: elements and their depth, text
    elements, attributes and names. Nesting is a count here where the library recurses.

    Where the library records an error it still reads on (an element it cannot read ends its
    parent, and the grandparent reads what follows as its own content) and only then returns
    nothing: the model refuses there, which costs nothing, since the library would return nothing.
    Where the library ends an element early without an error (a value without quotes, the end of
    the text inside a tag), the model ends it too and reads on as the library does. Where the
    library's step depends on the locale (whether a character beyond ASCII, or a control
    character, is white space or a letter), the model refuses unless every answer reads the same
    elements. It refuses a processing instruction inside an element, on which the library loops.
*/
class DocumentModel
{
public:
    explicit DocumentModel (std::string_view textToRead)
        : text (textToRead.substr (0, textToRead.find ('\0')))
    {
    }

    bool isWithinLimits()
    {
        // parseHeader: the declaration is skipped as a processing instruction.
        if (skipWhiteSpace() == Stop::uncertain)
            return false;

        if (outOfData)
            return true; // nothing more is read

        // parseDTD
        if (startsWith ("<!DOCTYPE"))
        {
            position += 9;

            for (int open = 1; open > 0; ++position)
            {
                if (position >= text.size())
                    return false;

                open += text[position] == '<' ? 1 : text[position] == '>' ? -1 : 0;
            }
        }

        // readNextElement for the root: without an element there, the library reads no further.
        if (skipWhiteSpace() == Stop::uncertain)
            return false;

        if (outOfData || at (position) != '<')
            return true;

        const auto root = readElement (0);
        return root == Element::open ? readContent() : root != Element::refused;
    }

private:
    enum class Stop
    {
        certain,
        /** At a character that one locale may take for white space and another not. */
        uncertain
    };

    enum class Element
    {
        refused,
        /** Read without content: empty, or ended early. */
        closed,
        /** Its content follows. */
        open
    };

    char at (size_t i) const noexcept { return i < text.size() ? text[i] : '\0'; }

    bool startsWith (std::string_view prefix) const { return text.compare (position, prefix.size(), prefix) == 0; }

    static bool isSpace (char c) noexcept { return c == ' ' || (c >= 9 && c <= 13); }

    static bool isLocaleDependent (char c) noexcept
    {
        const auto byte = (uint8_t) c;
        return byte >= 0x80 || (byte > 0 && byte < 32 && ! isSpace (c)) || byte == 127;
    }

    /** `juce::XmlDocument`'s table of name characters, for ASCII. */
    static bool isNameCharacter (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == ':' || c == '.';
    }

    /** The end of the name at `start`, or npos when a character beyond ASCII would decide it. */
    size_t nameEnd (size_t start) const
    {
        auto end = start;

        while (isNameCharacter (at (end)))
            ++end;

        return (uint8_t) at (end) >= 0x80 ? std::string_view::npos : end;
    }

    /** skipNextWhiteSpace: white space, comments and processing instructions. */
    Stop skipWhiteSpace()
    {
        for (;;)
        {
            while (isSpace (at (position)))
                ++position;

            if (position >= text.size())
            {
                outOfData = true;
                return Stop::certain;
            }

            const auto isInstruction = startsWith ("<?");

            if (startsWith ("<!--") || isInstruction)
            {
                sawInstruction = sawInstruction || isInstruction;

                if (! skipSection (isInstruction ? 2 : 4, isInstruction ? "?>" : "-->"))
                    return Stop::certain;

                continue;
            }

            return isLocaleDependent (text[position]) ? Stop::uncertain : Stop::certain;
        }
    }

    /** Moves past a comment's or an instruction's opening of `openingLength` and past its
        `closing`; without one, the text has run out where the opening ended.
    */
    bool skipSection (size_t openingLength, std::string_view closing)
    {
        position += openingLength;
        const auto close = text.find (closing, position);

        if (close == std::string_view::npos)
        {
            outOfData = true;
            return false;
        }

        position = close + closing.size();
        return true;
    }

    /** readNextElement from its "<", for an element inside `depth` open ones; its attributes are
        read, its content not.
    */
    Element readElement (int depth)
    {
        ++position;
        auto end = nameEnd (position);

        if (end == position)
        {
            if (skipWhiteSpace() == Stop::uncertain)
                return Element::refused;

            end = nameEnd (position);
        }

        // No name: the library's error "tag name missing".
        if (end == std::string_view::npos || end == position || depth + 1 > maxNestingDepth || ! count() ||
            ! names.add (text.substr (position, end - position)))
            return Element::refused;

        position = end;

        for (int attributes = 0;;)
        {
            if (skipWhiteSpace() == Stop::uncertain)
                return Element::refused;

            const auto c = at (position);

            if (c == '/' && at (position + 1) == '>')
            {
                position += 2;
                return Element::closed;
            }

            if (c == '>')
            {
                ++position;
                return Element::open;
            }

            // Any other character is the library's error "illegal character", unless the text has
            // run out (then the element ends there, without an error).
            if (! isNameCharacter (c))
                return outOfData ? Element::closed : Element::refused;

            const auto name = text.substr (position, nameEnd (position) - position);
            position = nameEnd (position);

            if (position == std::string_view::npos || skipWhiteSpace() == Stop::uncertain)
                return Element::refused;

            // The library's error "expected '='".
            if (at (position) != '=')
                return Element::refused;

            ++position;

            if (skipWhiteSpace() == Stop::uncertain)
                return Element::refused;

            const auto quote = at (position);

            // A value without quotes ends the element, without an error and without its content.
            if (quote != '"' && quote != '\'')
                return Element::closed;

            if (++attributes > maxAttributesPerElement || ! names.add (name) || ! readQuotedValue (quote))
                return Element::refused;
        }
    }

    /** readQuotedString from the opening quote; false where the library finds an error. */
    bool readQuotedValue (char quote)
    {
        // Once the text has run out (an unfinished comment before it), the library takes the
        // opening quote alone, an empty value.
        if (++position; outOfData)
            return true;

        for (; position < text.size(); ++position)
        {
            if (text[position] == quote)
            {
                ++position;
                return true;
            }

            if (text[position] == '&')
            {
                const auto length = referenceLength (text, position + 1);

                if (length == 0)
                    return false;

                position += length;
            }
        }

        return false; // "unmatched quotes"
    }

    /** readChildElements of an open root and of every element opened inside it, until the root's
        end tag.
    */
    bool readContent()
    {
        for (int depth = 1; depth > 0;)
        {
            const auto beforeWhiteSpace = position;
            sawInstruction = false;
            const auto stop = skipWhiteSpace();

            // The library's error "unmatched tags"; an instruction here it reads for ever.
            if (outOfData || sawInstruction)
                return false;

            // A character that one locale skips as white space: the library either reads the
            // same markup after it, or reads it as text up to that markup first.
            if (stop == Stop::certain && text[position] == '<')
            {
                if (at (position + 1) == '/')
                {
                    // Any end tag ends the element; one without its ">" leaves the text where it is.
                    const auto close = text.find ('>', position);
                    position = close == std::string_view::npos ? position : close + 1;
                    --depth;
                }
                else if (startsWith ("<![CDATA["))
                {
                    const auto close = text.find ("]]>", position + 9);

                    if (close == std::string_view::npos || ! count())
                        return false;

                    position = close + 3;
                }
                else
                {
                    const auto element = readElement (depth);

                    if (element == Element::refused)
                        return false;

                    depth += element == Element::open ? 1 : 0;
                }
            }
            else
            {
                position = beforeWhiteSpace;

                if (! readText())
                    return false;
            }
        }

        return true;
    }

    /** A character block, from where the white space before it began, up to the next markup. */
    bool readText()
    {
        auto hasContent = false;

        for (;;)
        {
            if (position >= text.size())
                return false; // "unmatched tags"

            const auto c = text[position];

            if (c == '<')
            {
                if (! startsWith ("<!--"))
                    break;

                // "unterminated comment"
                if (! skipSection (4, "-->"))
                    return false;
            }
            else if (c == '&')
            {
                const auto length = referenceLength (text, position + 1);

                if (length == 0)
                    return false;

                position += 1 + length;
                hasContent = true;
            }
            else
            {
                hasContent = hasContent || ! isSpace (c);
                ++position;
            }
        }

        // A block of white space alone makes no text element.
        return ! hasContent || count();
    }

    /** One more element (or text element) of the library's tree. */
    bool count() { return ++elements <= maxElements; }

    std::string_view text;
    size_t position = 0;
    bool outOfData = false;
    bool sawInstruction = false;
    int elements = 0;
    DistinctNames names;
};

bool isUtf16 (const char* bytes, size_t size)
{
    return size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes) ||
                         juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes));
}

/** The length of a UTF-8 byte-order mark at the start of `bytes`, which the library's readers drop. */
size_t utf8ByteOrderMarkLength (const char* bytes, size_t size)
{
    return size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes) ? 3 : 0;
}

bool hasOnlyKnownReferences (std::string_view text)
{
    for (auto p = text.find ('&'); p != std::string_view::npos; p = text.find ('&', p + 1))
        if (referenceLength (text, p + 1) == 0)
            return false;

    return true;
}

std::string_view bytesOf (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    return { bytes, std::strlen (bytes) };
}
} // namespace

bool DistinctNames::add (std::string_view name)
{
    if (names.size() <= (size_t) maxDistinctNames)
        names.insert (name);

    return names.size() <= (size_t) maxDistinctNames;
}

bool isWithinLimits (const juce::String& text) { return DocumentModel (bytesOf (text)).isWithinLimits(); }

bool hasRepeatedAttribute (const juce::XmlElement& element)
{
    // The names sorted once instead of comparing every pair: each name looked up by its index
    // walks the attribute list, so the pairs took minutes on an element with thousands of them.
    const auto count = element.getNumAttributes();
    juce::StringArray names;
    names.ensureStorageAllocated (count);

    for (int i = 0; i < count; ++i)
        names.add (element.getAttributeName (i));

    names.sort (false);

    for (int i = 1; i < names.size(); ++i)
        if (names[i] == names[i - 1])
            return true;

    for (auto* child : element.getChildIterator())
        if (hasRepeatedAttribute (*child))
            return true;

    return false;
}

bool writesAsOneLine (const juce::XmlElement& element)
{
    auto lastWasText = false;

    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->isTextElement())
        {
            lastWasText = true;
            continue;
        }

        if ((lastWasText && (child->getFirstChildElement() != nullptr || child->getNumAttributes() > 1)) ||
            ! writesAsOneLine (*child))
            return false;

        lastWasText = false;
    }

    return true;
}

bool isParseable (const juce::String& text)
{
    return isValidUtf8 (text) && isWithinLimits (text) && ! hasProcessingInstructionInsideElement (text) &&
           hasOnlyKnownReferences (bytesOf (text));
}

std::unique_ptr<juce::XmlElement> parseDocument (const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    const auto byteOrderMark = utf8ByteOrderMarkLength (bytes, size);

    if (size > (size_t) std::numeric_limits<int>::max() ||
        (! isUtf16 (bytes, size) && size > 0 &&
         ! DocumentModel (std::string_view (bytes + byteOrderMark, size - byteOrderMark)).isWithinLimits()))
        return nullptr;

    const auto text = juce::String::createStringFromData (data, (int) size);

    if (text.isEmpty() || ! isParseable (text))
        return nullptr;

    auto xml = juce::parseXML (text);
    return xml != nullptr && ! hasRepeatedAttribute (*xml) ? std::move (xml) : nullptr;
}

bool isSafeAsLibraryFile (const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);

    if (isUtf16 (bytes, size))
        return true;

    const auto byteOrderMark = utf8ByteOrderMarkLength (bytes, size);
    constexpr size_t firstReadBytes = 8192;

    return isValidUtf8 (bytes + byteOrderMark, size - byteOrderMark) &&
           (size <= firstReadBytes || isValidUtf8 (bytes + byteOrderMark, firstReadBytes - byteOrderMark));
}

std::unique_ptr<juce::XmlElement> readDocument (const juce::File& file)
{
    const auto data = UserFileReader::readBytes (file);
    return data.has_value() ? parseDocument (data->getData(), data->getSize()) : nullptr;
}
} // namespace XmlSafety
