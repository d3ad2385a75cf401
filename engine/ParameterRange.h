#pragma once

#include "engine/ParameterTypes.h"

#include <initializer_list>
#include <string>
#include <vector>

class ModulationDestinationList;

/** A reusable description from which parameters are built: range and default units, display
    kind, flags, scale, lists and curves. Parameters copy what they need, so a range may be
    discarded once the table is built. Lists, the destination list and the callbacks start empty;
    the table fills them after construction where a row needs them.
*/
struct ParameterRange
{
    ParameterRange (float min, float max, DisplayKind kind, std::initializer_list<int32_t> flagList, float scale);

    float minValue;
    float maxValue;
    DisplayKind displayKind;
    int32_t flags;

    /** Factor from user units to the value the engine receives (0.01 turns percent into a fraction). */
    float dspScale;

    std::vector<float> valueList;
    std::vector<std::string> labels;
    const ModulationDestinationList* modulationDestinations = nullptr;
    ValueCurve normToValue = nullptr;
    ValueCurve valueToNorm = nullptr;
    TextFromIndex textFromIndex = nullptr;
};

/** The range of a tempo-synced rate: an integer index 0 ... ratios − 1 whose value list holds each
    ratio as numerator / denominator, in the order of `ratios`.
*/
struct SyncRateRange : ParameterRange
{
    /** With `reverse` the list is reversed first, so a list written from the slowest rate can be
        stored from the fastest.
    */
    SyncRateRange (std::vector<SyncRatio> ratioList, bool reverse, std::initializer_list<int32_t> flagList);

    std::vector<SyncRatio> ratios;

    /** Always 1: the value list holds the ratio values. */
    int32_t mode = 1;
};
