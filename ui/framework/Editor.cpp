/*
 * Builds and runs the plugin window from a `PluginDesign`. The constructor takes ownership of the
 * design's rule groups, switches and prebuilt containers. It builds one container per described
 * parameter through a `ContainerBuilder`, places each in the sections that list its id, then adds
 * the pages, selector and overlays and sizes the window. A listener on every parameter only stores
 * each new value in a per-id slot and raises `changesRecorded`. The timer takes these values up on
 * the message thread, updates rule groups and switches, polls the containers, header and preset
 * manager, and the header's delegate calls pass preset actions to the `PresetManager`.
 */
#include "ui/framework/Editor.h"

#include "engine/ModulationDestinationList.h"
#include "engine/Parameter.h"
#include "plugin/NameCase.h"
#include "plugin/PresetManager.h"
#include "ui/framework/ButtonLookAndFeel.h"
#include "ui/framework/ContainerBuilder.h"
#include "ui/framework/ControlEditorOverlay.h"
#include "ui/framework/DropdownListContainer.h"
#include "ui/framework/Page.h"
#include "ui/framework/ParameterListening.h"
#include "ui/framework/Section.h"
#include "ui/framework/UIMetrics.h"
#include "ui/product/OverlaysManager.h"
#include "ui/product/PluginHeader.h"
#include "ui/product/PresetBrowser.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace
{
const juce::Colour backgroundColour { 0xff1d1d1d };
const juce::Colour titleColour { 0xffffffff };
constexpr juce::uint8 inactiveAlpha = 0x66;
// The design's container type for dropdowns; only this type takes its options from the parameter's
// labels when the descriptor lists none.
constexpr int dropdownType = 16;

void configurePageSelectorLook (ButtonLookAndFeel& look)
{
    look.useCustomColours = true;
    look.onTextColour = juce::Colour (0xff1d1d1d);
    look.offTextColour = juce::Colour (0xffffffff);
    look.onFillColour = juce::Colour (0xffeee2df);
    look.offFillColour = juce::Colour (0xff00b8f8);
    look.squareArea = false;
    look.outlineWhenOff = false;
    look.gradientWhenOff = true;
    look.largeText = true;
}

std::vector<ParameterBase*> lookUpLinked (const ParameterList& list, const std::vector<int>& ids)
{
    std::vector<ParameterBase*> linked;
    linked.reserve (ids.size());

    // A negative id wraps to a huge index, which `at` refuses like any other id beyond the table.
    for (const auto id : ids)
        linked.push_back (list.parametersById.at (static_cast<size_t> (id)).get());

    return linked;
}
} // namespace

/** The state's listener on every parameter, registered one by one and removed together. It calls
    the editor's recording directly, so a call that arrives while the editor's derived parts are
    still being constructed or already destroyed never reads the editor's virtual table.
*/
class Editor::ListenerRegistrations final : public juce::AudioProcessorValueTreeState::Listener
{
public:
    ListenerRegistrations (juce::AudioProcessorValueTreeState& s, Editor& e)
        : state (s)
        , editor (e)
    {
    }

    ~ListenerRegistrations() override { handles.clear(); }

    void add (const juce::String& id) { handles.emplace_back (state, id, *this); }

    void parameterChanged (const juce::String& parameterID, float newValue) override
    {
        editor.parameterChanged (parameterID, newValue);
    }

private:
    juce::AudioProcessorValueTreeState& state;
    Editor& editor;
    std::vector<ParameterListenerHandle> handles;
};

/** Sets the kernel's `editorOpen` for as long as it exists. */
class Editor::EditorOpenFlag
{
public:
    // The kernel's flag reads true from this object's construction until its destruction.
    explicit EditorOpenFlag (std::atomic<bool>& f)
        : flag (f)
    {
        flag.store (true);
    }
    ~EditorOpenFlag() { flag.store (false); }

private:
    std::atomic<bool>& flag;
};

