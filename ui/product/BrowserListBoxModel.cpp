/*
 * Backs a juce::ListBox from a vector of item pointers, with striped row backgrounds and one
 * reusable BrowserListBoxItem per row. A star click reaches this model through the row-delegate
 * interface and is passed on as favouriteChanged. A selection is passed on as rowSelected with the
 * item at that row. Each row access checks the index first.
 */
#include "ui/product/BrowserListBoxModel.h"

#include "ui/product/BrowserListBoxItem.h"

namespace
{
/** As juce::Colour::brighter, with the factor written out: 0.9615385 is brighter (0.04). */
juce::Colour lighten (juce::Colour c, float k)
{
    // Moves each channel toward 255 by the factor and keeps alpha. A channel of 29 becomes 37 on
    // even rows (0.9615385) and 45 on odd rows (0.9259259, the same as brighter (0.08)).
    const auto channel = [k] (juce::uint8 v)
    { return static_cast<juce::uint8> (255.0f - (255.0f - static_cast<float> (v)) * k); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
} // namespace

BrowserListBoxModel::BrowserListBoxModel() = default;

BrowserListBoxModel::~BrowserListBoxModel() = default;

int BrowserListBoxModel::getNumRows() { return static_cast<int> (items.size()); }

void BrowserListBoxModel::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (rowNumber < 0 || rowNumber >= getNumRows())
        return;

    const juce::Colour background { 0xff1d1d1d };
    auto colour = lighten (background, rowNumber % 2 == 0 ? 0.9615385f : 0.9259259f);

    if (rowIsSelected)
        colour = juce::Colour (0xff00b8f8);

    g.setColour (colour);
    g.fillRect (1, 1, width - 2, height - 2);
}

juce::Component* BrowserListBoxModel::refreshComponentForRow (int rowNumber, bool, juce::Component* existing)
{
    auto* component = static_cast<BrowserListBoxItem*> (existing);

    if (component == nullptr)
    {
        component = new BrowserListBoxItem();
        // The row lets its own clicks through so the list box handles selection, while its star
        // child still takes clicks.
        component->setInterceptsMouseClicks (false, true);
        component->delegate = this;
    }

    if (rowNumber >= 0 && rowNumber < getNumRows())
    {
        component->setItem (items[static_cast<size_t> (rowNumber)]);
    }
    else
    {
        // Both pointers are cleared directly, without setItem, so the button keeps its enabled and
        // toggle state and the row's paint draws nothing.
        component->item = nullptr;
        component->button->item = nullptr;
    }

    return component;
}

void BrowserListBoxModel::selectedRowsChanged (int lastRowSelected)
{
    // The list passes -1 when nothing is selected; that and any out-of-range row send no report.
    if (delegate != nullptr && lastRowSelected >= 0 && lastRowSelected < getNumRows())
        delegate->rowSelected (this, items[static_cast<size_t> (lastRowSelected)], lastRowSelected);
}

juce::String BrowserListBoxModel::getNameForRow (int rowNumber)
{
    if (rowNumber < 0 || rowNumber >= getNumRows())
        return {};

    return items[static_cast<size_t> (rowNumber)]->name;
}

void BrowserListBoxModel::favouriteToggled (Preset* preset)
{
    if (delegate != nullptr)
        delegate->favouriteChanged (preset);
}

void BrowserListBoxModel::setItems (std::vector<PresetObject*> newItems) { items = std::move (newItems); }

int BrowserListBoxModel::indexOf (PresetObject* item)
{
    for (int row = 0; row < getNumRows(); ++row)
        if (items[static_cast<size_t> (row)] == item)
            return row;

    return -1;
}
