/*
 * Supplies a product design's defaults and its init step. init pulls the pages and descriptors
 * from the subclass and builds the header from the logo, category and preset-pack hooks. The
 * defaults here give no logos, no categories, no packs, no rule groups or switches, and a refresh
 * rate of 60.
 */
#include "ui/framework/PluginDesign.h"

#include "ui/product/PluginHeader.h"

#include <memory>
#include <utility>

PluginDesign::PluginDesign() = default;

// The header is a raw pointer this design owns; a design never initialised deletes null, which
// does nothing.
PluginDesign::~PluginDesign() { delete header; }

void PluginDesign::init (std::string productId)
{
    pages = getPages();
    controlDescriptors = getControlDescriptors();

    const auto presetPacks = hasPresetPacks();
    auto categories = getPresetCategories();
    auto aboutLogo = getAboutLogoImage();
    auto headerLogo = getHeaderLogoImage();
    auto* logoSvg = getLogoSvg();
    // The new header is built before the old one is deleted, so if construction throws the
    // previous header stays in place.
    auto newHeader = std::make_unique<PluginHeader> (logoSvg, headerLogo, aboutLogo, std::move (categories),
                                                     presetPacks, std::move (productId));
    delete header;
    header = newHeader.release();
}

std::vector<RuleGroup*> PluginDesign::getRuleGroups() { return {}; }

std::vector<ParameterSwitch*> PluginDesign::getSwitches() { return {}; }

juce::Colour PluginDesign::getColourForName (std::string name)
{
    // The comparison is exact and case sensitive.
    return name == "None" ? juce::Colour (0xff1d1d1d) : juce::Colour (0xffeee2df);
}

int PluginDesign::getRefreshRate() { return 60; }

juce::Image PluginDesign::getHeaderLogoImage() { return {}; }

juce::Image PluginDesign::getAboutLogoImage() { return {}; }

juce::XmlElement* PluginDesign::getLogoSvg() { return nullptr; }

std::vector<juce::String> PluginDesign::getPresetCategories() { return {}; }

bool PluginDesign::hasPresetPacks() { return false; }
