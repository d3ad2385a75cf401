#pragma once

#include "ui/framework/ButtonLookAndFeel.h"
#include "ui/framework/PageSelectorDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

/** A row of toggle buttons, one per page, of which the current page's is lit; a click tells the
    delegate. The editor shows it only for two or more pages and sets its look-and-feel's colours.
*/
class PageSelector : public juce::Component
{
public:
    explicit PageSelector (PageSelectorDelegate* selectorDelegate);
    ~PageSelector() override;

    /** One button per name, in order; the button of `current` starts lit. */
    void setPages (std::vector<std::string> names, int current);

    void resized() override;

    PageSelectorDelegate* delegate = nullptr;
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
    ButtonLookAndFeel lookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageSelector)
};
