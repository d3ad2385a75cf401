#pragma once

#include "ui/framework/ComboBoxLookAndFeel.h"
#include "ui/framework/CustomArrowButton.h"
#include "ui/framework/ParameterValueBinding.h"
#include "ui/framework/UIContainer.h"

#include <string>
#include <vector>

class Parameter;

/** A choice parameter with many options (modulation destinations, waveforms) as a centred text
    between a "previous" and a "next" arrow; clicking the text opens a popup list of every option.

    Items come from the parameter's text-from-index callback, else from the options, written as
    words ("FilterCutoff" shows as "Filter Cutoff"). Each arrow click and each choice from the
    popup is one write of the host parameter in its own undo step; choosing the item already shown
    writes nothing. What is shown follows the parameter only: its binding, which may hear it on any
    thread, keeps the value in atomics, and `refreshFromParameter` (the editor's timer) shows it.
    The timer also repaints the whole window once the popup has closed: JUCE destroys the popup
    window after a choice made with the mouse without hiding it first, and under X without a
    window manager the area it covered was then at times left showing the popup.
*/
class DropdownListContainer : public UIContainer
{
public:
    /** `colours`, when not empty, colours item i with colour i. */
    DropdownListContainer (ParameterBase* shownParameter, std::string titleText, std::vector<std::string> options,
                           std::vector<juce::Colour> colours);
    ~DropdownListContainer() override;

    /** Colours the items, one colour each (the list must hold one per item). */
    void setItemColours (const std::vector<juce::Colour>& colours);

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refreshFromParameter() override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool shouldBeInactive) override;
    void resized() override;

    /** The items the menu of a choice shows: the parameter's text-from-index callback's text of
        each index in its range, else the options written as words.
    */
    static juce::StringArray itemsFor (const Parameter* choice, const std::vector<std::string>& options);

    /** The option with a blank before every upper-case letter A-Z but the first character. */
    static juce::String spaceWords (const std::string& option);

    /** The accent colour, at alpha 0x66 while inactive. */
    juce::Colour getDisplayedColour() const;

    /** The index shown; -1 or beyond the items shows an empty text. */
    int getCurrentIndex() const noexcept { return currentIndex; }

    Parameter* choiceParameter = nullptr;
    bool arrowsShown = true;
    bool colouredItems = false;

    // Declared before the combo box, which draws its popup with it.
    ComboBoxLookAndFeel comboLookAndFeel;

    ParameterValueBinding binding;
    juce::StringArray items;

    juce::Label label;
    juce::ComboBox comboBox;
    CustomArrowButton previousButton { "previous", 0.5f, accentColour };
    CustomArrowButton nextButton { "next", 0.0f, accentColour };

private:
    void fillComboBox (const std::vector<juce::Colour>& colours);
    void step (int delta);
    void comboBoxChanged();
    void write (int index);

    int currentIndex = 0;
    bool popupWasOpen = false;

    /** Attached without a choice parameter: the next refresh shows the first item. */
    bool showFirstItem = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropdownListContainer)
};
