/*
 * Tells whether bytes form valid UTF-8. The string overload measures its text up to the first zero
 * byte. The byte overload stops at a zero byte or at `size`, and rejects bad lead bytes, cut-short
 * sequences, bad continuation bytes, overlong forms, surrogates and code points above 0x10ffff.
 */
#include "plugin/Utf8.h"

#include <cstdint>
#include <cstring>

bool isValidUtf8 (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    return isValidUtf8 (bytes, std::strlen (bytes));
}

bool isValidUtf8 (const char* bytes, size_t size)
{
    const auto* p = reinterpret_cast<const uint8_t*> (bytes);
    const auto* const end = p + size;

    while (p < end && *p != 0)
    {
        const auto lead = *p;

        if (lead < 0x80)
        {
            ++p;
            continue;
        }

        // The continuation bytes each sequence takes, its lead bits and its smallest code point.
        const auto continuations = (lead & 0xe0) == 0xc0   ? 1
                                   : (lead & 0xf0) == 0xe0 ? 2
                                   : (lead & 0xf8) == 0xf0 ? 3
                                                           : 0;

        // A sequence needs its lead plus `continuations` bytes, so a lead of 0xe2 with only two
        // bytes left fails.
        if (continuations == 0 || end - p <= continuations)
            return false;

        constexpr uint32_t smallest[] = { 0, 0x80, 0x800, 0x10000 };
        // The mask keeps the lead's payload bits, for example 0x7f >> 3 = 0x0f for two
        // continuations.
        auto code = (uint32_t) (lead & (0x7f >> (continuations + 1)));

        for (int i = 1; i <= continuations; ++i)
        {
            if ((p[i] & 0xc0) != 0x80)
                return false;

            code = (code << 6) | (uint32_t) (p[i] & 0x3f);
        }

        // An overlong form fails here: 0xc0 0x80 decodes to 0, which is below 0x80.
        if (code < smallest[continuations] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        p += continuations + 1;
    }

    return true;
}
