#pragma once

#include "plugin/PluginProcessor.h"
#include "ui/framework/ControlDescriptor.h"
#include "ui/framework/PageSelector.h"
#include "ui/framework/ParameterSwitch.h"
#include "ui/framework/PendingValue.h"
#include "ui/framework/PluginDesign.h"
#include "ui/framework/RuleGroup.h"
#include "ui/framework/UIContainer.h"
#include "ui/framework/UIContainerDelegate.h"
#include "ui/product/PluginHeaderDelegate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class ContainerBuilder;
class ControlEditorOverlay;
class PluginHeader;
class PresetManager;

/** The framework's plug-in editor. It builds a product's whole interface from a design (one bound
    container per described parameter, placed and coloured by the design's sections), sizes itself
    from the design and the display, and runs it: a timer at the design's refresh rate refreshes
    the preset lists and the header, recolours greyed titles, polls containers and applies rule
    groups and parameter switches; the header's requests go to the preset manager.

    Ownership: the editor owns the design (and through it the header, pages and sections), every
    container, the page selector, the control editor panel, and the rule groups and switches the
    design hands out. Whatever the constructor has registered or built is owned by members that
    undo themselves, so a constructor that throws (a descriptor naming a parameter that does not
    exist, a builder type missing a required linked parameter) leaves no listener and no flag set
    behind and leaks nothing.

    Threads: everything runs on the message thread except `parameterChanged`, which the
    value-tree state calls on whatever thread changed a parameter. It only records the value in an
    atomic slot of that parameter; the next timer tick takes the recorded values up
    (`parameterChangedInTimer`) and applies the rules. The state's listener is a small object of
    the editor's own that calls `parameterChanged` directly, never through the editor's virtual
    table: the listener is registered while the base is constructed and may be called at once,
    while a product's constructor is still running.
*/
class Editor : public juce::AudioProcessorEditor,
               public PluginHeaderDelegate,
               public UIContainerDelegate,
               public PageSelectorDelegate,
               public juce::Timer
{
public:
    /** Takes ownership of the design and deletes the builder before it returns. */
    Editor (PluginProcessor& p, PluginDesign* pluginDesign, ContainerBuilder* builder);
    ~Editor() override;

    // juce::Component
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** A parameter's new value, from any thread; records only. Not virtual: a product reacts in
        `parameterChangedInTimer`.
    */
    void parameterChanged (const juce::String& parameterID, float newValue);

    // juce::Timer
    void timerCallback() override;

    // PageSelectorDelegate
    void pageSelected (int index) override;

    // UIContainerDelegate
    void showControlEditor (std::vector<ControlEditRecord> records) override;

    // PluginHeaderDelegate
    void folderSelected (PresetDirectory* folder) override;
    void presetSelected (Preset* preset) override;
    void overwritePreset (Preset* preset) override;
    void savePresetAs (juce::String name, std::vector<juce::String> categories) override;
    void deletePreset (Preset* preset) override;
    void categoryFilterChanged (std::vector<juce::String> categories) override;
    void searchTextChanged (juce::String text) override;
    void favouritesChanged() override;
    void randomizeRequested() override;
    void undoRequested() override;
    void redoRequested() override;
    void presetBrowserHidden() override;

    /** Hands the filtered presets to the header and shows the selected preset in the browser, or
        none when no preset is selected.
    */
    void refreshPresetLists();

    /** Every condition and switch takes its parameter's current value (rounded), then the rules
        are applied.
    */
    void initialiseRules();
    void applyRules();
    void applyRuleGroup (RuleGroup* group);
    void applySwitch (ParameterSwitch* parameterSwitch);

    /** The window's first size: the design width, narrowed to 0.8 of the main display's user area
        where that is smaller (no display: the design width), at the design's aspect ratio.
    */
    static juce::Point<float> getInitialSize (int designWidth, int designHeight, std::optional<int> displayWidth);

    /** Every container built, by parameter id; owned by the editor. */
    std::map<int, UIContainer*> containers;

protected:
    /** A parameter changed since the last tick: its id and the value it was last changed to.
        Called by the timer on the message thread, once per changed parameter and tick, in id
        order. The base updates the rule conditions and switches that watch the parameter; a
        product that reacts to parameter changes overrides it and calls the base.
    */
    virtual void parameterChangedInTimer (int id, float value);

private:
    class ListenerRegistrations;
    class EditorOpenFlag;

    void buildContainers (ContainerBuilder& builder);
    /** Saves as `savePresetAs` does; `savedOver` is the user preset SAVE saves over, or null. The
        name is a copy: saving lists the user presets anew, and the preset goes.
    */
    void savePreset (juce::String name, std::vector<juce::String> categories, const Preset* savedOver);
    /** Says that `what` ("SAVE", "DELETE") failed for the preset named `name`: the dialog that
        asked for it has closed, and without a word the user would take it for done.
    */
    void reportPresetFailure (const juce::String& what, const juce::String& name);
    UIContainer* makeContainer (ContainerBuilder& builder, int id, ParameterBase* parameter,
                                const ControlDescriptor& descriptor, bool& isDestinationList);
    void placeContainer (int id, UIContainer* container, const ControlDescriptor& descriptor);
    void colourDestinationLists (const std::vector<int>& destinationListIds);
    void collectRuleGroups();
    void addChildren();
    void showPage (int index);
    void setInitialSize();
    void takeRecordedParameterChanges();
    void refreshContainers();
    void refreshHeader();

public:
    // Declared in destruction order (last destroyed first): the design outlives the rule groups
    // and switches it handed out, those outlive the containers (which sit in the design's
    // sections), and the containers outlive the parameter listeners and the open flag.
    PluginProcessor& processor;
    std::unique_ptr<PluginDesign> design;

private:
    std::vector<std::unique_ptr<RuleGroup>> ownedRuleGroups;
    std::vector<std::unique_ptr<ParameterSwitch>> ownedSwitches;
    std::vector<std::unique_ptr<UIContainer>> ownedContainers;

public:
    std::unique_ptr<ControlEditorOverlay> controlEditorOverlay;
    PresetManager* presetManager = nullptr;
    PluginHeader* header = nullptr;
    std::unique_ptr<PageSelector> pageSelector;
    std::vector<RuleGroup*> ruleGroups;
    bool initialised = false;

private:
    /** Parameter id by host parameter ID, for `parameterChanged`; fixed after construction. */
    std::map<juce::String, int> idsByName;
    std::unique_ptr<PendingValue[]> recordedChanges;
    size_t recordedChangeCount = 0;
    std::atomic<bool> changesRecorded { false };

    std::unique_ptr<ListenerRegistrations> listenerRegistrations;
    std::unique_ptr<EditorOpenFlag> editorOpenFlag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
