#pragma once

#include "engine/ParameterTypes.h"

#include <juce_core/juce_core.h>

/** How a `MutableContainer` shows one control in a mode: the displayed range
   and unit, the curves between 0 ... 1 and that range (linear when null), the
   control editor's default, and the cell the control greys out while its
   parameter is 0 (−1 for none).
*/
struct MutableModeRange
{
    float defaultValue = 0.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    juce::String unit;
    ValueCurve normToValue = nullptr;
    ValueCurve valueToNorm = nullptr;
    int linkedCell = -1;
};
