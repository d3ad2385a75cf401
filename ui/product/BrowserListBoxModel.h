#pragma once

#include "ui/product/BrowserListBoxItemDelegate.h"
#include "ui/product/BrowserListBoxModelDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The model of one browser list (folders or presets): shaded rows, one `BrowserListBoxItem` per
    row, selections and star changes reported to the delegate. Holds item pointers only; the owner
    replaces them (`setItems`, then the list's updateContent) before the items are destroyed.
*/
class BrowserListBoxModel : public juce::ListBoxModel, public BrowserListBoxItemDelegate
{
public:
    BrowserListBoxModel();
    ~BrowserListBoxModel() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected,
                                             juce::Component* existingComponentToUpdate) override;
    void selectedRowsChanged (int lastRowSelected) override;
    juce::String getNameForRow (int rowNumber) override;

    void favouriteToggled (Preset* preset) override;

    void setItems (std::vector<PresetObject*> newItems);
    /** The first row holding that pointer, or -1. */
    int indexOf (PresetObject* item);

    BrowserListBoxModelDelegate* delegate = nullptr;
    std::vector<PresetObject*> items;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserListBoxModel)
};
