/*
 * Draws one browser row: a square icon button at the left, sized from the row height, and the
 * item's name after it. setItem points both the row and its button at the item and, for a preset,
 * copies its favourite mark into the star; a click on the star writes the toggled state back into
 * the preset and tells the delegate.
 */
#include "ui/product/BrowserListBoxItem.h"

#include "ui/framework/UIMetrics.h"

BrowserListBoxItem::BrowserListBoxItem()
    : button (std::make_unique<BrowserItemButton>())
    , font (getUIFont (1.0f))
{
    addAndMakeVisible (*button);
    // Set once: the action runs while the lists refresh, which gives this row its item again.
    button->onClick = [this] { starClicked(); };
}

BrowserListBoxItem::~BrowserListBoxItem() = default;

void BrowserListBoxItem::setItem (PresetObject* newItem)
{
    item = newItem;
    button->item = newItem;

    if (newItem == nullptr)
        return;

    if (newItem->isFolder)
    {
        button->setEnabled (false);
        button->setInterceptsMouseClicks (false, false);
    }
    else
    {
        button->setEnabled (true);
        button->setInterceptsMouseClicks (true, true);
        // dontSendNotification keeps this from running starClicked, so refreshing a row never
        // changes a preset or reports anything.
        button->setToggleState (static_cast<Preset*> (newItem)->favourite, juce::dontSendNotification);
    }

    repaint();
}

void BrowserListBoxItem::starClicked()
{
    if (item == nullptr || item->isFolder)
        return;

    auto* preset = static_cast<Preset*> (item);
    preset->setFavourite (button->getToggleState());

    if (delegate != nullptr)
        delegate->favouriteToggled (preset);
}

void BrowserListBoxItem::paint (juce::Graphics& g)
{
    if (item == nullptr)
        return;

    const auto w = getWidth();
    const auto h = getHeight();
    // For example, a 20-pixel row gives an 18-pixel icon at (1, 1), text from x = 24 with width w
    // − 24 so it reaches the right edge, and a 15-pixel font.
    const auto s = static_cast<float> (h - 2);

    // The icon follows the row height; bounds set to what they already are change nothing.
    button->setBounds (1, 1, static_cast<int> (s), static_cast<int> (s));

    const auto fontHeight = juce::jlimit (0.1f, 10000.0f, static_cast<float> (h) * 0.75f);

    if (font.getHeight() != fontHeight)
        font.setHeight (fontHeight);

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (font);
    g.drawText (item->name, static_cast<int> (s + 6.0f), 1, static_cast<int> (static_cast<float> (w - 6) - s), h - 2,
                juce::Justification::left, true);
}
