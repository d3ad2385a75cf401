/*
 * Creates the three overlays, gives the browser its delegate and lists them for the header. The
 * destructor empties that list before deleting the overlays, so it never holds pointers to deleted
 * ones.
 */
#include "ui/product/OverlaysManager.h"

OverlaysManager::OverlaysManager (PresetBrowserDelegate* browserDelegate, juce::XmlElement* logoSvg,
                                  juce::Image aboutLogoImage, bool hasPresetPacks, std::vector<juce::String> categories)
{
    alertOverlay = std::make_unique<AlertOverlay>();
    aboutOverlay = std::make_unique<AboutOverlay> (logoSvg, aboutLogoImage);
    presetBrowser = std::make_unique<PresetBrowser> (std::move (categories), hasPresetPacks);
    presetBrowser->delegate = browserDelegate;
    overlays = { alertOverlay.get(), aboutOverlay.get(), presetBrowser.get() };
}

OverlaysManager::~OverlaysManager()
{
    overlays.clear();
    aboutOverlay.reset();
    presetBrowser.reset();
    alertOverlay.reset();
}
