#pragma once

#include "ui/framework/RuleCondition.h"

#include <vector>

/** Conditions that keep the containers of `targetIds` active while they hold (all of them, or one
    with `matchAny`); otherwise the targets are greyed. `dirty`: to be evaluated again.
*/
struct RuleGroup
{
    RuleGroup (std::vector<RuleCondition> conditionList, std::vector<int> targets);

    bool holds() const;

    std::vector<RuleCondition> conditions;
    std::vector<int> targetIds;
    bool matchAny = false;
    bool dirty = false;
};
