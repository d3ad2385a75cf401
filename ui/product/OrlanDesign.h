#pragma once

#include "ui/framework/PluginDesign.h"

#include <memory>

class Page;
class Section;

/** The instrument's editor as data: three pages of twelve coloured sections, the control of every
    parameter that has one, the rules that grey unison, arpeggiator, filter and LFO-offset controls,
    the switches between free and synced rates, the preset categories and the logo. The editor owns
    the design and deletes its rule groups and switches; the design owns its pages and sections.
*/
class OrlanDesign : public PluginDesign
{
public:
    OrlanDesign();
    ~OrlanDesign() override;

    std::vector<RuleGroup*> getRuleGroups() override;
    std::vector<ParameterSwitch*> getSwitches() override;
    std::vector<Page*> getPages() override;
    std::map<int, ControlDescriptor> getControlDescriptors() override;
    juce::XmlElement* getLogoSvg() override;
    std::vector<juce::String> getPresetCategories() override;
    bool hasPresetPacks() override;

    std::unique_ptr<juce::XmlElement> logo;

    std::unique_ptr<Section> outputSection;
    std::unique_ptr<Section> voiceSection;
    std::unique_ptr<Section> unisonSection;
    std::unique_ptr<Section> modulationSection;
    std::unique_ptr<Section> arpeggiatorSection;
    std::unique_ptr<Section> osc1Section;
    std::unique_ptr<Section> osc2Section;
    std::unique_ptr<Section> fmSection;
    std::unique_ptr<Section> adsrSection;
    std::unique_ptr<Section> filterSection;
    std::unique_ptr<Section> envelopeSection;
    std::unique_ptr<Section> lfoSection;

    std::unique_ptr<Page> generalPage;
    std::unique_ptr<Page> oscillatorsPage;
    std::unique_ptr<Page> filterModPage;

    // Deleted by the editor, which owns what getRuleGroups and getSwitches hand out.
    RuleGroup* unisonRule = nullptr;
    RuleGroup* arpeggiatorRule = nullptr;
    RuleGroup* filterRule = nullptr;
    RuleGroup* lfoOffsetRule = nullptr;
    ParameterSwitch* arpeggiatorRateSwitch = nullptr;
    ParameterSwitch* lfoRateSwitch = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrlanDesign)
};
