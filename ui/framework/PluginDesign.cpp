#include "ui/framework/PluginDesign.h"

PluginDesign::PluginDesign() = default;

PluginDesign::~PluginDesign() = default;

void PluginDesign::init (std::string)
{
    pages = getPages();
    controlDescriptors = getControlDescriptors();
}

std::vector<RuleGroup*> PluginDesign::getRuleGroups() { return {}; }

std::vector<ParameterSwitch*> PluginDesign::getSwitches() { return {}; }

juce::Colour PluginDesign::getColourForName (std::string name)
{
    return name == "None" ? juce::Colour (0xff1d1d1d) : juce::Colour (0xffeee2df);
}

int PluginDesign::getRefreshRate() { return 60; }

juce::Image PluginDesign::getHeaderLogoImage() { return {}; }

juce::Image PluginDesign::getAboutLogoImage() { return {}; }

juce::XmlElement* PluginDesign::getLogoSvg() { return nullptr; }

std::vector<juce::String> PluginDesign::getPresetCategories() { return {}; }

bool PluginDesign::hasPresetPacks() { return false; }
