/*
 * Converts between parameter values and text without using the locale. Numbers are written with
 * std::to_chars and read with std::from_chars, and units and sync ratios are named by fixed rules.
 * readSyncRatio expects text already passed through foldText, so a caller folds first and then
 * parses.
 */
#include "engine/ParameterText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

std::string formatFixed (double value, int decimals)
{
    // std::to_chars never consults the locale, unlike printf and unimbued streams.
    std::array<char, 400> text {}; // room for the largest double in fixed notation
    // The decimals are clamped to 0 ... 40, so a negative count writes no fraction; if to_chars
    // reports an error, the result is an empty string.
    const auto result = std::to_chars (text.data(), text.data() + text.size(), value, std::chars_format::fixed,
                                       std::clamp (decimals, 0, 40));
    if (result.ec != std::errc())
        return {};

    return std::string (text.data(), result.ptr);
}

std::string intToString (int value)
{
    std::array<char, 16> text {};
    // Sixteen characters hold any 32-bit int with its sign (at most 11), so the result is not
    // checked.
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
            // A rate without rateInHertz is shown as a period, hence milliseconds.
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
    // The zero numerator is checked first, so 0/1 reads "Off" rather than "0bars".
    if (ratio.numerator == 0)
        return "Off";

    if (ratio.denominator == 1)
        return ratio.numerator == 1 ? "1bar" : intToString (ratio.numerator) + "bars";

    return intToString (ratio.numerator) + "/" + intToString (ratio.denominator);
}

std::optional<LeadingNumber> readLeadingNumber (std::string_view text)
{
    size_t start = 0;

    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;

    bool negative = false;

    // The sign is consumed here and applied after parsing, because from_chars takes no '+'; a lone
    // "-" then fails the digit check below.
    if (start < text.size() && (text[start] == '-' || text[start] == '+'))
        negative = text[start++] == '-';

    // Digits first, or a point and a digit: from_chars alone would also read "inf" and "nan", and
    // takes no '+'.
    const auto isDigit = [&text] (size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };

    if (! (isDigit (start) || (start < text.size() && text[start] == '.' && isDigit (start + 1))))
        return std::nullopt;

    double magnitude = 0.0;
    const auto* first = text.data() + start;
    // Example: " -2.5dB" skips one blank, takes the sign, parses 2.5 and returns -2.5 with the
    // rest "dB".
    const auto result = std::from_chars (first, text.data() + text.size(), magnitude, std::chars_format::general);

    if (result.ec != std::errc() || ! std::isfinite (magnitude))
        return std::nullopt;

    // The rest starts where from_chars stopped, measured from the start of the whole text.
    return LeadingNumber { negative ? -magnitude : magnitude,
                           text.substr (static_cast<size_t> (result.ptr - text.data())) };
}

std::string foldText (std::string_view text)
{
    std::string folded;
    folded.reserve (text.size());

    for (const char c : text)
    {
        if (c == ' ' || c == '\t')
            continue;

        // Only ASCII letters are lowered; every other byte, including UTF-8 sequences, passes
        // through unchanged.
        folded.push_back (c >= 'A' && c <= 'Z' ? static_cast<char> (c - 'A' + 'a') : c);
    }

    return folded;
}

std::optional<SyncRatio> readSyncRatio (std::string_view folded)
{
    const auto readWhole = [] (std::string_view digits) -> std::optional<int32_t>
    {
        // With six digits at most, every number stays below 1,000,000 and inside int32_t, so the
        // from_chars result is not checked.
        if (digits.empty() || digits.size() > 6 || digits.find_first_not_of ("0123456789") != std::string_view::npos)
            return std::nullopt;

        int32_t number = 0;
        std::from_chars (digits.data(), digits.data() + digits.size(), number);
        return number;
    };

    for (const std::string_view bars : { "bars", "bar" })
    {
        // A suffix needs at least one character before it, so "bars" alone gives nothing; "4bars"
        // and "4bar" both give 4/1.
        if (folded.size() > bars.size() && folded.substr (folded.size() - bars.size()) == bars)
        {
            if (const auto count = readWhole (folded.substr (0, folded.size() - bars.size())))
                return SyncRatio { *count, 1 };
        }
    }

    const auto slash = folded.find ('/');

    if (slash == std::string_view::npos)
        return std::nullopt;

    const auto numerator = readWhole (folded.substr (0, slash));
    const auto denominator = readWhole (folded.substr (slash + 1));

    // A zero denominator is refused, but a zero numerator such as "0/4" is accepted, and
    // syncRatioToText shows it as "Off".
    if (! numerator.has_value() || ! denominator.has_value() || *denominator == 0)
        return std::nullopt;

    return SyncRatio { *numerator, *denominator };
}
