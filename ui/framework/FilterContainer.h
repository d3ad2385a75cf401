#pragma once

#include "ui/framework/FilterView.h"
#include "ui/framework/XYControlContainer.h"

/** The filter display: cutoff on X, resonance on Y, drawn as the filter's response curve. */
class FilterContainer : public XYControlContainer<FilterView>
{
public:
    using XYControlContainer<FilterView>::XYControlContainer;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterContainer)
};
