#pragma once

#include <vector>

/** One cell of a section column: the container of `parameterId`, sized by weights in the units
    of the column's height weights, and the containers of `alternateIds`, which share its bounds
    and are shown instead of it by parameter switches.
*/
struct SectionCell
{
    int parameterId = 0;
    float heightWeight = 1.0f;
    float topGap = 0.0f;
    float widthFactor = 1.0f;
    std::vector<int> alternateIds;
};
