#pragma once

#include "engine/ParameterTypes.h"

#include <optional>
#include <string>
#include <string_view>

/** Text helpers of the parameter model. All are locale-independent: the decimal point is always
    '.', whatever locale the host has set, because these texts are stored in preset files.
*/

/** Fixed-point text with the given number of decimals, as a standard output stream writes the value
    in fixed mode with that precision (correctly rounded, "-0.0" for small negative values).
*/
std::string formatFixed (double value, int decimals);

/** Decimal text of an integer, with a leading '-' for negative numbers. */
std::string intToString (int value);

/** The unit a display kind writes after its number ("dB", "%"), empty for a kind without one. A rate
    is in "Hz" with the rateInHertz flag and otherwise a period in "ms"; the time kinds name their
    own unit, which their text changes to seconds from 1000 ms.
*/
std::string displayUnit (DisplayKind kind, int32_t flags);

/** "Off" for 0/n, "1bar" for 1/1, "<n>bars" for n/1, otherwise "<n>/<d>". */
std::string syncRatioToText (SyncRatio ratio);

/** A number at the start of a text and what follows it. */
struct LeadingNumber
{
    double value = 0.0;
    std::string_view rest;
};

/** The number a text starts with: after blanks, an optional sign, then digits with at most one
    point (".5" too) and an optional exponent, read with '.' as the decimal point whatever the
    locale. Nothing when the text does not start so ("abc", "nan", "inf", "-") or the number is not
    finite ("1e999").
*/
std::optional<LeadingNumber> readLeadingNumber (std::string_view text);

/** The text as names and units are compared: without spaces and tabs, ASCII letters in lower case
    (" 4 Bars " reads "4bars", "Vibrato Amount" "vibratoamount").
*/
std::string foldText (std::string_view text);

/** A ratio of a bar in folded text: "<n>/<d>" with d above 0, "<n>bar" or "<n>bars" (n/1), each
    number of one to six digits. Nothing for any other text.
*/
std::optional<SyncRatio> readSyncRatio (std::string_view folded);
