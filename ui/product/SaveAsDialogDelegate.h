#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** What the save-as dialog reports: the user confirmed a legal name and the selected categories. */
class SaveAsDialogDelegate
{
public:
    virtual ~SaveAsDialogDelegate() = default;

    virtual void saveAsConfirmed (juce::String name, std::vector<juce::String> categories) = 0;
};
