/*
 * Tests currentValue: listed in values, or with no list non-zero, or strictly positive for any-of
 * groups, so −1 holds only in all-of groups.
 */
#include "ui/framework/RuleCondition.h"

#include <algorithm>

bool RuleCondition::holds (bool matchAny) const
{
    if (values.empty())
        return matchAny ? currentValue > 0 : currentValue != 0;

    return std::find (values.begin(), values.end(), currentValue) != values.end();
}
