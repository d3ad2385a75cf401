#pragma once

#include "ui/framework/ControlEditorParameter.h"
#include "ui/framework/ControlEditorParameterDelegate.h"
#include "ui/framework/Overlay.h"

#include <memory>
#include <vector>

/** The panel a right-click on a control opens: one row per parameter of the control (at most
    two), side by side on an opaque accent-tinted panel in the middle of the editor. Setting a
    value in a row closes it; so does a click outside the panel. Created once, hidden, with its two
    rows; `showEntries` fills and shows it, and its first field keeps the keyboard focus while it
    is open.
*/
class ControlEditorOverlay : public Overlay, public ControlEditorParameterDelegate, private juce::FocusChangeListener
{
public:
    using Entry = ControlEditRecord;

    static constexpr size_t maxRows = 2;

    explicit ControlEditorOverlay (juce::AudioProcessorValueTreeState& state);
    ~ControlEditorOverlay() override;

    /** Replaces the entries (the first two are kept), fills that many rows, hides the others, lays
        out, shows the panel and brings it to the front. With no entries it stays hidden.
    */
    void showEntries (std::vector<Entry> newEntries);

    /** While the panel is open, each shown row takes its parameter's latest value (see
        `ControlEditorParameter`); called on the editor's tick.
    */
    void refreshFromParameters();

    void editFinished() override;
    void globalFocusChanged (juce::Component* focusedComponent) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The panel for `entryCount` rows in an overlay of this size: centred, 0.3 of the height
        tall and 0.2 of the width per row wide; empty with no rows.
    */
    static juce::Rectangle<int> getPanelBounds (int width, int height, size_t entryCount);

    std::vector<std::unique_ptr<ControlEditorParameter>> rows;
    std::vector<Entry> entries;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlEditorOverlay)
};
