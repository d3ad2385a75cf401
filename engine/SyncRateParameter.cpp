/*
 * Converts a sync-rate parameter's float index to and from text using its list of ratios. The
 * constructor turns the default ratio into an index by exact numerator and denominator match.
 * getText rounds the value to the nearest index and prints that ratio. getValueForText tries each
 * entry's printed text first, then parses the text as a ratio and compares fractions by value, so
 * the first equal entry wins either way.
 */
#include "engine/SyncRateParameter.h"

#include "engine/ParameterText.h"

#include <cassert>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace
{

float indexOfRatio (const std::vector<SyncRatio>& ratios, SyncRatio wanted)
{
    for (size_t i = 0; i < ratios.size(); ++i)
        if (ratios[i].numerator == wanted.numerator && ratios[i].denominator == wanted.denominator)
            return static_cast<float> (i);

    assert (false && "default ratio not in the ratio list");
    return 0.0f;
}

} // namespace

SyncRateParameter::SyncRateParameter (int32_t parameterId, std::string parameterName, const SyncRateRange& range,
                                      SyncRatio defaultRatio, int32_t numFeedbackValues)
    : Parameter (parameterId, std::move (parameterName), range.minValue, range.maxValue,
                 indexOfRatio (range.ratios, defaultRatio), DisplayKind::integer, range.flags, 1.0f, false,
                 numFeedbackValues)
    , ratios (range.ratios)
{
    valueList = range.valueList;
}

std::string SyncRateParameter::getText (float value) const
{
    const double index = std::round (static_cast<double> (value));
    // The negated test also rejects NaN; with three ratios, 2.6 rounds to 3 and throws.
    if (! (index >= 0.0 && index < static_cast<double> (ratios.size())))
        throw std::out_of_range ("sync rate index outside the ratio list");

    return syncRatioToText (ratios[static_cast<size_t> (index)]);
}

std::optional<float> SyncRateParameter::getValueForText (std::string_view text) const
{
    const auto folded = foldText (text);

    for (size_t i = 0; i < ratios.size(); ++i)
        if (foldText (syncRatioToText (ratios[i])) == folded)
            return static_cast<float> (i);

    const auto ratio = readSyncRatio (folded);

    if (! ratio.has_value())
        return std::nullopt;

    for (size_t i = 0; i < ratios.size(); ++i)
    {
        const auto& r = ratios[i];

        // Cross-multiplied in 64 bits: "2/8" matches 1/4 because 1 × 8 equals 2 × 4.
        if (static_cast<int64_t> (r.numerator) * ratio->denominator ==
            static_cast<int64_t> (ratio->numerator) * r.denominator)
            return static_cast<float> (i);
    }

    return std::nullopt;
}