Editor::Editor (PluginProcessor& p, PluginDesign* pluginDesign, ContainerBuilder* builder)
    : juce::AudioProcessorEditor (p)
    , processor (p)
    , design (pluginDesign)
{
    // Held as a `unique_ptr` from the start so the builder is deleted even if a later step throws;
    // it is released once the containers are built.
    std::unique_ptr<ContainerBuilder> ownedBuilder (builder);

    // The design hands these out for the editor to delete: claim them before anything can throw.
    for (auto* group : design->getRuleGroups())
        ownedRuleGroups.emplace_back (group);

    for (auto* parameterSwitch : design->getSwitches())
        ownedSwitches.emplace_back (parameterSwitch);

    controlEditorOverlay = std::make_unique<ControlEditorOverlay> (processor.valueTreeState);
    controlEditorOverlay->backgroundAlpha = 0.95f;

    pageSelector = std::make_unique<PageSelector> (this);
    configurePageSelectorLook (pageSelector->lookAndFeel);

    // The flag's lifetime is the editor's, so it is cleared when the editor's members are
    // destroyed.
    editorOpenFlag = std::make_unique<EditorOpenFlag> (processor.kernel->editorOpen);
    presetManager = processor.presetManager.get();

    // The header is read only after `init`, which is given the product id.
    design->init (processor.productId);
    header = design->header;

    // Prebuilt containers become the editor's as soon as it has the descriptors.
    std::set<UIContainer*> prebuilt;

    // A container named by several descriptors is owned only once: the set's insert reports
    // whether it is new.
    for (auto& entry : design->controlDescriptors)
        if (auto* container = entry.second.prebuiltContainer;
            container != nullptr && prebuilt.insert (container).second)
            ownedContainers.emplace_back (container);

    // The category selector starts from the preset manager's current category filter.
    header->presetBrowser->categoriesSelector->setSelectedCategories (presetManager->categoryFilter);

    // `buildContainers` uses the builder, so the builder is released only after this call.
    buildContainers (*ownedBuilder);

    header->presetManager = presetManager;
    const auto presetName = presetManager->getCurrentPresetName();
    // An empty preset name shows as "DEFAULT".
    header->setPresetNameText (presetName.isNotEmpty() ? presetName : juce::String ("DEFAULT"));
    header->delegate = this;

    ownedBuilder.reset();

    // Collected after building, from the sections' rule groups and then the ones the design handed
    // over.
    collectRuleGroups();

    // A rate of 30 gives a 33 ms interval by integer division. A rate of zero or less runs no
    // timer, so nothing is polled and no recorded change is taken up.
    if (const auto rate = design->getRefreshRate(); rate > 0)
        startTimer (1000 / rate);
    else
        stopTimer();

    addChildren();

    header->presetBrowser->setFolderItems (presetManager->getDirectories());
    header->setPresetList (presetManager->getFilteredPresets());

    // Rules start from the current parameter values. `initialised` is set last, so `resized` calls
    // made during setup do not store `lastEditorSize`.
    initialiseRules();
    setInitialSize();
    refreshPresetLists();
    initialised = true;
}

Editor::~Editor()
{
    // Stopped first, so no tick can run while members are torn down.
    stopTimer();

    // The members undo the rest in order: the open flag and the listeners first, then the
    // containers, the rule groups and switches, and last the design.
}

