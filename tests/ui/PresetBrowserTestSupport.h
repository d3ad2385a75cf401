#pragma once

#include "plugin/OrlanProcessor.h"
#include "support/PresetLists.h"
#include "support/TemporaryHome.h"
#include "ui/product/PluginHeader.h"
#include "ui/product/WebPages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace PresetBrowserTestSupport
{
/** What a mouse click does to a button, without the message loop that triggerClick needs:
    toggles a toggling button, then runs its click action.
*/
inline void click (juce::Button& button)
{
    if (button.getClickingTogglesState())
        button.setToggleState (! button.getToggleState(), juce::dontSendNotification);

    if (button.onClick)
        button.onClick();
}

/** What typing does to a text editor, without the message loop that delivers its change
    message: the text changes, then the change action runs.
*/
inline void type (juce::TextEditor& editor, const juce::String& text)
{
    editor.setText (text, false);

    if (editor.onTextChange)
        editor.onTextChange();
}

/** The image drawn over the editor's dark background, for looking at PNGs of white drawings. */
inline juce::Image onBackground (const juce::Image& image)
{
    juce::Image result (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    juce::Graphics g (result);
    g.fillAll (juce::Colour (0xff1d1d1d));
    g.drawImageAt (image, 0, 0);
    return result;
}

/** Records every address the editor opens instead of opening it, for the object's lifetime. */
class RecordedWebPages
{
public:
    RecordedWebPages()
        : previous (WebPages::setOpener ([this] (const juce::URL& url) { opened.push_back (url.toString (true)); }))
    {
    }
    ~RecordedWebPages() { WebPages::setOpener (previous); }

    std::vector<juce::String> opened;

private:
    WebPages::Opener previous;

    JUCE_DECLARE_NON_COPYABLE (RecordedWebPages)
};

/** Stands in for the editor behind the header: does with the preset manager what the editor does
    for each request, and logs every request by name.
*/
class EditorLikeDelegate : public PluginHeaderDelegate
{
public:
    EditorLikeDelegate (PluginHeader& headerToServe, PluginProcessor& processorToUse)
        : header (headerToServe)
        , processor (processorToUse)
        , manager (*processorToUse.presetManager)
    {
    }

    void folderSelected (PresetDirectory* folder) override
    {
        log.add ("folderSelected " + folder->name);
        manager.folderFilter = folder;
        refreshPresetLists();
    }
    void presetSelected (Preset* preset) override
    {
        log.add ("presetSelected " + preset->name);

        if (manager.loadPreset (preset) && manager.selectedPreset != nullptr)
            header.presetBrowser->setCurrentPreset (manager.selectedPreset);
    }
    void overwritePreset (Preset* preset) override
    {
        log.add ("overwritePreset " + preset->name);
        savePresetAs (preset->name, preset->categories);
    }
    void savePresetAs (juce::String name, std::vector<juce::String> categories) override
    {
        log.add ("savePresetAs " + name);

        if (! manager.savePreset (name, std::move (categories)))
            return;

        header.setPresetList (manager.getFilteredPresets());

        if (manager.selectedPreset != nullptr)
            header.presetBrowser->setCurrentPreset (manager.selectedPreset);
    }
    void deletePreset (Preset* preset) override
    {
        log.add ("deletePreset " + preset->name);

        if (manager.deletePreset (preset))
            header.setPresetList (manager.getFilteredPresets());
    }
    void categoryFilterChanged (std::vector<juce::String> categories) override
    {
        log.add ("categoryFilterChanged " +
                 juce::StringArray (categories.data(), (int) categories.size()).joinIntoString (","));
        manager.categoryFilter = std::move (categories);
        refreshPresetLists();
    }
    void searchTextChanged (juce::String text) override
    {
        log.add ("searchTextChanged " + text);
        manager.searchText = text;
        refreshPresetLists();
    }
    void favouritesChanged() override
    {
        log.add ("favouritesChanged");
        refreshPresetLists();
        manager.saveFavourites();
    }
    void randomizeRequested() override { log.add ("randomizeRequested"); }
    void undoRequested() override { log.add ("undoRequested"); }
    void redoRequested() override { log.add ("redoRequested"); }
    void presetBrowserHidden() override
    {
        log.add ("presetBrowserHidden");
        processor.reloadFavourites();
        refreshPresetLists();
    }

    void refreshPresetLists()
    {
        header.setPresetList (manager.getFilteredPresets());

        if (manager.selectedPreset != nullptr)
            header.presetBrowser->setCurrentPreset (manager.selectedPreset);
        else
            header.presetBrowser->showNoCurrentPreset();
    }

    juce::StringArray log;

private:
    PluginHeader& header;
    PluginProcessor& processor;
    PresetManager& manager;
};

/** The product's processor with its real presets on a temporary home folder, and a header wired
    to it as the editor wires it (without the editor).
*/
struct HeaderWorld
{
    /** `prepareHome` runs before the processor lists the presets (to put files in place). */
    explicit HeaderWorld (const std::function<void (const TemporaryHome&)>& prepareHome = {})
    {
        if (prepareHome)
            prepareHome (home);

        processor = std::make_unique<OrlanProcessor>();
        manager = processor->presetManager.get();
        manager->updateOnMessageThread();

        header = std::make_unique<PluginHeader> (
            nullptr, juce::Image(), juce::Image(),
            std::vector<juce::String> { "Arpeggiator", "Bass", "Drum", "Experimental", "Fxs", "Lead", "Mpe" }, true,
            processor->productId);
        header->presetManager = manager;
        header->setPresetNameText (manager->currentPreset != nullptr ? manager->currentPreset->name : "DEFAULT");
        delegate = std::make_unique<EditorLikeDelegate> (*header, *processor);
        header->delegate = delegate.get();
        browser = header->presetBrowser;
        browser->setFolderItems (manager->getDirectories());
        header->setPresetList (manager->getFilteredPresets());
        browser->categoriesSelector->setSelectedCategories (manager->categoryFilter);
        browser->setBounds (0, 0, 1200, 412);
    }

    ~HeaderWorld()
    {
        header.reset();
        delegate.reset();
        processor.reset();
    }

    PresetDirectory* folder (const juce::String& name) const
    {
        for (auto* directory : manager->getDirectories())
            if (directory->name == name)
                return directory;

        return nullptr;
    }

    Preset* preset (const juce::String& name) const
    {
        for (auto* p : PresetLists::all (*manager))
            if (p->name == name)
                return p;

        return nullptr;
    }

    /** The names shown in the browser's preset list, in order. */
    juce::StringArray listedNames() const
    {
        juce::StringArray names;

        for (auto* item : browser->presetModel->items)
            names.add (item->name);

        return names;
    }

    TemporaryHome home;
    std::unique_ptr<OrlanProcessor> processor;
    PresetManager* manager = nullptr;
    std::unique_ptr<PluginHeader> header;
    std::unique_ptr<EditorLikeDelegate> delegate;
    PresetBrowser* browser = nullptr;
};
} // namespace PresetBrowserTestSupport
