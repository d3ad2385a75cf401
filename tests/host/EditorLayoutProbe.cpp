// Prints where the instrument's editor puts what the real-window test clicks, so that the test
// computes its points from the editor's own layout instead of guessing pixels. It builds the
// product's editor headless at the size given, opens the preset browser, its save dialog and
// the control editor as a click would, and prints one line per target:
//     <name> <x> <y> <width> <height>        (editor coordinates)
// Targets: editor, page.<i>, control.<ID>, slider.<ID>, key.<note>, wheel.<0 pitch, 1 modulation>
// (wheel.finePixelsForRange: the pixels a fine drag takes over a wheel's range), header.presetName, header.undo,
// browser.search, browser.rows (the count the search leaves), browser.row0name, browser.row0, browser.star0,
// browser.saveAs, saveDialog.name, saveDialog.save, header.next, and for the control editor opened on that
// parameter: controlEditor.value.<ID> (its value field), controlEditor.ok.<ID> and controlEditor.panel.<ID>. Usage:
// vantrel_editor_layout_probe <width> <height> <search text> <control-editor ID>

#include "plugin/OrlanProcessor.h"
#include "support/TemporaryHome.h"
#include "ui/framework/ADSRContainer.h"
#include "ui/framework/ControlEditorOverlay.h"
#include "ui/framework/ControlEditorParameter.h"
#include "ui/framework/KeyboardView.h"
#include "ui/framework/PerformanceView.h"
#include "ui/framework/SliderContainer.h"
#include "ui/product/BrowserListBoxModel.h"
#include "ui/product/OrlanEditor.h"
#include "ui/product/OverlaysManager.h"
#include "ui/product/PluginHeader.h"
#include "ui/product/PresetBrowser.h"
#include "ui/product/SaveAsDialog.h"

#include <iostream>

namespace
{
class Printer
{
public:
    explicit Printer (juce::Component& e)
        : editor (e)
    {
    }

    void print (const juce::String& name, juce::Component* component)
    {
        if (component != nullptr)
            print (name, component, component->getLocalBounds());
    }

    /** An area given in the component's own coordinates. */
    void print (const juce::String& name, juce::Component* component, juce::Rectangle<int> area)
    {
        const auto r = editor.getLocalArea (component, area);
        std::cout << name << " " << r.getX() << " " << r.getY() << " " << r.getWidth() << " " << r.getHeight() << "\n";
    }

private:
    juce::Component& editor;
};

/** Visible itself and in every parent up to the editor: shown once the window is. */
bool visibleIn (juce::Component& editor, juce::Component& component)
{
    for (auto* c = &component; c != &editor; c = c->getParentComponent())
        if (c == nullptr || ! c->isVisible())
            return false;

    return true;
}

juce::Slider* findSlider (juce::Component& component)
{
    for (auto* child : component.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            return slider;

        if (auto* nested = findSlider (*child))
            return nested;
    }

    return nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::cerr << "usage: vantrel_editor_layout_probe <width> <height> <search text> <control-editor ID>\n";
        return 2;
    }

    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    OrlanProcessor processor;
    OrlanEditor editor (processor);
    editor.setSize (juce::String (argv[1]).getIntValue(), juce::String (argv[2]).getIntValue());
    Printer out (editor);

    out.print ("editor", &editor);

    for (size_t i = 0; i < editor.pageSelector->buttons.size(); ++i)
        out.print ("page." + juce::String (static_cast<int> (i)), editor.pageSelector->buttons[i].get());

    // Every page's controls, each laid out on its own page.
    for (size_t page = 0; page < editor.pageSelector->buttons.size(); ++page)
    {
        editor.pageSelected (static_cast<int> (page));
        editor.resized();

        for (const auto& [id, container] : editor.containers)
        {
            if (! visibleIn (editor, *container))
                continue;

            const auto name =
                container->parameter != nullptr ? juce::String (container->parameter->name) : juce::String (id);
            out.print ("control." + name, container);
            out.print ("slider." + name, findSlider (*container));

            // An envelope's faders each have a parameter of their own.
            if (auto* envelope = dynamic_cast<ADSRContainer*> (container))
                for (auto& fader : envelope->sliders)
                    if (fader->parameter != nullptr)
                        out.print ("slider." + juce::String (fader->parameter->name), &fader->slider);
        }
    }

    auto& keyboard = *editor.performanceView->keyboard;
    out.print ("key.60", keyboard.keys[60].get());

    auto& pitchWheel = editor.performanceView->pitchWheel->slider;
    out.print ("wheel.0", &pitchWheel);
    out.print ("wheel.1", &editor.performanceView->modWheel->slider);
    std::cout << "wheel.finePixelsForRange " << CustomSlider::fineDragScale * pitchWheel.getMouseDragSensitivity()
              << "\n";

    auto& header = *editor.header;
    out.print ("header.presetName", header.presetNameButton.get());
    out.print ("header.undo", header.undoButton.get());
    out.print ("header.next", header.nextButton.get());

    header.togglePresetBrowser();
    auto& browser = *header.overlaysManager->presetBrowser;
    out.print ("browser.search", browser.searchField.get());
    // As typing does: the field's change message runs the search.
    browser.searchField->setText (argv[3], juce::dontSendNotification);
    browser.searchField->onTextChange();
    std::cout << "browser.rows " << browser.presetModel->getNumRows() << "\n";

    if (auto* first = browser.presetModel->getNumRows() > 0 ? browser.presetModel->items[0] : nullptr)
        std::cout << "browser.row0name " << first->name << "\n";

    // The first row, and its star: the row draws its icon at (1, 1), as tall as the row less 2.
    const auto row = browser.presetListBox->getRowPosition (0, true);
    out.print ("browser.row0", browser.presetListBox.get(), row);
    out.print ("browser.star0", browser.presetListBox.get(),
               { row.getX() + 1, row.getY() + 1, row.getHeight() - 2, row.getHeight() - 2 });

    out.print ("browser.saveAs", browser.saveAsButton.get());
    browser.saveAsButton->onClick();
    out.print ("saveDialog.name", browser.saveAsDialog->nameEditor.get());
    out.print ("saveDialog.save", browser.saveAsDialog->saveButton.get());

    const juce::String controlId (argv[4]);

    for (const auto& [id, container] : editor.containers)
    {
        if (container->parameter == nullptr || juce::String (container->parameter->name) != controlId)
            continue;

        editor.showControlEditor ({ ControlEditRecord (controlId, dynamic_cast<Parameter*> (container->parameter)) });
        auto& overlay = *editor.controlEditorOverlay;
        out.print ("controlEditor.value." + controlId, &overlay.rows[0]->valueEditor);
        out.print ("controlEditor.ok." + controlId, &overlay.rows[0]->okButton);
        out.print ("controlEditor.panel." + controlId, &overlay, overlay.contentBounds);
    }

    std::cout.flush();
    return 0;
}
