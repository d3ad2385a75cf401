#include "ui/framework/Page.h"

#include "ui/framework/Section.h"

#include <algorithm>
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
    std::vector<juce::Rectangle<int>> bounds;
    std::vector<float> lefts;
    std::vector<float> bottoms;
    auto x = 0.0f;
    auto y = 0.0f;
    auto currentRow = 0;

    for (const auto& entry : entries)
    {
        if (entry.row != currentRow)
        {
            const auto anchor = static_cast<size_t> (entry.anchor);
            x = lefts.at (anchor);
            y = y + bottoms.at (anchor);
            currentRow = entry.row;
        }

        const auto h = height * entry.heightWeight / totalHeight;
        const auto w = width * entry.widthWeight / maxRowWidth;
        bounds.emplace_back (static_cast<int> (x), static_cast<int> (y), static_cast<int> (w), static_cast<int> (h));
        lefts.push_back (x);
        bottoms.push_back (y + h);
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
