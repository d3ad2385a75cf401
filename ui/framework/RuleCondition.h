#pragma once

#include <vector>

/** One condition of a rule group: it holds when `values` lists the parameter's current integer
    value; with an empty list, when that value is non-zero (all-of groups) or above zero (any-of
    groups). The editor writes `currentValue`.
*/
struct RuleCondition
{
    int parameterId = 0;
    std::vector<int> values;
    int currentValue = 0;

    bool holds (bool matchAny) const;
};
