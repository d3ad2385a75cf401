#pragma once

#include "engine/ParameterTypes.h"

#include <string>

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
