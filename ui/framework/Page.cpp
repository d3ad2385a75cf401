/*
 * Lays sections out in weighted rows. The constructor adds each section as a child and reduces the
 * entries to two totals: the widest row's summed width weight, and the sum of each row's smallest
 * height weight. layOut turns the weights into pixel rectangles against those totals. resized
 * applies the result in entry order, skipping null sections.
 */
#include "ui/framework/Page.h"

#include "ui/framework/Section.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

Page::Page (std::vector<PageEntry> pageEntries, std::string pageName)
    : entries (std::move (pageEntries))
    , name (std::move (pageName))
{
    struct Row
    {
        float width = 0.0f;
        float height = 0.0f;
        bool seen = false;
    };

    std::map<int, Row> rows;

    for (const auto& entry : entries)
    {
        if (entry.section != nullptr)
            addAndMakeVisible (*entry.section);

        auto& row = rows[entry.row];
        row.width += entry.widthWeight;
        // A row's height is the smallest height weight of its entries; seen keeps the first
        // entry's weight from being compared with the default 0.
        row.height = row.seen ? std::min (row.height, entry.heightWeight) : entry.heightWeight;
        row.seen = true;
    }

    for (const auto& [index, row] : rows)
    {
        maxRowWidth = std::max (maxRowWidth, row.width);
        totalHeight += row.height;
    }
}

Page::~Page() = default;

std::vector<juce::Rectangle<int>> Page::layOut (float width, float height) const
{
    std::map<int, float> rowWidths;
    for (const auto& entry : entries)
        rowWidths[entry.row] += entry.widthWeight;

    std::vector<juce::Rectangle<int>> bounds;
    std::vector<float> lefts;
    std::vector<float> bottoms;
    auto x = 0.0f;
    auto y = 0.0f;
    auto currentRow = 0;
    auto laterRow = false;
    auto rowScale = 1.0f;

    for (const auto& entry : entries)
    {
        // A new row starts at each entry whose row differs from the previous entry's. The first
        // entry must be in row 0, or its anchor lookup throws because lefts is still empty.
        if (entry.row != currentRow)
        {
            // Directly below the anchor: a running sum of anchor bottoms would count the rows
            // above the anchor twice from the third row on.
            const auto anchor = static_cast<size_t> (entry.anchor);
            x = lefts.at (anchor);
            y = bottoms.at (anchor);
            currentRow = entry.row;
            laterRow = true;

            // A row that would run past the right edge is narrowed to the room right of its anchor.
            const auto span = width * rowWidths[entry.row] / maxRowWidth;
            // Example: with width 900 and maxRowWidth 3, a row of weight 3 anchored at x 300 has a
            // span of 900 and would end at 1200 > 900.5. rowScale is then 600 / 900, and its
            // sections shrink by a third.
            rowScale = span > 0.0f && x + span > width + 0.5f ? std::max (0.0f, width - x) / span : 1.0f;
        }

        // Each section's height is its own weight over totalHeight; weight 1 of 2 on a 600-high
        // page gives 300.
        auto h = height * entry.heightWeight / totalHeight;
        const auto w = width * entry.widthWeight / maxRowWidth * rowScale;
        auto top = y;

        // Below the first row a section ends at the page's bottom edge.
        if (laterRow && top + h > height + 0.5f)
        {
            // Example: top 450 and h 300 on a 600-high page gives h = 600 − 450 = 150. A top
            // already past the edge is clamped to it and gets height 0.
            top = std::min (top, height);
            h = std::max (0.0f, height - std::floor (top));
        }

        bounds.emplace_back (static_cast<int> (x), static_cast<int> (top), static_cast<int> (w), static_cast<int> (h));
        lefts.push_back (x);
        // Later rows anchor to these, so each entry's left and bottom are kept even when its
        // section is null.
        bottoms.push_back (top + h);
        x += w;
    }

    return bounds;
}

void Page::resized()
{
    const auto bounds = layOut (static_cast<float> (getWidth()), static_cast<float> (getHeight()));

    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].section != nullptr)
            entries[i].section->setBounds (bounds[i]);
}
