#include "engine/Parameter.h"

#include "engine/ParameterText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace
{

/** The value rounded half away from zero; INT_MIN for NaN or values beyond int, which no list
    index reaches.
*/
int roundToIndex (float value) noexcept
{
    const double rounded = std::round (static_cast<double> (value));
    if (! (rounded >= static_cast<double> (INT_MIN) && rounded <= static_cast<double> (INT_MAX)))
        return INT_MIN;

    return static_cast<int> (rounded);
}

template <typename Element>
const Element& entryAt (const std::vector<Element>& list, int index)
{
    if (index < 0)
        throw std::out_of_range ("parameter list index below zero");

    return list.at (static_cast<size_t> (index));
}

/** How many decimals a value-list entry needs: the digits of its 6-decimal text up to the last
    one that is not zero (0.0625 needs 4, 4 needs none).
*/
int decimalsNeeded (float value)
{
    const std::string text = formatFixed (value, 6);
    const auto point = text.find ('.');
    if (point == std::string::npos)
        return 0;

    const auto lastNonZero = text.find_last_not_of ('0');
    return lastNonZero > point ? static_cast<int> (lastNonZero - point) : 0;
}

/** A time in milliseconds: whole milliseconds below one second, else seconds with one decimal.
    Taken in double precision so that a rate's period is rounded to single precision only once, in
    the value that is shown (a float argument divides exactly as it would in single precision).
*/
std::string millisecondsText (const Parameter& parameter, double milliseconds)
{
    // The unit is chosen before rounding, so 999.6 reads "1000ms".
    if (milliseconds < 1000.0)
        return parameter.formatNumber (static_cast<float> (milliseconds), 0) +
               displayUnit (DisplayKind::milliseconds, 0);

    return parameter.formatNumber (static_cast<float> (milliseconds / 1000.0), 1) +
           displayUnit (DisplayKind::seconds, 0);
}

/** How many of the smallest unit of its quantity (ms, Hz) one of a folded unit is; 0 for a
    unit that is neither a time nor a frequency.
*/
double timeOrFrequencyScale (std::string_view unit)
{
    if (unit == "ms" || unit == "hz")
        return 1.0;

    if (unit == "s" || unit == "khz")
        return 1000.0;

    return 0.0;
}

bool isTimeUnit (std::string_view unit) { return unit == "ms" || unit == "s"; }

/** A number typed in `unit` as a value in `valueUnit`, both folded times or both frequencies;
    nothing for a unit of another quantity.
*/
std::optional<double> inUnit (double number, std::string_view unit, std::string_view valueUnit)
{
    const auto from = timeOrFrequencyScale (unit);

    if (from == 0.0 || isTimeUnit (unit) != isTimeUnit (valueUnit))
        return std::nullopt;

    return number * from / timeOrFrequencyScale (valueUnit);
}

bool isOneOf (const std::string& folded, std::initializer_list<const char*> words)
{
    for (const auto* word : words)
        if (folded == word)
            return true;

    return false;
}

} // namespace

Parameter::Parameter (int32_t parameterId, std::string parameterName, float min, float max, float defaultSetting,
                      DisplayKind kind, int32_t flagBits, float scale, bool discrete, int32_t numFeedbackValues)
    : ParameterBase (parameterId, std::move (parameterName), numFeedbackValues)
    , minValue (min)
    , maxValue (max)
    , defaultValue (defaultSetting)
    , displayKind (kind)
    , flags (flagBits)
    , dspScale (scale)
    , smoother ((flagBits & ParameterFlags::immediate) == 0, discrete)
{
}

Parameter::Parameter (int32_t parameterId, std::string parameterName, const ParameterRange& range, float defaultSetting,
                      int32_t numFeedbackValues)
    : Parameter (parameterId, std::move (parameterName), range.minValue, range.maxValue, defaultSetting,
                 range.displayKind, range.flags, range.dspScale,
                 range.displayKind == DisplayKind::integer && range.valueList.empty(), numFeedbackValues)
{
    valueList = range.valueList;
    labels = range.labels;
    modulationDestinations = range.modulationDestinations;
    normToValue = range.normToValue;
    valueToNorm = range.valueToNorm;
    textFromIndex = range.textFromIndex;
}

Parameter::Parameter (int32_t parameterId, std::string parameterName, float min, float max, float defaultSetting,
                      std::initializer_list<int32_t> flagList, float scale)
    : Parameter (parameterId, std::move (parameterName), min, max, defaultSetting, DisplayKind::integer,
                 ParameterFlags::combine (flagList), scale, true, 0)
{
}

Parameter::~Parameter() = default;

