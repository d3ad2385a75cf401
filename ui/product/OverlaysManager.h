#pragma once

#include "ui/framework/AlertOverlay.h"
#include "ui/product/AboutOverlay.h"
#include "ui/product/PresetBrowser.h"

#include <memory>
#include <vector>

/** Owns the header's overlays and keeps them in one list (alert, about, browser) so that showing
    one can hide the others. The editor adds them to itself as hidden children.
*/
class OverlaysManager
{
public:
    OverlaysManager (PresetBrowserDelegate* browserDelegate, juce::XmlElement* logoSvg, juce::Image aboutLogoImage,
                     bool hasPresetPacks, std::vector<juce::String> categories);
    /** Deletes the about overlay, then the browser, then the alert overlay. */
    virtual ~OverlaysManager();

    std::vector<Overlay*> overlays;
    std::unique_ptr<AboutOverlay> aboutOverlay;
    std::unique_ptr<PresetBrowser> presetBrowser;
    std::unique_ptr<AlertOverlay> alertOverlay;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverlaysManager)
};
