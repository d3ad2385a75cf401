#pragma once

class Section;

/** One section of a page: its width weight within its row, its row, its height weight and, for
    the first entry of a later row, the index of the earlier entry below which the row starts.
    The section is not owned.
*/
struct PageEntry
{
    Section* section = nullptr;
    float widthWeight = 1.0f;
    int row = 0;
    float heightWeight = 1.0f;
    int anchor = 0;
};
