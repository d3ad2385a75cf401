#pragma once

#include "ui/product/CategoriesSelectorDelegate.h"
#include "ui/product/PresetButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Where `CategoriesSelector::layoutButtons` puts one button: x within the laid-out width, its
    row index and its width.
*/
struct CategoryButtonPlacement
{
    juce::ToggleButton* button = nullptr;
    float x = 0.0f;
    float row = 0.0f;
    float width = 0.0f;
};

/** A block of category toggle buttons that keeps the list of categories switched on. Names are
    compared and reported in lower case and shown in upper case. Wrapped, centred rows (the
    browser's filter) or one row sharing the width (the save-as dialog).
*/
class CategoriesSelector : public juce::Component
{
public:
    CategoriesSelector();
    ~CategoriesSelector() override;

    /** Appends one button per name, in order. */
    void setCategories (std::vector<juce::String> names);
    /** Switches on exactly the buttons whose lower-case text is listed, without a report, and
        keeps the list as given.
    */
    void setSelectedCategories (std::vector<juce::String> list);
    /** The click action of a button (after the click toggled it). */
    void buttonToggled (juce::String name, juce::ToggleButton* button);
    /** Computes `rows` for that width without moving a button; the number of rows (0 without
        buttons, when `rows` is left as it was).
    */
    int layoutButtons (float width);

    void resized() override;

    CategoriesSelectorDelegate* delegate = nullptr;
    std::vector<juce::String> selectedCategories;
    bool singleRow = false;
    PresetButtonLookAndFeel lookAndFeel;
    std::vector<juce::ToggleButton*> buttons;
    juce::Rectangle<int> layoutArea;
    std::vector<std::vector<CategoryButtonPlacement>> rows;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CategoriesSelector)
};
