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

/** A reference at `p` (just after the "&"): one of the five predefined entities, or "#" decimal
    digits ";" or "#x" hexadecimal digits ";" naming a character. Moves `p` past the reference.
*/
bool readReference (juce::String::CharPointerType& p)
{
    for (const auto* entity : { "amp;", "lt;", "gt;", "quot;", "apos;" })
    {
        const auto length = (int) std::strlen (entity);

        if (p.compareUpTo (juce::CharPointer_ASCII (entity), length) == 0)
        {
            p += length;
            return true;
        }
    }

    if (*p != '#')
        return false;

    ++p;
    const auto hex = *p == 'x';

    if (hex)
        ++p;

    uint64_t code = 0;
    int digits = 0;

    for (; digits <= 8; ++digits, ++p)
    {
        const auto value = hex ? juce::CharacterFunctions::getHexDigitValue (*p)
                               : (juce::CharacterFunctions::isDigit (*p) ? (int) (*p - '0') : -1);

        if (value < 0)
            break;

        code = code * (hex ? 16u : 10u) + (uint64_t) value;
    }

    if (digits == 0 || digits > 8 || *p != ';' || ! isCharacter (code))
        return false;

    ++p;
    return true;
}

/** Walks the markup of a text byte by byte, the way the XML library reads it: comments, CDATA
    sections and processing instructions are skipped whole, a declaration ("<!DOCTYPE") up to the
    ">" that balances its "<"s, quoted attribute values up to their closing quote.
*/
class MarkupScanner
{
public:
    explicit MarkupScanner (std::string_view textToScan)
        : text (textToScan)
    {
    }

    bool isWithinLimits()
    {
        int depth = 0;
        int elements = 0;

        while (position < text.size())
        {
            if (text[position] != '<')
            {
                ++position;
                continue;
            }

            if (startsWith ("<!--"))
                skipPast ("-->");
            else if (startsWith ("<![CDATA["))
                skipPast ("]]>");
            else if (startsWith ("<?"))
                skipPast ("?>");
            else if (startsWith ("<!"))
                skipDeclaration();
            else if (startsWith ("</"))
            {
                // A stray end tag cannot make room for deeper elements.
                depth = std::max (0, depth - 1);
                skipPast (">");
            }
            else
            {
                if (++depth > maxNestingDepth || ++elements > maxElements)
                    return false;

                const auto tag = readStartTag();

                if (tag.attributes > maxAttributesPerElement || tag.hasTooManyNames)
                    return false;

                if (tag.isEmptyElement)
                    --depth;
            }
        }

        return true;
    }

private:
    struct StartTag
    {
        int attributes = 0;
        bool isEmptyElement = false;
        bool hasTooManyNames = false;
    };

    static bool isNameCharacter (char c)
    {
        return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '=' && c != '/' && c != '>' && c != '"' &&
               c != '\'';
    }

    bool startsWith (std::string_view prefix) const { return text.compare (position, prefix.size(), prefix) == 0; }

    void skipPast (std::string_view terminator)
    {
        const auto found = text.find (terminator, position);
        position = found == std::string_view::npos ? text.size() : found + terminator.size();
    }

    void skipDeclaration()
    {
        ++position;

        for (int open = 1; open > 0 && position < text.size(); ++position)
        {
            if (text[position] == '<')
                ++open;
            else if (text[position] == '>')
                --open;
        }
    }

    /** Counts every "=" outside quotes as an attribute, and every word outside quotes as a name,
        which is at least as many as there are.
    */
    StartTag readStartTag()
    {
        StartTag tag;
        auto previous = '<';
        auto nameStart = std::string_view::npos;

        for (++position; position < text.size(); ++position)
        {
            const auto c = text[position];

            if (isNameCharacter (c))
            {
                if (nameStart == std::string_view::npos)
                    nameStart = position;

                previous = c;
                continue;
            }

            if (nameStart != std::string_view::npos)
            {
                if (! names.add (text.substr (nameStart, position - nameStart)))
                    tag.hasTooManyNames = true;

                nameStart = std::string_view::npos;
            }

            if (c == '"' || c == '\'')
            {
                const auto close = text.find (c, position + 1);
                position = close == std::string_view::npos ? text.size() : close;
            }
            else if (c == '=')
            {
                ++tag.attributes;
            }
            else if (c == '>')
            {
                tag.isEmptyElement = previous == '/';
                ++position;
                break;
            }

            previous = c;
        }

        return tag;
    }

    std::string_view text;
    size_t position = 0;
    DistinctNames names;
};

bool isUtf16 (const char* bytes, size_t size)
{
    return size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes) ||
                         juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes));
}

bool hasOnlyKnownReferences (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        if (*p != '&')
        {
            ++p;
            continue;
        }

        ++p;

        if (! readReference (p))
            return false;
    }

    return true;
}
} // namespace

bool DistinctNames::add (std::string_view name)
{
    if (names.size() <= (size_t) maxDistinctNames)
        names.insert (name);

    return names.size() <= (size_t) maxDistinctNames;
}

bool isWithinLimits (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    return MarkupScanner (std::string_view (bytes, std::strlen (bytes))).isWithinLimits();
}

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
           hasOnlyKnownReferences (text);
}

std::unique_ptr<juce::XmlElement> parseDocument (const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);

    if (size > (size_t) std::numeric_limits<int>::max() ||
        (! isUtf16 (bytes, size) && size > 0 && ! MarkupScanner (std::string_view (bytes, size)).isWithinLimits()))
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

    const auto byteOrderMark = size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes) ? (size_t) 3 : 0;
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
