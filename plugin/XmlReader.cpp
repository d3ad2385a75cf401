#include "plugin/XmlReader.h"

#include "plugin/UserFileReader.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace XmlReader
{
namespace
{
bool isXmlWhiteSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isAscii (std::string_view name)
{
    for (const auto c : name)
        if ((unsigned char) c >= 0x80)
            return false;

    return true;
}

enum class Reader
{
    ours,
    /** JUCE's property file reads the text after us. */
    library,
    /** A property list (preset, pack information): names beyond its vocabulary are not kept. */
    propertyList
};

/** JUCE's property file first reads this many bytes of a file, to look at the root's tag. */
constexpr size_t libraryFirstReadBytes = 8192;

/** The UTF-8 text expat parses, and where in it the library's first read of the document ends. */
class ParsedText
{
public:
    std::string_view bytes() const { return isConverted ? std::string_view (converted) : original; }

    /** Prepares `data`: nothing when it cannot be XML in the encoding it is taken in. UTF-16 when
        a byte-order mark says so, otherwise UTF-8, whatever encoding the XML declaration names.
    */
    bool prepare (const unsigned char* data, size_t size)
    {
        const auto bigEndian = size >= 2 && data[0] == 0xfe && data[1] == 0xff;

        if (bigEndian || (size >= 2 && data[0] == 0xff && data[1] == 0xfe))
        {
            if (! convertUtf16 (data, size, bigEndian))
                return false;

            libraryReadsFirstReadOnly = true;
        }
        else
        {
            // expat takes a zero among the first two bytes for UTF-16, whatever encoding it is
            // told; XML holds no zero.
            if (data[0] == 0 || (size > 1 && data[1] == 0))
                return false;

            original = std::string_view (reinterpret_cast<const char*> (data), size);
            firstReadEnd = std::min (size, libraryFirstReadBytes);
        }

        dropUnstorableReferences();
        return true;
    }

    /** Where the library's first read ends in `bytes`. */
    size_t firstReadEnd = 0;

    /** The library parses its first read again as the whole document: it keeps a UTF-16
        document's first read as its text.
    */
    bool libraryReadsFirstReadOnly = false;

    /** Where in `bytes` references were dropped, in ascending order. */
    std::vector<size_t> droppedAt;

    /** True when a reference was dropped from within `size` bytes at `start`. */
    bool wasDroppedWithin (size_t start, size_t size) const
    {
        const auto next = std::upper_bound (droppedAt.begin(), droppedAt.end(), start);
        return next != droppedAt.end() && *next < start + size;
    }

private:
    static void appendUtf8 (std::string& text, uint32_t c)
    {
        if (c < 0x80)
        {
            text += (char) c;
            return;
        }

        constexpr unsigned char leadBits[] { 0, 0xc0, 0xe0, 0xf0 };
        const auto continuations = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
        text += (char) (leadBits[continuations] | (c >> (6 * continuations)));

        for (auto i = continuations - 1; i >= 0; --i)
            text += (char) (0x80 | ((c >> (6 * i)) & 0x3f));
    }

    /** UTF-16 after its byte-order mark as UTF-8: false when it is cut in a code unit or holds a
        zero or a surrogate without its pair.
    */
    bool convertUtf16 (const unsigned char* data, size_t size, bool bigEndian)
    {
        if (size % 2 != 0)
            return false;

        const auto unitAt = [&] (size_t i)
        { return bigEndian ? (uint32_t) (data[i] << 8 | data[i + 1]) : (uint32_t) (data[i + 1] << 8 | data[i]); };

        isConverted = true;
        converted.reserve (size * 3 / 2);

        for (size_t i = 2; i < size;)
        {
            auto c = unitAt (i);
            i += 2;

            // JUCE's reader takes U+FEFF after the mark for a character before the root, and
            // loads nothing.
            if (c == 0 || (c >= 0xdc00 && c <= 0xdfff) || (i == 4 && c == 0xfeff))
                return false;

            if (c >= 0xd800 && c <= 0xdbff)
            {
                const auto low = i < size ? unitAt (i) : 0;

                if (low < 0xdc00 || low > 0xdfff)
                    return false;

                c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                i += 2;
            }

            appendUtf8 (converted, c);

            // A character that the first read cuts is not in it.
            if (i <= libraryFirstReadBytes)
                firstReadEnd = converted.size();
        }

        return true;
    }

    /** True for the characters that XML cannot carry and JUCE's writer writes as references: the
        controls other than tab and the line breaks, the surrogates, U+FFFE and U+FFFF.
    */
    static bool isUnstorable (uint32_t c) noexcept
    {
        return (c >= 1 && c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0xd800 && c <= 0xdfff) ||
               c == 0xfffe || c == 0xffff;
    }

    /** The length of the character reference at `i` ("&#" known) when it names an unstorable
        character, else 0.
    */
    static size_t unstorableReferenceLength (std::string_view text, size_t i)
    {
        auto p = i + 2;
        const auto hex = p < text.size() && text[p] == 'x';
        p += hex ? 1 : 0;
        const auto digitsStart = p;
        uint32_t value = 0;

        for (; p < text.size(); ++p)
        {
            const auto c = text[p];
            const auto digit = c >= '0' && c <= '9'          ? c - '0'
                               : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                               : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                             : -1;

            if (digit < 0)
                break;

            // Past U+10FFFF it is no character at all, which the parser refuses.
            value = std::min<uint32_t> (value * (hex ? 16 : 10) + (uint32_t) digit, 0x110000);
        }

        return p > digitsStart && p < text.size() && text[p] == ';' && isUnstorable (value) ? p + 1 - i : 0;
    }

    /** Where the markup at `i` ('<') ends when its text is literal (a comment, a CDATA section, a
        processing instruction, a declaration), else `i` + 1.
    */
    static size_t skipLiteralMarkup (std::string_view text, size_t i)
    {
        const auto startsWith = [&] (std::string_view start) { return text.substr (i, start.size()) == start; };
        const auto endOf = [&] (std::string_view start, std::string_view end)
        {
            const auto found = text.find (end, i + start.size());
            return found == std::string_view::npos ? text.size() : found + end.size();
        };

        if (startsWith ("<!--"))
            return endOf ("<!--", "-->");

        if (startsWith ("<![CDATA["))
            return endOf ("<![CDATA[", "]]>");

        if (startsWith ("<?"))
            return endOf ("<?", "?>");

        if (! startsWith ("<!"))
            return i + 1;

        // A document type declaration: its literals and its internal subset may hold '>'.
        char quote = 0;
        int brackets = 0;

        for (auto p = i + 2; p < text.size(); ++p)
        {
            const auto c = text[p];

            if (quote != 0)
                quote = c == quote ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '[')
                ++brackets;
            else if (c == ']')
                --brackets;
            else if (c == '>' && brackets <= 0)
                return p + 1;
        }

        return text.size();
    }

    /** Drops the references to unstorable characters from character data and attribute values,
        where JUCE's writer makes them: expat refuses them, JUCE's reader takes them. Literal
        markup, the rest of a tag and what comes before the root (where XML holds no character
        data and JUCE's reader finds no root) stay as they are. A line end that the dropped
        character stood in stays two: a carriage return before it becomes the line feed XML reads
        it as, rather than joining a line feed after it. `firstReadEnd` moves with the text before
        it, and `droppedAt` keeps where each reference was.
    */
    void dropUnstorableReferences()
    {
        const auto text = bytes();
        auto found = false;

        // Most texts hold none: they are not walked.
        for (auto at = text.find ("&#"); at != std::string_view::npos && ! found; at = text.find ("&#", at + 2))
            found = unstorableReferenceLength (text, at) > 0;

        if (! found)
            return;

        std::string kept;
        size_t copiedUpTo = 0;
        auto movedFirstReadEnd = firstReadEnd;

        // Inside a tag, references stand only in quoted values.
        auto inTag = false;
        auto rootStarted = false;
        char quote = 0;

        for (size_t i = 0; i < text.size();)
        {
            const auto c = text[i];

            if (! inTag && c == '<')
            {
                const auto end = skipLiteralMarkup (text, i);
                inTag = end == i + 1;
                rootStarted = rootStarted || inTag;
                i = end;
                continue;
            }

            if (inTag && (quote == 0 || c == quote))
            {
                inTag = quote != 0 || c != '>';
                quote = quote == 0 && (c == '"' || c == '\'') ? c : 0;
                ++i;
                continue;
            }

            const auto length = rootStarted && text.substr (i, 2) == "&#" ? unstorableReferenceLength (text, i) : 0;

            if (length == 0)
            {
                ++i;
                continue;
            }

            kept.append (text.substr (copiedUpTo, i - copiedUpTo));
            droppedAt.push_back (kept.size());

            if (firstReadEnd > i)
                movedFirstReadEnd -= std::min (length, firstReadEnd - i);

            i += length;
            copiedUpTo = i;

            if (! kept.empty() && kept.back() == '\r' && i < text.size() && text[i] == '\n')
                kept.back() = '\n';
        }

        if (copiedUpTo == 0)
            return;

        kept.append (text.substr (copiedUpTo));
        converted = std::move (kept);
        isConverted = true;
        firstReadEnd = movedFirstReadEnd;
    }

    std::string_view original;
    std::string converted;
    bool isConverted = false;
};

/** The names of the property-list vocabulary, and the name of any other element. */
const juce::StringArray propertyListNames { "plist", "dict",  "key",  "string", "real", "integer",
                                            "true",  "false", "date", "data",   "array" };
const juce::String otherPropertyListElement { "unknown" };

/** A property list's element name as the tree keeps it: one of the vocabulary, as the document
    spells it (the library compares tags with and without regard to case), or
    `otherPropertyListElement`, so that names nobody reads never reach the library's pool.
*/
juce::String propertyListName (const juce::String& name)
{
    for (const auto& known : propertyListNames)
        if (name.equalsIgnoreCase (known))
            return name;

    return otherPropertyListElement;
}

/** Builds the tree from expat's events. Once the parser is stopped (refused, or the root has
    ended) every handler returns at once: expat may still deliver an event it had begun, such as
    the end of an empty element whose start was refused.
*/
class TreeBuilder
{
public:
    TreeBuilder (XML_Parser parserToUse, Reader readerAfterUs, const ParsedText& textToParse,
                 DroppedReferences* droppedToFill)
        : parser (parserToUse)
        , reader (readerAfterUs)
        , text (textToParse)
        , dropped (droppedToFill)
    {
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, startElement, endElement);
        XML_SetCharacterDataHandler (parser, characterData);
        XML_SetCdataSectionHandler (parser, startCdata, endCdata);
        XML_SetStartDoctypeDeclHandler (parser, startDoctype);
        XML_SetSkippedEntityHandler (parser, skippedEntity);
        XML_SetProcessingInstructionHandler (parser, processingInstruction);
    }

    std::unique_ptr<juce::XmlElement> build()
    {
        const auto bytes = text.bytes();
        const auto status = XML_Parse (parser, bytes.data(), (int) bytes.size(), XML_TRUE);

        // The parser is stopped once the root has ended: what follows is not read.
        if (refused || root == nullptr || (status != XML_STATUS_OK && XML_GetErrorCode (parser) != XML_ERROR_ABORTED))
            return nullptr;

        return std::move (root);
    }

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    static TreeBuilder& of (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    void refuse()
    {
        refused = true;
        stop();
    }

    void stop()
    {
        stopped = true;
        XML_StopParser (parser, XML_FALSE);
    }

    bool countElement() { return ++elements <= maxElements; }

    bool isNameAccepted (std::string_view name)
    {
        return name.size() <= maxNameBytes && (reader != Reader::library || isAscii (name)) && names.add (name);
    }

    /** True when the library's first read holds the markup being read. */
    bool isInLibraryFirstRead() const
    {
        return (size_t) (XML_GetCurrentByteIndex (parser) + XML_GetCurrentByteCount (parser)) <= text.firstReadEnd;
    }

    static void startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& b = of (userData);
        b.endText();

        if (b.stopped)
            return;

        if ((int) b.open.size() >= maxNestingDepth || ! b.countElement() || ! b.isNameAccepted (name))
            return b.refuse();

        // JUCE's property file reads the root's tag from the file's first bytes alone.
        if (b.reader == Reader::library && b.open.empty() && ! b.isInLibraryFirstRead())
            return b.refuse();

        const auto propertyList = b.reader == Reader::propertyList;
        auto element = std::make_unique<juce::XmlElement> (
            propertyList ? propertyListName (juce::String::fromUTF8 (name)) : juce::String::fromUTF8 (name));

        // Names and values in pairs; expat has refused a name given twice. A property list's
        // vocabulary names no attribute.
        for (int i = 0; attributes[i] != nullptr; i += 2)
        {
            if (i / 2 >= maxAttributesPerElement || ! b.isNameAccepted (attributes[i]))
                return b.refuse();

            if (! propertyList)
                element->setAttribute (juce::Identifier (juce::String::fromUTF8 (attributes[i])),
                                       juce::String::fromUTF8 (attributes[i + 1]));
        }

        if (b.dropped != nullptr && b.text.wasDroppedWithin ((size_t) XML_GetCurrentByteIndex (b.parser),
                                                             (size_t) XML_GetCurrentByteCount (b.parser)))
            b.dropped->inStartTags.push_back (element.get());

        b.open.push_back ({ std::move (element), {} });
    }

    static void endElement (void* userData, const XML_Char*)
    {
        auto& b = of (userData);
        b.endText();

        if (b.stopped)
            return;

        auto ended = std::move (b.open.back());
        b.open.pop_back();

        // Prepending is the library's one way to add a child without walking the ones before it.
        for (auto child = ended.children.rbegin(); child != ended.children.rend(); ++child)
            ended.element->prependChildElement (child->release());

        if (! b.open.empty())
        {
            b.open.back().children.push_back (std::move (ended.element));
            return;
        }

        if (b.reader == Reader::library && b.text.libraryReadsFirstReadOnly && ! b.isInLibraryFirstRead())
            return b.refuse();

        b.root = std::move (ended.element);
        b.stop();
    }

    static void characterData (void* userData, const XML_Char* data, int length)
    {
        auto& b = of (userData);

        if (b.stopped)
            return;

        b.characters.append (data, (size_t) length);

        for (int i = 0; i < length && ! b.textHasContent; ++i)
            b.textHasContent = ! isXmlWhiteSpace (data[i]);
    }

    /** Ends the text read since the last element or CDATA section: a text element unless it is
        white space alone.
    */
    void endText()
    {
        if (! stopped && textHasContent)
            addText();

        characters.clear();
        textHasContent = false;
    }

    void addText()
    {
        if (open.empty() || ! countElement())
            return refuse();

        open.back().children.push_back (std::unique_ptr<juce::XmlElement> (
            juce::XmlElement::createTextElement (juce::String::fromUTF8 (characters.data(), (int) characters.size()))));
    }

    static void startCdata (void* userData) { of (userData).endText(); }

    /** A CDATA section is a text element even when empty or white space. */
    static void endCdata (void* userData)
    {
        auto& b = of (userData);

        if (! b.stopped)
            b.addText();

        b.characters.clear();
        b.textHasContent = false;
    }

    static void startDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int hasInternalSubset)
    {
        auto& b = of (userData);

        if (hasInternalSubset != 0 || b.reader == Reader::library)
            b.refuse();
    }

    static void skippedEntity (void* userData, const XML_Char*, int) { of (userData).refuse(); }

    static void processingInstruction (void* userData, const XML_Char*, const XML_Char*)
    {
        auto& b = of (userData);

        if (b.reader == Reader::library && ! b.open.empty())
            b.refuse();
    }

    XML_Parser parser;
    const Reader reader;
    const ParsedText& text;
    DroppedReferences* const dropped;
    std::vector<OpenElement> open;
    std::unique_ptr<juce::XmlElement> root;
    std::string characters;
    bool textHasContent = false;
    bool refused = false;
    bool stopped = false;
    int elements = 0;
    DistinctNames names;
};

