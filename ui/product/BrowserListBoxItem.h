#pragma once

#include "ui/product/BrowserItemButton.h"
#include "ui/product/BrowserListBoxItemDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The component in every row of a browser list: the item's name and its icon at the left. */
class BrowserListBoxItem : public juce::Component
{
public:
    BrowserListBoxItem();
    ~BrowserListBoxItem() override;

    /** Shows the item (null: an empty row). Presets: the star takes clicks and shows the mark;
        folders: the icon lets clicks through to the row.
    */
    void setItem (PresetObject* newItem);
    /** The star's click action, after the click toggled it. */
    void starClicked();

    void paint (juce::Graphics& g) override;

    BrowserListBoxItemDelegate* delegate = nullptr;
    PresetObject* item = nullptr;
    std::unique_ptr<BrowserItemButton> button;

private:
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserListBoxItem)
};