//==============================================================================
void Editor::buildContainers (ContainerBuilder& builder)
{
    auto& list = *processor.kernel->parameterList;
    auto& state = processor.valueTreeState;

    listenerRegistrations = std::make_unique<ListenerRegistrations> (state, *this);
    // One slot per parameter id, sized to the whole table, so `parameterChanged` can index a slot
    // directly by id.
    recordedChangeCount = list.parametersById.size();
    recordedChanges = std::make_unique<PendingValue[]> (recordedChangeCount);

    std::vector<int> destinationListIds;

    // The whole map first: a listener registered below may be called from the audio thread at once,
    // and it reads the map, which must no longer change.
    for (size_t index = 0; index < list.parametersById.size(); ++index)
        if (auto* parameter = list.parametersById[index].get())
            idsByName[juce::String (parameter->name)] = static_cast<int> (index);

    for (size_t index = 0; index < list.parametersById.size(); ++index)
    {
        auto* parameter = list.parametersById[index].get();
        const auto id = static_cast<int> (index);

        if (parameter == nullptr)
            continue;

        const juce::String parameterID (parameter->name);
        // Every non-null parameter is listened to, with or without a container, because rule
        // groups and switches can refer to any id.
        listenerRegistrations->add (parameterID);

        const auto descriptor = design->controlDescriptors[id];

        // A negative container type with no prebuilt container means the parameter has no control.
        if (descriptor.containerType < 0 && descriptor.prebuiltContainer == nullptr)
            continue;

        bool isDestinationList = false;
        auto* container = makeContainer (builder, id, parameter, descriptor, isDestinationList);

        if (container == nullptr)
            continue;

        container->delegate = this;
        // Stored under the parameter id in `containers`, where the timer, rule groups and switches
        // find it.
        container->attach (state);
        containers[id] = container;
        container->connectors = descriptor.connectors;
        placeContainer (id, container, descriptor);

        if (isDestinationList)
            destinationListIds.push_back (id);
    }

    // Sections apply their colour only after every container has been placed in them.
    for (auto* page : design->pages)
        for (auto& entry : page->entries)
            if (entry.section != nullptr)
                entry.section->applyColour();

    // Runs last because destination colours read the descriptor colours that `placeContainer` set.
    colourDestinationLists (destinationListIds);
}

UIContainer* Editor::makeContainer (ContainerBuilder& builder, int id, ParameterBase* parameter,
                                    const ControlDescriptor& descriptor, bool& isDestinationList)
{
    const auto linked = lookUpLinked (*processor.kernel->parameterList, descriptor.linkedParameterIds);
    auto options = descriptor.options;

    // Only a dropdown whose descriptor lists no options takes the parameter's labels. A choice
    // with a modulation destination list is marked so its items can be coloured later.
    if (descriptor.containerType == dropdownType && options.empty())
    {
        if (auto* choice = dynamic_cast<Parameter*> (parameter))
        {
            options = choice->labels;
            isDestinationList = choice->modulationDestinations != nullptr;
        }
    }

    // A prebuilt container skips the builder and is only pointed at the parameter; the constructor
    // already owns it.
    if (auto* container = descriptor.prebuiltContainer)
    {
        container->setParameter (parameter);
        return container;
    }

    std::unique_ptr<UIContainer> built (
        builder.build (parameter, descriptor.label, descriptor.containerType, linked, options, descriptor.values));

    if (built == nullptr)
        return nullptr;

    // The vector holds `unique_ptr`s, so the returned pointer stays valid as more containers are
    // added.
    ownedContainers.push_back (std::move (built));
    juce::ignoreUnused (id);
    return ownedContainers.back().get();
}

void Editor::placeContainer (int id, UIContainer* container, const ControlDescriptor& descriptor)
{
    // The break ends the search on the current page only, so a section on a later page that lists
    // the same id also receives the container.
    for (auto* page : design->pages)
    {
        for (auto& entry : page->entries)
        {
            if (entry.section == nullptr)
                continue;

            const auto ids = entry.section->getParameterIds();

            if (std::find (ids.begin(), ids.end(), id) == ids.end())
                continue;

            entry.section->addContainer (id, container);
            // The control and its linked parameters take the section's colour, which
            // `colourDestinationLists` reads later.
            design->controlDescriptors[id].colour = entry.section->colour;

            for (const auto linkedId : descriptor.linkedParameterIds)
                design->controlDescriptors[linkedId].colour = entry.section->colour;

            break;
        }
    }
}

