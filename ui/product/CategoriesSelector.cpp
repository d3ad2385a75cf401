/*
 * Builds one toggle button per category and keeps selectedCategories, a lower-case name list, in
 * step with clicks, reporting the whole list after each one. Layout happens in two steps.
 * layoutButtons fills rows with each button's x, row index and width for a given width. resized
 * later turns those placements into bounds and splits the height evenly among the rows.
 */
#include "ui/product/CategoriesSelector.h"

#include "plugin/NameCase.h"

#include <algorithm>

namespace
{
const juce::Colour offColour { 0xff252525 };
const juce::Colour onColour { 0xff00b8f8 };

// Widths are weighted by text length plus one, so a button with empty text still gets a share.
float weightOf (const juce::ToggleButton* button) { return static_cast<float> (button->getButtonText().length() + 1); }

void centreRow (std::vector<CategoryButtonPlacement>& row, float width)
{
    float total = 0.0f;

    for (const auto& placement : row)
        total += placement.width;

    // Half the unused width goes before the row: a 300-wide area holding 240 pixels of buttons
    // starts at x = 30.
    auto x = (width - total) * 0.5f;

    for (auto& placement : row)
    {
        placement.x = x;
        x += placement.width;
    }
}
} // namespace

CategoriesSelector::CategoriesSelector() = default;

CategoriesSelector::~CategoriesSelector()
{
    // The buttons are owned here through raw pointers; each is detached from the member
    // look-and-feel before it is deleted.
    for (auto* button : buttons)
    {
        button->setLookAndFeel (nullptr);
        delete button;
    }
}

void CategoriesSelector::setCategories (std::vector<juce::String> names)
{
    for (const auto& name : names)
    {
        auto* button = new juce::ToggleButton (NameCase::toUpperCase (name));
        button->setColour (juce::TextButton::buttonColourId, offColour);
        button->setColour (juce::TextButton::buttonOnColourId, onColour);
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0x00000000));
        button->setLookAndFeel (&lookAndFeel);
        button->onClick = [this, name, button] { buttonToggled (name, button); };
        addAndMakeVisible (button);
        buttons.push_back (button);
    }
}

void CategoriesSelector::setSelectedCategories (std::vector<juce::String> list)
{
    for (auto* button : buttons)
    {
        const auto lower = NameCase::toLowerCase (button->getButtonText());
        // Names are matched against the lower-cased shown text; listed names that have no button
        // are still kept in selectedCategories.
        const auto on = std::find (list.begin(), list.end(), lower) != list.end();
        button->setToggleState (on, juce::dontSendNotification);
    }

    selectedCategories = std::move (list);
}

void CategoriesSelector::buttonToggled (juce::String name, juce::ToggleButton* button)
{
    const auto lower = NameCase::toLowerCase (name);

    // Switching off removes every copy of the name; switching on appends it without checking for
    // one already listed.
    if (button->getToggleState())
        selectedCategories.push_back (lower);
    else
        selectedCategories.erase (std::remove (selectedCategories.begin(), selectedCategories.end(), lower),
                                  selectedCategories.end());

    if (delegate != nullptr)
        delegate->categoriesChanged (selectedCategories);
}

int CategoriesSelector::layoutButtons (float width)
{
    if (buttons.empty())
        return 0;

    // Starts over with one empty row, so earlier placements are dropped.
    rows.assign (1, {});

    if (singleRow)
    {
        float total = 0.0f;

        for (const auto* button : buttons)
            total += weightOf (button);

        float x = 0.0f;

        for (auto* button : buttons)
        {
            // For example, texts BASS, LEAD and FXS weigh 5, 5 and 4, so in 280 pixels they get
            // 100, 100 and 80, filling the width exactly.
            const auto w = weightOf (button) / total * width;
            rows.back().push_back ({ button, x, 0.0f, w });
            x += w;
        }

        return 1;
    }

    float x = 0.0f;
    float row = 0.0f;

    for (size_t i = 0; i < buttons.size(); ++i)
    {
        auto* button = buttons[i];
        // A 300-pixel width gives a weight-5 button 5 / 8.5 × 100 ≈ 58.8 pixels. A button that
        // would reach or pass the right edge starts the next row, after the finished row is
        // centred.
        const auto w = weightOf (button) / 8.5f * width / 3.0f;

        if (x + w >= width)
        {
            centreRow (rows.back(), width);
            x = 0.0f;
            row += 1.0f;
            rows.emplace_back();
        }

        rows.back().push_back ({ button, x, row, w });

        // No later wrap centres the last row, so it is centred here.
        if (i + 1 == buttons.size())
            centreRow (rows.back(), width);

        x += w;
    }

    return static_cast<int> (rows.size());
}

void CategoriesSelector::resized()
{
    layoutArea = getLocalBounds();

    if (rows.empty())
        return;

    // With 2 rows in a 60-pixel area, row 1 goes at y = 30 with height 30; rows stay empty until
    // layoutButtons has run, and then only the area is recorded.
    const auto n = static_cast<float> (rows.size());
    const auto area = layoutArea.toFloat();

    for (const auto& row : rows)
        for (const auto& placement : row)
            placement.button->setBounds (static_cast<int> (area.getX() + placement.x),
                                         static_cast<int> (placement.row / n * area.getHeight() + area.getY()),
                                         static_cast<int> (placement.width),
                                         static_cast<int> ((1.0f / n) * area.getHeight()));
}
