#pragma once

#include "plugin/Preset.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The icon of a browser row: a favourite star on preset rows (a toggle: filled while the preset
    is a favourite), a folder-kind picture on folder rows.
*/
class BrowserItemButton : public juce::ToggleButton
{
public:
    BrowserItemButton();
    ~BrowserItemButton() override;

    void paint (juce::Graphics& g) override;

    PresetObject* item = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserItemButton)
};