void Editor::colourDestinationLists (const std::vector<int>& destinationListIds)
{
    auto& list = *processor.kernel->parameterList;

    for (const auto id : destinationListIds)
    {
        auto* choice = dynamic_cast<Parameter*> (list.parametersById[static_cast<size_t> (id)].get());
        auto* dropdown = dynamic_cast<DropdownListContainer*> (containers[id]);

        if (choice == nullptr || choice->modulationDestinations == nullptr || dropdown == nullptr)
            continue;

        std::vector<juce::Colour> colours;

        for (const auto& destination : choice->modulationDestinations->entries)
        {
            // Each destination takes the colour of the control whose parameter has that name,
            // otherwise the design's colour for that name.
            const auto target = idsByName.find (juce::String (destination.name));
            colours.push_back (target != idsByName.end() ? design->controlDescriptors[target->second].colour
                                                         : design->getColourForName (destination.name));
        }

        dropdown->setItemColours (colours);
    }
}

void Editor::collectRuleGroups()
{
    // Cleared first, so calling this again does not list a group twice.
    ruleGroups.clear();

    for (auto* page : design->pages)
        for (auto& entry : page->entries)
            if (entry.section != nullptr && entry.section->ruleGroup != nullptr)
                ruleGroups.push_back (entry.section->ruleGroup.get());

    for (auto& group : ownedRuleGroups)
        ruleGroups.push_back (group.get());
}

void Editor::addChildren()
{
    addAndMakeVisible (*header);

    std::vector<std::string> names;

    for (auto* page : design->pages)
    {
        addAndMakeVisible (*page);
        names.push_back (page->name);
    }

    // A design with a single page shows no page selector.
    if (design->pages.size() > 1)
    {
        pageSelector->setPages (names, processor.currentPage);
        addAndMakeVisible (*pageSelector);
    }

    showPage (processor.currentPage);

    auto& overlays = *header->overlaysManager;

    // Added after the pages, so the overlays sit in front of them; each starts hidden.
    for (auto* overlay :
         std::initializer_list<juce::Component*> { controlEditorOverlay.get(), header->presetBrowser,
                                                   overlays.alertOverlay.get(), overlays.aboutOverlay.get() })
    {
        addAndMakeVisible (*overlay);
        overlay->setVisible (false);
    }
}

void Editor::showPage (int index)
{
    // Sections are added to a page only when it is shown. An index outside the pages hides every
    // page but is still stored as `currentPage`.
    for (size_t i = 0; i < design->pages.size(); ++i)
    {
        auto* page = design->pages[i];
        const auto shown = static_cast<int> (i) == index;

        if (shown)
            for (auto& entry : page->entries)
                if (entry.section != nullptr)
                    page->addAndMakeVisible (*entry.section);

        page->setVisible (shown);
    }

    processor.currentPage = index;
}

// The width is the design width, capped at 80% of the display's usable width, and the height keeps
// the design's ratio. For a 1200×800 design on a 1280-wide display: w = min(1200, 1024) = 1024 and
// h = 1024·800/1200 ≈ 682.7.
juce::Point<float> Editor::getInitialSize (int designWidth, int designHeight, std::optional<int> displayWidth)
{
    const auto wd = static_cast<float> (designWidth);
    auto w = wd;

    if (displayWidth.has_value())
        w = std::min (wd, 0.8f * static_cast<float> (*displayWidth));

    return { w, w * static_cast<float> (designHeight) / wd };
}

void Editor::setInitialSize()
{
    const auto designWidth = static_cast<float> (design->width);
    const auto designHeight = static_cast<float> (design->height);

    // The host may not resize the window; a bottom-right corner resizer is shown instead.
    setResizable (false, true);

    std::optional<int> displayWidth;

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        displayWidth = display->userArea.getWidth();

    const auto size = getInitialSize (design->width, design->height, displayWidth);
    const auto w = size.x;
    const auto h = size.y;

    setResizeLimits (
        static_cast<int> (design->minScale * designWidth), static_cast<int> (design->minScale * designHeight),
        static_cast<int> (design->maxScale * designWidth), static_cast<int> (design->maxScale * designHeight));

    // The ratio is fixed to that of the initial size, which equals the design's ratio.
    if (auto* editorConstrainer = getConstrainer())
        editorConstrainer->setFixedAspectRatio (std::max (0.0, static_cast<double> (w) / static_cast<double> (h)));

    auto& saved = processor.lastEditorSize;

    // A size saved by an earlier editor is restored as it is, and the method returns before
    // `UIMetrics::compute`.
    if (saved.saved)
    {
        setBounds (getX(), getY(), static_cast<int> (saved.width), static_cast<int> (saved.height));
        return;
    }

    UIMetrics::compute (h, design->pages.size() > 1, processor.hasKeyboard());
    saved = { true, w, h };
    setBounds (getX(), getY(), static_cast<int> (w), static_cast<int> (h));
}

