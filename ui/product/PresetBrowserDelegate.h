#pragma once

#include "plugin/Preset.h"

#include <vector>

/** Every user action of the preset browser, reported to its owner (the plug-in header). The
    browser never names a preset to overwrite or delete: the receiver uses the current preset.
*/
class PresetBrowserDelegate
{
public:
    virtual ~PresetBrowserDelegate() = default;

    virtual void folderSelected (PresetDirectory* folder) = 0;
    virtual void presetSelected (Preset* preset) = 0;
    virtual void overwritePreset() = 0;
    virtual void savePresetAs (juce::String name, std::vector<juce::String> categories) = 0;
    virtual void deletePreset() = 0;
    virtual void categoryFilterChanged (std::vector<juce::String> categories) = 0;
    virtual void searchTextChanged (juce::String text) = 0;
    virtual void favouritesChanged() = 0;

    /** The user preset that SAVE AS... under `typedName` writes over, or null; the browser asks
        before it writes over one. `userPresets` are the USER folder's; the owner answers with the
        preset manager's rule (`PresetManager::findPresetToSaveOver`).
    */
    virtual const Preset* findPresetToSaveOver (const juce::String& typedName, const std::vector<Preset*>& userPresets)
    {
        return ::findPresetToSaveOver (userPresets, nullptr, typedName);
    }
};
