#pragma once

#include "ui/framework/ControlDescriptor.h"
#include "ui/framework/ParameterSwitch.h"
#include "ui/framework/RuleGroup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <string>
#include <vector>

class Page;
class PluginHeader;

/** A product's editor described as data: its pages, one control descriptor per parameter that has
    a control, rule groups that grey controls, switches that show one of several controls, the
    header's logos and preset categories, the design size with its scale limits, and the editor's
    refresh rate. A product derives from it; the editor calls `init` once, owns the design from then
    on, and deletes the rule groups and switches it hands out (which must be the same objects on
    every call). The design's subclass owns the pages and their sections. Message thread only.
*/
class PluginDesign
{
public:
    PluginDesign();
    virtual ~PluginDesign();

    /** Takes the pages and descriptors and builds the plug-in header from the header operations.
        Calling it again replaces all three.
    */
    void init (std::string productId);

    virtual std::vector<RuleGroup*> getRuleGroups();
    virtual std::vector<ParameterSwitch*> getSwitches();

    /** The colour of a destination menu item that is no parameter: "None" (exactly) is the
        background colour, anything else the light colour.
    */
    virtual juce::Colour getColourForName (std::string name);

    virtual int getRefreshRate();
    virtual std::vector<Page*> getPages() = 0;
    virtual std::map<int, ControlDescriptor> getControlDescriptors() = 0;
    virtual juce::Image getHeaderLogoImage();
    virtual juce::Image getAboutLogoImage();

    /** Not owned by the caller. */
    virtual juce::XmlElement* getLogoSvg();

    virtual std::vector<juce::String> getPresetCategories();
    virtual bool hasPresetPacks();

    std::vector<Page*> pages;
    std::map<int, ControlDescriptor> controlDescriptors;

    /** Owned; built by `init`. */
    PluginHeader* header = nullptr;

    int width = 1200;
    int height = 540;
    float minScale = 0.5f;
    float maxScale = 1.2f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginDesign)
};
