/*
 * Combines a group's conditions: with matchAny one holding suffices, otherwise all must hold, and
 * each condition is told which mode applies.
 */
#include "ui/framework/RuleGroup.h"

#include <algorithm>
#include <utility>

RuleGroup::RuleGroup (std::vector<RuleCondition> conditionList, std::vector<int> targets)
    : conditions (std::move (conditionList))
    , targetIds (std::move (targets))
{
}

bool RuleGroup::holds() const
{
    const auto conditionHolds = [this] (const RuleCondition& c) { return c.holds (matchAny); };

    if (matchAny)
        return std::any_of (conditions.begin(), conditions.end(), conditionHolds);

    // An empty group holds in all-of mode and fails in any-of mode, as all_of and any_of give on
    // an empty range.
    return std::all_of (conditions.begin(), conditions.end(), conditionHolds);
}