//==============================================================================
void Editor::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void Editor::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    UIMetrics::currentHeight = h;
    // Every height scales from the reference height: at twice `referenceHeight`, the header is
    // twice `UIMetrics::headerHeight`.
    const auto k = h / UIMetrics::referenceHeight;
    const auto hh = k * UIMetrics::headerHeight;
    const auto ps = k * UIMetrics::pageSelectorHeight;
    const auto kb = k * UIMetrics::keyboardHeight;

    header->setBounds (0, 0, static_cast<int> (w), static_cast<int> (hh));

    // Pages sit between the page selector and the keyboard area. The selector's height is reserved
    // even when there is only one page and no selector is shown.
    for (auto* page : design->pages)
        page->setBounds (0, static_cast<int> (ps + hh), static_cast<int> (w), static_cast<int> (h - hh - ps - kb));

    if (design->pages.size() > 1)
        pageSelector->setBounds (0, static_cast<int> (hh), static_cast<int> (w), static_cast<int> (ps));

    // The overlays cover everything from below the header down to the keyboard area, the page
    // selector included.
    const auto overlayBounds = juce::Rectangle<float> (0.0f, hh, w, h - hh - kb).toNearestInt();
    controlEditorOverlay->setBounds (overlayBounds);
    header->presetBrowser->setBounds (overlayBounds);
    header->overlaysManager->aboutOverlay->setBounds (overlayBounds);
    header->overlaysManager->alertOverlay->setBounds (overlayBounds);

    // The size is stored only once construction has finished.
    if (initialised)
        processor.lastEditorSize = { true, w, h };
}

//==============================================================================
void Editor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // This can run on whichever thread changed the parameter. It only reads `idsByName`, filled
    // before any listener was registered, and stores the value into that parameter's slot.
    const auto found = idsByName.find (parameterID);

    if (found == idsByName.end())
        return;

    recordedChanges[static_cast<size_t> (found->second)].store (newValue);
    // The release pairs with the acquire in `takeRecordedParameterChanges`, so a tick that sees
    // the flag also sees the stored values.
    changesRecorded.store (true, std::memory_order_release);
}

void Editor::takeRecordedParameterChanges()
{
    // Cleared before the scan: a change recorded during the scan raises the flag again and is
    // taken at the next tick if this scan missed it.
    if (! changesRecorded.exchange (false, std::memory_order_acquire))
        return;

    for (size_t id = 0; id < recordedChangeCount; ++id)
    {
        // Slots that hold a value are handed on by id, in id order.
        if (const auto value = recordedChanges[id].take())
            parameterChangedInTimer (static_cast<int> (id), *value);
    }
}

void Editor::parameterChangedInTimer (int id, float value)
{
    // Truncated towards zero, as the value arrives; `initialiseRules` rounds instead.
    const auto integer = static_cast<int> (value);

    for (auto* group : ruleGroups)
    {
        for (auto& condition : group->conditions)
        {
            if (condition.parameterId == id)
            {
                // For example, 2.9 becomes 2 and -0.5 becomes 0. Only the first condition with
                // that id in each group is updated, and only the first switch with that id.
                condition.currentValue = integer;
                group->dirty = true;
                break;
            }
        }
    }

    for (auto* parameterSwitch : design->getSwitches())
    {
        if (parameterSwitch->parameterId == id)
        {
            parameterSwitch->currentValue = integer;
            parameterSwitch->dirty = true;
            break;
        }
    }
}

