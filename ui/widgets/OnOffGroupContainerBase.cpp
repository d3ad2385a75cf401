/*
 * Keeps the member switches in `children`, plus an optional `header` button, and places all of
 * them in a grid from `layoutGrid` on every resize. Colour, inactive state and refresh go to every
 * child, and the first two to the header as well. `attach` reaches only the children. Polling is
 * on, so the editor's timer drives `refreshFromParameter`.
 */
#include "ui/widgets/OnOffGroupContainerBase.h"

#include "ui/framework/UIMetrics.h"

#include <algorithm>
#include <cmath>

// The group's own parameter is the first given, or null for none.
OnOffGroupContainerBase::OnOffGroupContainerBase (std::vector<ParameterBase*> parameters, std::string titleText,
                                                  std::vector<std::string>)
    : UIContainer (parameters.empty() ? nullptr : parameters.front(), std::move (titleText))
{
    needsPolling = true;
}

OnOffGroupContainerBase::~OnOffGroupContainerBase()
{
    // The header's delegate is cleared before the header, a member, is destroyed with the group.
    if (header != nullptr)
        header->delegate = nullptr;
}

void OnOffGroupContainerBase::addMemberSwitch (std::unique_ptr<UIContainer> memberSwitch)
{
    addAndMakeVisible (*memberSwitch);
    memberSwitch->showTitle = false;
    memberSwitch->titleHeight = 0.0f;
    memberSwitch->titleLabel->setVisible (false);
    // Each `resized` lays the switch out with the settings so far; the second one sees the margins
    // off as well as the hidden title.
    memberSwitch->resized();
    memberSwitch->leftMargin = false;
    memberSwitch->rightMargin = false;
    memberSwitch->topMargin = false;
    memberSwitch->bottomMargin = false;
    memberSwitch->resized();
    children.push_back (std::move (memberSwitch));
}

void OnOffGroupContainerBase::attach (juce::AudioProcessorValueTreeState& state)
{
    for (auto& child : children)
        child->attach (state);
}

void OnOffGroupContainerBase::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);

    for (auto& child : children)
        child->setAccentColour (colour);

    if (header != nullptr)
        header->setAccentColour (colour);
}

void OnOffGroupContainerBase::setInactive (bool shouldBeInactive)
{
    UIContainer::setInactive (shouldBeInactive);

    for (auto& child : children)
        child->setInactive (shouldBeInactive);

    if (header != nullptr)
        header->setInactive (shouldBeInactive);
}

void OnOffGroupContainerBase::refreshFromParameter()
{
    for (auto& child : children)
        child->refreshFromParameter();
}

// Example: 5 cells, 3 wanted, 2 columns, area 200 × 100 at the origin, margin 10. That gives 2
// rows of 50 and cells 40 high: (5,5,90,40), (105,5,90,40), then the third spans the row as
// (5,55,190,40); the last two get bounds but are hidden.
std::vector<OnOffGroupContainerBase::Cell> OnOffGroupContainerBase::layoutGrid (size_t cells, size_t cellCount,
                                                                                size_t columns,
                                                                                juce::Rectangle<float> area,
                                                                                float margin)
{
    std::vector<Cell> grid (cells);
    const auto count = cellCount != 0 ? cellCount : cells;
    // Columns are capped at the wanted count, so two wanted cells with 2 or more columns split the
    // width in halves.
    const auto cols = std::min (columns, count);

    // The returned cells keep empty bounds and stay hidden.
    if (cols == 0)
        return grid;

    const auto rows = std::ceil (static_cast<float> (count) / static_cast<float> (cols));
    const auto x0 = area.getX() + margin / 2.0f;
    const auto y0 = area.getY() + margin / 2.0f;
    const auto columnWidth = area.getWidth() / static_cast<float> (cols);
    const auto rowHeight = area.getHeight() / rows;
    const auto cellHeight = static_cast<int> (rowHeight - margin);
    size_t column = 0;
    size_t row = 0;

    for (size_t i = 0; i < cells; ++i)
    {
        // The last wanted cell takes the rest of its row, whatever the column count.
        const auto factor = i + 1 == count ? static_cast<float> (cols - column) : 1.0f;
        grid[i].bounds = { static_cast<int> (static_cast<float> (column) * columnWidth + x0),
                           static_cast<int> (static_cast<float> (row) * rowHeight + y0),
                           static_cast<int> (factor * columnWidth - margin), cellHeight };
        grid[i].visible = i < count;

        if (++column == cols)
        {
            column = 0;
            ++row;
        }
    }

    return grid;
}

void OnOffGroupContainerBase::resized()
{
    UIContainer::resized();

    std::vector<juce::Component*> cells;

    for (auto& child : children)
        cells.push_back (child.get());

    if (header != nullptr)
        cells.push_back (header.get());

    const auto left = getLeftMargin();
    const auto top = getTopMargin();
    // The grid area lies inside all four margins and below the title strip.
    const juce::Rectangle<float> area (left, top + titleHeight,
                                       static_cast<float> (getWidth()) - left - getRightMargin(),
                                       static_cast<float> (getHeight()) - top - getBottomMargin() - titleHeight);
    const auto grid = layoutGrid (cells.size(), cellCount, columns, area, getScaledMargin());

    for (size_t i = 0; i < cells.size(); ++i)
    {
        cells[i]->setBounds (grid[i].bounds);
        cells[i]->setVisible (grid[i].visible);
    }
}
