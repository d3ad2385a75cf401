#pragma once

#include <vector>

/** Shows the containers of `alternatives[currentValue]` and hides those of every other entry: one
    list of parameter ids per value of the parameter. The editor writes `currentValue` and `dirty`.
*/
struct ParameterSwitch
{
    ParameterSwitch (int switchParameterId, std::vector<std::vector<int>> alternativeIds);

    int parameterId = 0;
    std::vector<std::vector<int>> alternatives;
    bool dirty = false;
    int currentValue = 0;
};