void Editor::timerCallback()
{
    // Cleared before the lists are read: a change flagged meanwhile (a host restoring a state on
    // its own thread) is taken up at the next tick.
    if (presetManager->presetListChanged.exchange (false))
        refreshPresetLists();

    // Containers are polled before the recorded changes are taken, and the rules are applied last,
    // so inactivity and visibility follow this tick's values.
    header->presetBrowser->showFavouritesUnsaved (presetManager->favouritesUnsaved.load());
    refreshHeader();
    refreshContainers();
    controlEditorOverlay->refreshFromParameters();
    takeRecordedParameterChanges();
    applyRules();
}

void Editor::refreshHeader()
{
    if (header->helpAddress != processor.helpAddress)
        header->helpAddress = processor.helpAddress;

    if (header->latestVersion != processor.latestVersion)
        header->latestVersion = processor.latestVersion;

    header->updateFromTimer();
    header->undoButton->setEnabled (processor.undoManager.canUndo());
    header->redoButton->setEnabled (processor.undoManager.canRedo());
}

void Editor::refreshContainers()
{
    for (auto& [id, container] : containers)
    {
        juce::ignoreUnused (id);

        // A dirty container's title is repainted, dimmed to `inactiveAlpha` while the container is
        // inactive.
        if (container->dirty)
        {
            container->titleLabel->setColour (
                juce::Label::textColourId, container->inactive ? titleColour.withAlpha (inactiveAlpha) : titleColour);
            container->repaint();
            container->dirty = false;
        }

        if (container->needsPolling)
            container->refreshFromParameter();
    }
}

//==============================================================================
void Editor::initialiseRules()
{
    // Rounded to nearest, unlike the timer's truncation: a value of 2.6 starts a condition at 3.
    const auto currentValue = [this] (int id)
    { return static_cast<int> (std::lround (processor.getParameterValue (id))); };

    for (auto* group : ruleGroups)
    {
        for (auto& condition : group->conditions)
            condition.currentValue = currentValue (condition.parameterId);

        // Every group and switch is marked dirty, so the first `applyRules` evaluates them all.
        group->dirty = true;
    }

    for (auto* parameterSwitch : design->getSwitches())
    {
        parameterSwitch->currentValue = currentValue (parameterSwitch->parameterId);
        parameterSwitch->dirty = true;
    }

    applyRules();
}

void Editor::applyRules()
{
    for (auto* group : ruleGroups)
        applyRuleGroup (group);

    for (auto* parameterSwitch : design->getSwitches())
        applySwitch (parameterSwitch);
}

void Editor::applyRuleGroup (RuleGroup* group)
{
    if (group == nullptr || ! group->dirty)
        return;

    // The whole group is decided at once: each target that has a container becomes inactive when
    // the group does not hold.
    const auto holds = group->holds();

    for (const auto id : group->targetIds)
        if (const auto found = containers.find (id); found != containers.end())
            found->second->setInactive (! holds);

    group->dirty = false;
}

void Editor::applySwitch (ParameterSwitch* parameterSwitch)
{
    if (parameterSwitch == nullptr || ! parameterSwitch->dirty)
        return;

    const auto& alternatives = parameterSwitch->alternatives;
    const auto current = parameterSwitch->currentValue;

    // Every alternative is hidden first, then only the one at the current index is shown. A value
    // outside the alternatives leaves them all hidden.
    for (size_t i = 0; i < alternatives.size(); ++i)
        for (const auto id : alternatives[i])
            if (const auto found = containers.find (id); found != containers.end())
                found->second->setVisible (false);

    if (current >= 0 && static_cast<size_t> (current) < alternatives.size())
        for (const auto id : alternatives[static_cast<size_t> (current)])
            if (const auto found = containers.find (id); found != containers.end())
                found->second->setVisible (true);

    parameterSwitch->dirty = false;
}

//==============================================================================
void Editor::pageSelected (int index) { showPage (index); }

