#include "plugin/XmlSafety.h"

#include <cstring>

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

bool hasRepeatedAttribute (const juce::XmlElement& element)
{
    const auto count = element.getNumAttributes();

    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (element.getAttributeName (i) == element.getAttributeName (j))
                return true;

    for (auto* child : element.getChildIterator())
        if (hasRepeatedAttribute (*child))
            return true;

    return false;
}

bool isValidUtf8 (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    return juce::CharPointer_UTF8::isValidString (bytes, (int) std::strlen (bytes));
}

bool isParseable (const juce::String& text)
{
    return isValidUtf8 (text) && ! hasProcessingInstructionInsideElement (text) && hasOnlyKnownReferences (text);
}

juce::String parseableOrEmpty (const juce::String& text) { return isParseable (text) ? text : juce::String(); }
} // namespace XmlSafety
