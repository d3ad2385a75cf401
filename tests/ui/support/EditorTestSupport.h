#pragma once

#include "plugin/ProcessorTestSupport.h"
#include "support/TemporaryHome.h"
#include "ui/framework/ContainerBuilder.h"
#include "ui/framework/Editor.h"
#include "ui/framework/Page.h"
#include "ui/framework/PluginDesign.h"
#include "ui/framework/Section.h"
#include "ui/framework/UIContainer.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace uitest
{
/** A container that draws nothing and records how the editor treats it; counts the instances
    alive, so tests can see that every container is deleted.
*/
class ProbeContainer : public UIContainer
{
public:
    ProbeContainer (ParameterBase* shownParameter, std::string titleText, int containerType);
    ~ProbeContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refreshFromParameter() override;

    int type = 0;
    int attachCount = 0;
    int refreshCount = 0;
    juce::AudioProcessorValueTreeState* attachedState = nullptr;

    static std::atomic<int> alive;
};

/** Builds the real container for the listed types and a `ProbeContainer` for every other type
    code 0 ... 32 (and for a listed type whose container does not exist yet); null beyond, as the
    real builder.
*/
class TestBuilder : public ContainerBuilder
{
public:
    explicit TestBuilder (std::vector<int> realTypes = { 16 });

    UIContainer* build (ParameterBase* parameter, std::string title, int type, std::vector<ParameterBase*> linked,
                        std::vector<std::string> options, std::vector<float> values) override;

    std::vector<int> realTypes;
    static std::atomic<int> alive;

    TestBuilder (const TestBuilder&) = delete;
    TestBuilder& operator= (const TestBuilder&) = delete;
    ~TestBuilder() override;
};

/** A small design over the instrument's parameters, with two pages (or one):

    page "MAIN": section GLOBAL (0xffe0503c) with Volume, Glide | UnisonVoiceCount, UnisonDetune;
                 section ARP (0xff50c878) with ArpeggiatorState, ArpeggiatorSyncMode and a cell
                 ArpeggiatorFreeRate with the alternate ArpeggiatorSyncRate; the section's rule
                 group greys both rates while ArpeggiatorState is off.
    page "MOD":  section LFO (0xff3c78e0) with LfoDestination1 (a destination list), LfoAmount1,
                 Osc1Octave; section FILTER (0xffe0c03c) with FilterCutoff, which links
                 FilterResonance.

    Design rule group: UnisonDetune is active for 2 ... 7 unison voices. Switch: ArpeggiatorSyncMode
    shows the free rate for 0 and the synced rate for 1 and 2. Counts the designs alive.
*/
class TestDesign : public PluginDesign
{
public:
    struct Options
    {
        int pageCount = 2;
        int refreshRate = 60;
        /** Replaces or adds descriptors by id. */
        std::map<int, ControlDescriptor> descriptors;
    };

    TestDesign();
    explicit TestDesign (Options designOptions);
    ~TestDesign() override;

    std::vector<RuleGroup*> getRuleGroups() override;
    std::vector<ParameterSwitch*> getSwitches() override;
    int getRefreshRate() override;
    std::vector<Page*> getPages() override;
    std::map<int, ControlDescriptor> getControlDescriptors() override;

    static constexpr juce::uint32 globalColour = 0xffe0503c;
    static constexpr juce::uint32 arpColour = 0xff50c878;
    static constexpr juce::uint32 lfoColour = 0xff3c78e0;
    static constexpr juce::uint32 filterColour = 0xffe0c03c;

    Options options;
    std::vector<std::unique_ptr<Section>> sections;
    std::vector<std::unique_ptr<Page>> ownedPages;

    /** Handed out to the editor, which deletes them. */
    RuleGroup* unisonRule = nullptr;
    ParameterSwitch* syncSwitch = nullptr;

    /** Further switches a test hands out after `syncSwitch`; the test owns them. */
    std::vector<ParameterSwitch*> extraSwitches;

    static std::atomic<int> alive;
};
/** An instrument processor whose presets live in a temporary home, fresh metrics, and editors on
    the test design.
*/
class EditorTest : public ::testing::Test
{
protected:
    EditorTest();

    std::unique_ptr<Editor> makeEditor (TestDesign::Options options = {});

    static TestDesign& designOf (Editor& editor) { return static_cast<TestDesign&> (*editor.design); }

    TemporaryHome home;
    RecordingInstrument processor;
};
} // namespace uitest