void Editor::showControlEditor (std::vector<ControlEditRecord> records)
{
    std::vector<ControlEditorOverlay::Entry> entries;

    for (auto& record : records)
    {
        if (record.parameter == nullptr)
            continue;

        // Only parameters the state knows as host parameters are offered. When none remain, the
        // overlay is not shown.
        if (EditorHelpers::findHostParameter (processor.valueTreeState, record.parameter) != nullptr)
            entries.push_back (record);
    }

    if (! entries.empty())
        controlEditorOverlay->showEntries (std::move (entries));
}

//==============================================================================
void Editor::refreshPresetLists()
{
    header->setPresetList (presetManager->getFilteredPresets());

    if (presetManager->selectedPreset != nullptr)
        header->presetBrowser->setCurrentPreset (presetManager->selectedPreset);
    else
        header->presetBrowser->showNoCurrentPreset();
}

void Editor::folderSelected (PresetDirectory* folder)
{
    presetManager->folderFilter = folder;
    refreshPresetLists();
}

void Editor::presetSelected (Preset* preset)
{
    // The browser marks the preset current only if loading succeeded and a preset is selected.
    if (presetManager->loadPreset (preset) && presetManager->selectedPreset != nullptr)
        header->presetBrowser->setCurrentPreset (presetManager->selectedPreset);
}

void Editor::overwritePreset (Preset* preset)
{
    // Into the preset's own file, though another may share its name in another case.
    if (preset != nullptr)
        savePreset (preset->name, preset->categories, preset);
}

void Editor::savePresetAs (juce::String name, std::vector<juce::String> categories)
{
    savePreset (name, std::move (categories), nullptr);
}

void Editor::savePreset (juce::String name, std::vector<juce::String> categories, const Preset* savedOver)
{
    if (! presetManager->savePreset (name, std::move (categories), savedOver))
    {
        // On failure the lists are left as they were and an alert names the preset.
        reportPresetFailure ("SAVE", name);
        return;
    }

    header->setPresetList (presetManager->getFilteredPresets());

    // The saved preset is current and selected already, found by its file: found again by name, it
    // could be another that shares the name.
    if (presetManager->selectedPreset != nullptr)
        header->presetBrowser->setCurrentPreset (presetManager->selectedPreset);
}

void Editor::deletePreset (Preset* preset)
{
    // Only user presets are deleted; any other kind, or a null preset, is ignored without a
    // message.
    if (preset == nullptr || preset->kind != PresetKind::userPreset)
        return;

    // A copy: deleting lists the user presets anew, and the preset goes.
    const auto name = preset->name;
    const auto deleted = presetManager->deletePreset (preset);

    // After a failure too: a preset that another instance deleted first has left the lists.
    header->setPresetList (presetManager->getFilteredPresets());

    if (! deleted)
        reportPresetFailure ("DELETE", name);
}

void Editor::reportPresetFailure (const juce::String& what, const juce::String& name)
{
    // The name is trimmed and upper-cased through `NameCase`, so a failed save of "my pad " reads:
    // COULD NOT SAVE THE PRESET "MY PAD".
    header->overlaysManager->alertOverlay->showMessage ("COULD NOT " + what + " THE PRESET \"" +
                                                        NameCase::toUpperCase (name.trim()) + "\"");
}

void Editor::categoryFilterChanged (std::vector<juce::String> categories)
{
    presetManager->categoryFilter = std::move (categories);
    refreshPresetLists();
}

void Editor::searchTextChanged (juce::String text)
{
    presetManager->searchText = std::move (text);
    refreshPresetLists();
}

void Editor::favouritesChanged()
{
    // The lists are refreshed before the favourites are written out.
    refreshPresetLists();
    presetManager->saveFavourites();
}

void Editor::randomizeRequested() { processor.randomizeParameters(); }

void Editor::undoRequested() { processor.undoLastChange(); }

void Editor::redoRequested() { processor.redoLastChange(); }

void Editor::presetBrowserHidden()
{
    // Closing the browser reloads the favourites through the processor and then redraws the lists.
    processor.reloadFavourites();
    refreshPresetLists();
}