std::string Parameter::getText (float value) const
{
    if (! labels.empty())
        return entryAt (labels, roundToIndex (value));

    if (textFromIndex != nullptr)
        return textFromIndex (roundToIndex (value));

    if (! valueList.empty())
    {
        const float entry = entryAt (valueList, roundToIndex (value));
        return formatNumber (entry, decimalsNeeded (entry));
    }

    switch (displayKind)
    {
        case DisplayKind::plain:
            break;

        case DisplayKind::integer:
            return formatNumber (value, 0);

        case DisplayKind::onOff:
            return roundToIndex (value) == 1 ? "On" : "Off";

        case DisplayKind::percent:
        case DisplayKind::degrees:
        case DisplayKind::angle:
        case DisplayKind::decibels:
            return formatNumber (value, 0) + getUnitText();

        case DisplayKind::seconds:
        case DisplayKind::semitones:
            return formatNumber (value, 1) + getUnitText();

        case DisplayKind::milliseconds:
            return millisecondsText (*this, value);

        case DisplayKind::rate:
            if (hasFlag (ParameterFlags::rateInHertz))
                return formatNumber (value, 2) + getUnitText();

            // Shown as its period, computed in double precision.
            return millisecondsText (*this, 1000.0 / static_cast<double> (value));

        case DisplayKind::frequency:
            return formatNumber (value, (value >= 10.0f || value <= -10.0f) ? 0 : 1) + getUnitText();
    }

    // plain, and any value that is not a display kind
    return formatNumber (value, 1);
}

std::optional<float> Parameter::getValueForText (std::string_view text) const
{
    const auto folded = foldText (text);

    if (! labels.empty() || textFromIndex != nullptr)
    {
        for (auto index = static_cast<int> (minValue); static_cast<float> (index) <= maxValue; ++index)
            if (foldText (getText (static_cast<float> (index))) == folded)
                return static_cast<float> (index);

        return std::nullopt;
    }

    if (displayKind == DisplayKind::onOff)
    {
        if (isOneOf (folded, { "on", "true", "yes" }))
            return 1.0f;

        if (isOneOf (folded, { "off", "false", "no" }))
            return 0.0f;
    }

    const auto number = readLeadingNumber (text);

    if (! number.has_value())
        return std::nullopt;

    // A number followed by nothing or by the unit it is shown in; times and frequencies also take
    // the other units of their quantity, a rate a period too.
    const auto unit = foldText (number->rest);
    const auto shownUnit = foldText (getUnitText());
    std::optional<double> value;

    if (unit.empty() || unit == shownUnit)
        value = number->value;

    switch (displayKind)
    {
        case DisplayKind::milliseconds:
        case DisplayKind::seconds:
        case DisplayKind::frequency:
            value = inUnit (number->value, unit.empty() ? shownUnit : unit, shownUnit);
            break;

        case DisplayKind::rate:
        {
            // Its value is in Hz, whichever unit it is shown in.
            const auto typedUnit = unit.empty() ? shownUnit : unit;

            if (! isTimeUnit (typedUnit))
                value = inUnit (number->value, typedUnit, "hz");
            else if (number->value <= 0.0)
                value = static_cast<double> (maxValue); // a period of nothing: the fastest rate there is
            else
                value = 1000.0 / (number->value * timeOrFrequencyScale (typedUnit));

            break;
        }

        case DisplayKind::plain:
        case DisplayKind::integer:
        case DisplayKind::onOff:
        case DisplayKind::percent:
        case DisplayKind::degrees:
        case DisplayKind::angle:
        case DisplayKind::semitones:
        case DisplayKind::decibels:
            break;
    }

    if (! value.has_value() || ! std::isfinite (*value))
        return std::nullopt;

    // A value list holds the numbers shown; the value is the index of the nearest.
    if (! valueList.empty())
    {
        const auto [lowest, highest] = std::minmax_element (valueList.begin(), valueList.end());
        return nearestValueIndex (
            static_cast<float> (std::clamp (*value, static_cast<double> (*lowest), static_cast<double> (*highest))),
            0.0f);
    }

    return static_cast<float> (std::clamp (*value, static_cast<double> (minValue), static_cast<double> (maxValue)));
}

std::string Parameter::getUnitText() const { return displayUnit (displayKind, flags); }

std::string Parameter::formatNumber (float value, int decimals) const
{
    if (std::abs (minValue) < 1.0f && std::abs (maxValue) < 1.0f)
    {
        // Such a parameter shows 0.5 as ".50". Only a leading zero is dropped, so a value that
        // rounds to ±1.00 keeps its digit.
        std::string text = formatFixed (value, 2);
        const size_t digit = (! text.empty() && text[0] == '-') ? 1 : 0;
        if (digit < text.size() && text[digit] == '0')
            text.erase (digit, 1);

        return text;
    }

    return formatFixed (value, decimals);
}

float Parameter::nearestValueIndex (float value, float hintIndex) const
{
    const auto count = valueList.size();

    if (hintIndex >= 0.0f && hintIndex < static_cast<float> (count) &&
        valueList[static_cast<size_t> (hintIndex)] == value)
        return hintIndex;

    size_t nearest = 0;
    float nearestDistance = INFINITY;
    float previousDistance = INFINITY;

    for (size_t i = 0; i < count; ++i)
    {
        const float distance = std::abs (value - valueList[i]);
        if (distance == 0.0f)
            return static_cast<float> (i);

        if (distance < nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }

        if (distance >= previousDistance)
            break;

        previousDistance = distance;
    }

    return static_cast<float> (nearest);
}
