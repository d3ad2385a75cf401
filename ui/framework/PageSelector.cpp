/*
 * Builds one radio-grouped toggle button per page name and lays the buttons out side by side in
 * equal widths. Each button's click passes its index to the delegate, if one is set.
 */
#include "ui/framework/PageSelector.h"

#include <algorithm>

PageSelector::PageSelector (PageSelectorDelegate* selectorDelegate)
    : delegate (selectorDelegate)
{
}

PageSelector::~PageSelector()
{
    // lookAndFeel is declared after buttons, so it is destroyed before them; each button is
    // detached from it first.
    for (auto& button : buttons)
        button->setLookAndFeel (nullptr);
}

void PageSelector::setPages (std::vector<std::string> names, int current)
{
    for (size_t i = 0; i < names.size(); ++i)
    {
        auto& button = *buttons.emplace_back (std::make_unique<juce::ToggleButton> (juce::String (names[i])));
        button.setLookAndFeel (&lookAndFeel);
        // All buttons share radio group 1, so lighting one turns the others off.
        button.setRadioGroupId (1);
        addAndMakeVisible (button);

        if (static_cast<int> (i) == current)
            button.setToggleState (true, juce::dontSendNotification);

        // Captures the index by value, so each button reports its own page.
        button.onClick = [this, index = static_cast<int> (i)]
        {
            if (delegate != nullptr)
                delegate->pageSelected (index);
        };
    }

    resized();
}

void PageSelector::resized()
{
    if (buttons.empty())
        return;

    // Leaves a 1-pixel border on each side: 302 wide with 3 buttons gives c = 100 and buttons at x
    // 1, 101 and 201.
    const auto width = static_cast<float> (std::max (0, getWidth() - 2));
    const auto height = std::max (0, getHeight() - 2);
    const auto c = width / static_cast<float> (buttons.size());

    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (static_cast<int> (1.0f + static_cast<float> (i) * c), 1, static_cast<int> (c), height);
}
