#pragma once

#include "ui/framework/PageEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

/** One page of the editor: sections in rows, sized by weights. A row is as tall as the smallest
    height weight of its entries; each section is as wide as its width weight of the widest row.
    A later row starts at the left edge of its anchor entry, directly below it, and stays on the
    page: a row too wide for the room right of its anchor is narrowed to it, and a section too tall
    for the room below ends at the page's bottom edge. The page shows its sections but does not
    own them.
*/
class Page : public juce::Component
{
public:
    Page (std::vector<PageEntry> pageEntries, std::string pageName);
    ~Page() override;

    void resized() override;

    /** The bounds of every entry for a page of this size, in entry order. Throws
        std::out_of_range for an anchor that is not an earlier entry.
    */
    std::vector<juce::Rectangle<int>> layOut (float width, float height) const;

    std::vector<PageEntry> entries;
    std::string name;
    float maxRowWidth = 0.0f;
    float totalHeight = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Page)
};
