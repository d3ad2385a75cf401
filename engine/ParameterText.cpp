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

std::string syncRatioToText (SyncRatio ratio)
{
    if (ratio.numerator == 0)
        return "Off";

    if (ratio.denominator == 1)
        return ratio.numerator == 1 ? "1bar" : intToString (ratio.numerator) + "bars";

    return intToString (ratio.numerator) + "/" + intToString (ratio.denominator);
}
