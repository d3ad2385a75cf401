#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** What a categories selector reports after a click changed its selection. */
class CategoriesSelectorDelegate
{
public:
    virtual ~CategoriesSelectorDelegate() = default;

    virtual void categoriesChanged (std::vector<juce::String> selected) = 0;
};
