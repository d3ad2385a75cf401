#pragma once

#include "ui/framework/SectionCell.h"

#include <vector>

/** One column of a section: its cells from top to bottom and its width weight. */
struct SectionColumn
{
    std::vector<SectionCell> cells;
    float widthWeight = 1.0f;
};