std::unique_ptr<juce::XmlElement> parseFor (Reader reader, const void* data, size_t size,
                                            DroppedReferences* dropped = nullptr)
{
    ParsedText text;

    if (dropped != nullptr)
        *dropped = {};

    if (data == nullptr || size == 0 || size > maxDocumentBytes ||
        ! text.prepare (static_cast<const unsigned char*> (data), size))
        return nullptr;

    if (dropped != nullptr)
        dropped->any = ! text.droppedAt.empty();

    // The text is UTF-8 now, whatever its declaration says.
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype (&XML_ParserFree)> parser (
        XML_ParserCreate ("UTF-8"), &XML_ParserFree);

    if (parser == nullptr)
        return nullptr;

    auto root = TreeBuilder (parser.get(), reader, text, dropped).build();

    if (root == nullptr && dropped != nullptr)
        dropped->inStartTags.clear();

    return root;
}
} // namespace

bool DistinctNames::add (std::string_view name)
{
    if (names.size() <= (size_t) maxDistinctNames)
        names.emplace (name);

    return names.size() <= (size_t) maxDistinctNames;
}

std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size) { return parseFor (Reader::ours, data, size); }

std::unique_ptr<juce::XmlElement> parseLibraryFile (const void* data, size_t size, DroppedReferences* dropped)
{
    return parseFor (Reader::library, data, size, dropped);
}

std::unique_ptr<juce::XmlElement> parsePropertyList (const void* data, size_t size)
{
    return parseFor (Reader::propertyList, data, size);
}

std::unique_ptr<juce::XmlElement> readPropertyListFile (const juce::File& file)
{
    const auto data = UserFileReader::readBytes (file);
    return data.has_value() ? parsePropertyList (data->getData(), data->getSize()) : nullptr;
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
} // namespace XmlReader
