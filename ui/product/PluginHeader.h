#pragma once

#include "plugin/PresetManager.h"
#include "ui/product/AppNameButtonLookAndFeel.h"
#include "ui/product/OverlaysManager.h"
#include "ui/product/PluginHeaderDelegate.h"
#include "ui/product/PresetBrowserDelegate.h"
#include "ui/product/PresetButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

/** The bar across the top of the editor: logo, title and version (or the new-version notice),
    the preset bar (previous, current name, next), randomize, undo and redo, help and the maker's
    web button. It owns the overlays (about box, preset browser, alert) and is the middle link of
    the preset chain: browser actions come in as `PresetBrowserDelegate` calls and go on, with the
    preset manager's current preset, to `delegate`.

    `presetManager` is set by the owner before `setPresetNameText` is first called and before the
    first timer tick. Message thread only.
*/
class PluginHeader : public juce::Component, public PresetBrowserDelegate
{
public:
    /** The logo element stays the caller's; the header logo image is used only without it. */
    PluginHeader (juce::XmlElement* logoSvg, juce::Image headerLogo, juce::Image aboutLogo,
                  std::vector<juce::String> categories, bool hasPresetPacks, std::string productId);
    ~PluginHeader() override;

    /** Hands the list to the browser and keeps it for the previous and next buttons. */
    void setPresetList (std::vector<Preset*> presets);
    /** The name, with a leading "*" while the preset manager says the parameters were modified,
        and " (UNREADABLE)" after it while the current preset's file could not be read.
    */
    void setPresetNameText (juce::String name);
    /** Called on every editor tick: the preset name, the help button, the new-version notice. */
    void updateFromTimer();
    /** Shows the about box alone, or hides every overlay when it was shown. */
    void toggleAboutOverlay();
    /** Shows the preset browser alone, or hides it; reports `presetBrowserHidden` after hiding. */
    void togglePresetBrowser();
    void openProductPage (const juce::String& identifier);
    /** Selects the row before (or, with `step` 1, after) the selected preset, wrapping around. */
    void stepPreset (int step);

    /** A size × size image with the path stroked in white, thickness size / 30 × strokeFactor. */
    static juce::Image renderIconImage (const juce::Path& path, float size, float strokeFactor);
    /** Major, minor and patch of an "a.b.c" text; a missing or unreadable number counts as 0. */
    static std::array<int, 3> parseVersionNumbers (const juce::String& text);
    /** Whether `latest` names a version above `current`. */
    static bool isNewerVersion (const juce::String& latest, const juce::String& current);

    void resized() override;

    // PresetBrowserDelegate
    void folderSelected (PresetDirectory* folder) override;
    void presetSelected (Preset* preset) override;
    void overwritePreset() override;
    void savePresetAs (juce::String name, std::vector<juce::String> categories) override;
    const Preset* findPresetToSaveOver (const juce::String& typedName, const std::vector<Preset*>&) override;
    void deletePreset() override;
    void categoryFilterChanged (std::vector<juce::String> categories) override;
    void searchTextChanged (juce::String text) override;
    void favouritesChanged() override;

    std::unique_ptr<OverlaysManager> overlaysManager;
    PresetBrowser* presetBrowser = nullptr;
    juce::String helpAddress;
    juce::String latestVersion;
    PresetManager* presetManager = nullptr;
    PluginHeaderDelegate* delegate = nullptr;
    std::unique_ptr<juce::ImageButton> logoButton;
    std::unique_ptr<juce::DrawableButton> appLogoButton;
    std::unique_ptr<juce::DrawableButton> helpButton;
    std::unique_ptr<juce::DrawableButton> webButton;
    std::unique_ptr<juce::TextButton> appNameButton;
    std::unique_ptr<juce::TextButton> newVersionButton;
    std::unique_ptr<juce::ImageButton> randomizeButton;
    std::unique_ptr<juce::ImageButton> undoButton;
    std::unique_ptr<juce::ImageButton> redoButton;
    AppNameButtonLookAndFeel appNameLookAndFeel;
    std::unique_ptr<juce::Component> presetBar;
    std::unique_ptr<juce::TextButton> presetNameButton;
    PresetButtonLookAndFeel presetButtonLookAndFeel;
    std::unique_ptr<juce::ArrowButton> previousButton;
    std::unique_ptr<juce::ArrowButton> nextButton;
    std::vector<Preset*> presetList;
    juce::String lastSaveAsName;

private:
    /** Whether the preset manager's current preset is a user preset (one that can be written). */
    Preset* currentUserPreset() const;

    std::string productIdentifier;
    std::unique_ptr<juce::Drawable> appLogoDrawable;
    std::unique_ptr<juce::Drawable> helpDrawable;
    std::unique_ptr<juce::Drawable> webDrawable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginHeader)
};
