#include "engine/ParameterText.h"

#include <algorithm>
#include <array>
#include <charconv>

std::string formatFixed (double value, int decimals)
{
    // std::to_chars never consults the locale, unlike printf and unimbued streams.
    std::array<char, 400> text {}; // room for the largest double in fixed notation
    const auto result = std::to_chars (text.data(), text.data() + text.size(), value, std::chars_format::fixed,
                                       std::clamp (decimals, 0, 40));
    if (result.ec != std::errc())
        return {};

    return std::string (text.data(), result.ptr);
}

std::string intToString (int value)
{
    std::array<char, 16> text {};
    const auto result = std::to_chars (text.data(), text.data() + text.size(), value);
    return std::string (text.data(), result.ptr);
}

std::string displayUnit (DisplayKind kind, int32_t flags)
{
    switch (kind)
    {
        case DisplayKind::plain:
        case DisplayKind::integer:
        case DisplayKind::onOff:
            return {};
        case DisplayKind::percent:
            return "%";
        case DisplayKind::seconds:
            return "s";
        case DisplayKind::milliseconds:
            return "ms";
        case DisplayKind::degrees:
        case DisplayKind::angle:
            return "\xC2\xB0"; // the degree sign in UTF-8
        case DisplayKind::rate:
            return (flags & ParameterFlags::rateInHertz) != 0 ? "Hz" : "ms";
        case DisplayKind::frequency:
            return "Hz";
        case DisplayKind::semitones:
            return "st";
        case DisplayKind::decibels:
            return "dB";
    }

    // a value that is no display kind
    return {};
}

std::string syncRatioToText (SyncRatio ratio)
{
    if (ratio.numerator == 0)
        return "Off";

    if (ratio.denominator == 1)
        return ratio.numerator == 1 ? "1bar" : intToString (ratio.numerator) + "bars";

    return intToString (ratio.numerator) + "/" + intToString (ratio.denominator);
}
