#pragma once

#include "plugin/Preset.h"

#include <vector>

/** How the plug-in header asks its owner (the editor) for preset and edit actions. */
class PluginHeaderDelegate
{
public:
    virtual ~PluginHeaderDelegate() = default;

    /** Makes the folder the preset manager's folder filter and refreshes the lists before returning. */
    virtual void folderSelected (PresetDirectory* folder) = 0;
    virtual void presetSelected (Preset* preset) = 0;
    /** Saves the current state as a user preset under that preset's name and categories. */
    virtual void overwritePreset (Preset* preset) = 0;
    virtual void savePresetAs (juce::String name, std::vector<juce::String> categories) = 0;
    virtual void deletePreset (Preset* preset) = 0;
    virtual void categoryFilterChanged (std::vector<juce::String> categories) = 0;
    virtual void searchTextChanged (juce::String text) = 0;
    /** Refreshes the lists and stores the favourites. */
    virtual void favouritesChanged() = 0;
    virtual void randomizeRequested() = 0;
    virtual void undoRequested() = 0;
    virtual void redoRequested() = 0;
    /** Reloads the favourites from the settings file and refreshes the lists. */
    virtual void presetBrowserHidden() = 0;
};
