/*
 * Builds parameter ranges. The base constructor stores the bounds, display kind, scale and the OR
 * of its flags. The sync-rate range derives an integer index range from its ratio list and fills
 * the value list with each ratio as a float.
 */
#include "engine/ParameterRange.h"

#include <algorithm>
#include <utility>

ParameterRange::ParameterRange (float min, float max, DisplayKind kind, std::initializer_list<int32_t> flagList,
                                float scale)
    : minValue (min)
    , maxValue (max)
    , displayKind (kind)
    , flags (ParameterFlags::combine (flagList))
    , dspScale (scale)
{
}

SyncRateRange::SyncRateRange (std::vector<SyncRatio> ratioList, bool reverse, std::initializer_list<int32_t> flagList)
    : ParameterRange (0.0f, static_cast<float> (ratioList.size()) - 1.0f, DisplayKind::integer, flagList, 1.0f)
    , ratios (std::move (ratioList))
{
    // The ratios are reversed before the value list is filled, so valueList[i] always matches
    // ratios[i].
    if (reverse)
        std::reverse (ratios.begin(), ratios.end());

    valueList.reserve (ratios.size());
    for (const auto& ratio : ratios)
        valueList.push_back (static_cast<float> (ratio.numerator) / static_cast<float> (ratio.denominator));
}
