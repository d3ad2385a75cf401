#pragma once

#include "plugin/Preset.h"
#include "ui/product/PresetButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The browser's pack panel: the current preset's folder with its picture, name, preset count,
    description and a button that opens the pack's web page when it names one.
*/
class PresetPackInfoView : public juce::Component
{
public:
    PresetPackInfoView();
    ~PresetPackInfoView() override;

    /** Shows the folder (never null), which must outlive the view or be replaced by another. Null
        entries are first removed from its preset list.
    */
    void setPack (PresetDirectory* folder);

    /** Counts the shown folder's presets again: saves and deletes change them. */
    void refreshCount();

    void paint (juce::Graphics& g) override;
    void resized() override;

    std::unique_ptr<juce::ImageComponent> packImage;
    std::unique_ptr<juce::Label> nameLabel;
    std::unique_ptr<juce::Label> countLabel;
    std::unique_ptr<juce::Label> descriptionLabel;
    std::unique_ptr<juce::ImageButton> webLinkButton;
    PresetButtonLookAndFeel lookAndFeel;
    juce::URL webURL;

private:
    PresetDirectory* shownFolder = nullptr;
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPackInfoView)
};
