/*
 * Keeps a combo box, a centred label and two arrow buttons in step with one choice parameter
 * through a `ParameterValueBinding`. User input, from the arrows through `step` and from the popup
 * through `comboBoxChanged`, only writes the binding. The shown index changes only when
 * `refreshFromParameter`, polled because `needsPolling` is set, takes the change back and sets the
 * label and the selection without notifications. Menu ids are the item index plus one. Item
 * colours come either from an explicit list or from the accent colour.
 */
#include "ui/framework/DropdownListContainer.h"

#include "engine/Parameter.h"
#include "ui/framework/UIMetrics.h"

#include <cmath>
#include <utility>

DropdownListContainer::DropdownListContainer (ParameterBase* shownParameter, std::string titleText,
                                              std::vector<std::string> options, std::vector<juce::Colour> colours)
    : UIContainer (shownParameter, std::move (titleText))
    , choiceParameter (dynamic_cast<Parameter*> (shownParameter))
{
    needsPolling = true;

    items = itemsFor (choiceParameter, options);
    // Decided once here and set again by `setItemColours`: while false, `setAccentColour` rebuilds
    // the menu in the new accent.
    colouredItems = ! colours.empty();
    fillComboBox (colours);

    label.setJustificationType (juce::Justification::centred);
    // Between the arrows of a small window an item would otherwise break into a line a word.
    label.setMinimumHorizontalScale (0.5f);
    label.setInterceptsMouseClicks (false, false);
    label.setColour (juce::Label::textColourId, accentColour);
    comboLookAndFeel.menuColour = accentColour;

    comboBox.setLookAndFeel (&comboLookAndFeel);
    addAndMakeVisible (label);
    addAndMakeVisible (comboBox);
    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);

    previousButton.onClick = [this] { step (-1); };
    nextButton.onClick = [this] { step (1); };
    comboBox.onChange = [this] { comboBoxChanged(); };
}

DropdownListContainer::~DropdownListContainer()
{
    // The combo box is emptied and drops its pointer to `comboLookAndFeel` before the members are
    // destroyed.
    comboBox.clear (juce::dontSendNotification);
    comboBox.setLookAndFeel (nullptr);
}

juce::StringArray DropdownListContainer::itemsFor (const Parameter* choice, const std::vector<std::string>& options)
{
    juce::StringArray texts;

    if (choice != nullptr && choice->textFromIndex != nullptr)
    {
        // The range is inclusive: a parameter from 0 to 3 gives four texts. The bounds are
        // compared as floats, the type `maxValue` is compared in.
        for (auto i = static_cast<int> (choice->minValue); static_cast<float> (i) <= choice->maxValue; ++i)
            texts.add (juce::String (choice->textFromIndex (i)));
    }
    else
    {
        for (const auto& option : options)
            texts.add (spaceWords (option));
    }

    return texts;
}

juce::String DropdownListContainer::spaceWords (const std::string& option)
{
    std::string spaced;

    for (size_t i = 0; i < option.size(); ++i)
    {
        // Example: "FilterCutoff" becomes "Filter Cutoff", and "LFO" becomes "L F O", because
        // every upper-case letter after the first character gets a blank.
        if (i > 0 && option[i] >= 'A' && option[i] <= 'Z')
            spaced.push_back (' ');
        spaced.push_back (option[i]);
    }

    return juce::String (spaced);
}

void DropdownListContainer::fillComboBox (const std::vector<juce::Colour>& colours)
{
    comboBox.clear (juce::dontSendNotification);
    auto* menu = comboBox.getRootMenu();

    for (int i = 0; i < items.size(); ++i)
    {
        juce::PopupMenu::Item item (items[i]);
        // Ids start at 1 because a combo box id of 0 means nothing selected.
        // `refreshFromParameter` and `comboBoxChanged` convert between id and index by one.
        item.itemID = i + 1;
        // When the colour list is shorter than the items, the remaining items take the accent
        // colour.
        item.colour =
            colouredItems && static_cast<size_t> (i) < colours.size() ? colours[static_cast<size_t> (i)] : accentColour;
        menu->addItem (std::move (item));
    }
}

void DropdownListContainer::setItemColours (const std::vector<juce::Colour>& colours)
{
    colouredItems = true;
    // Refilling clears the selection, so the selected id is kept and put back without a
    // notification; a notification would run `comboBoxChanged` and write the parameter.
    const auto selected = comboBox.getSelectedId();
    fillComboBox (colours);
    comboBox.setSelectedId (selected, juce::dontSendNotification);
}

void DropdownListContainer::attach (juce::AudioProcessorValueTreeState& newState)
{
    // With no choice parameter there is nothing to bind, and the flag makes the next refresh show
    // item 0 instead of an empty label.
    if (choiceParameter == nullptr)
        showFirstItem = true;
    else
        binding.bind (newState, choiceParameter);
}

void DropdownListContainer::refreshFromParameter()
{
    // Once per closed popup: what it covered is painted again even if the window system never said so.
    const auto popupOpen = comboBox.isPopupActive();

    if (popupWasOpen && ! popupOpen)
        if (auto* window = getTopLevelComponent())
            window->repaint();

    popupWasOpen = popupOpen;

    auto value = binding.takeChange();
    // The exchange clears the flag on the first refresh whether or not the binding had a value, so
    // item 0 is forced at most once.
    if (std::exchange (showFirstItem, false) && ! value.has_value())
        value = 0.0f;

    if (! value.has_value())
        return;

    // Rounded to nearest, so 2.6 shows item 3. A value of -1, or one past the items, clears the
    // label and selects id 0.
    currentIndex = static_cast<int> (std::lround (*value));
    const auto shown = currentIndex >= 0 && currentIndex < items.size();
    label.setText (shown ? items[currentIndex] : juce::String(), juce::dontSendNotification);
    comboBox.setSelectedId (shown ? currentIndex + 1 : 0, juce::dontSendNotification);
}

void DropdownListContainer::step (int delta)
{
    const auto count = items.size();
    if (count == 0)
        return;

    // An index shown outside the items (an unknown value) steps from the nearest end.
    auto index = juce::jlimit (-1, count, currentIndex) + delta;
    // With 5 items, stepping back from 0 gives -1 and wraps to 4, and stepping forward from 4
    // wraps to 0. A `currentIndex` of 9 is first limited to 5, so "next" wraps to 0 and "previous"
    // lands on 4.
    if (index < 0)
        index = count - 1;
    else if (index >= count)
        index = 0;

    // Set before the write, so a second click before the next refresh steps on from the new index
    // rather than the shown one.
    currentIndex = index;
    write (index);
}

void DropdownListContainer::comboBoxChanged()
{
    const auto selected = comboBox.getSelectedId();
    if (selected <= 0)
        return;

    currentIndex = selected - 1;
    write (currentIndex);
}

void DropdownListContainer::write (int index) { binding.set (static_cast<float> (index)); }

juce::Colour DropdownListContainer::getDisplayedColour() const
{
    return inactive ? accentColour.withAlpha (CommonLookAndFeel::inactiveAlpha) : accentColour;
}

void DropdownListContainer::setAccentColour (juce::Colour colour)
{
    // Compared before the base class stores the colour; afterwards `accentColour` already equals
    // it.
    const auto changed = colour != accentColour;
    UIContainer::setAccentColour (colour);

    // Items with their own colours keep them, and uncoloured items are rebuilt only when the
    // accent really changed.
    if (! colouredItems && changed)
    {
        const auto selected = comboBox.getSelectedId();
        fillComboBox ({});
        comboBox.setSelectedId (selected, juce::dontSendNotification);
    }

    const auto displayed = getDisplayedColour();
    comboLookAndFeel.menuColour = displayed;
    label.setColour (juce::Label::textColourId, displayed);
    previousButton.colour = displayed;
    nextButton.colour = displayed;
    previousButton.repaint();
    nextButton.repaint();
}

void DropdownListContainer::setInactive (bool shouldBeInactive)
{
    UIContainer::setInactive (shouldBeInactive);
    // Re-applies the current accent so that the alpha from `getDisplayedColour`, which depends on
    // `inactive`, reaches the menu, the label and both arrows.
    setAccentColour (accentColour);
}

void DropdownListContainer::resized()
{
    UIContainer::resized();

    const auto width = static_cast<float> (getWidth());
    const auto t = showTitle ? titleHeight : 0.0f;
    const auto k = getScaledLineThickness();
    const auto gap = 2.0f * k;
    const auto h0 = static_cast<float> (getHeight()) - t;
    // The arrows are square-ish, the smallest of 18 line thicknesses, 80% of the height below the
    // title and a quarter of the width. For k 1, h0 30 and width 200 that is min(18, 24, 50) = 18.
    const auto arrow = arrowsShown ? std::min ({ 18.0f * k, 0.8f * h0, 0.25f * width }) : 0.0f;

    const auto truncated = [] (float x, float y, float w, float h)
    {
        return juce::Rectangle<int> (static_cast<int> (x), static_cast<int> (y), static_cast<int> (w),
                                     static_cast<int> (h));
    };

    previousButton.setBounds (truncated (gap, t, arrow, h0));
    nextButton.setBounds (truncated (width - arrow, t, arrow, h0));
    label.setBounds (truncated (arrow + gap, t, width - 2.0f * arrow - 2.0f * gap, h0 - gap));
    label.setFont (getScaledFont());
    // The combo box covers the whole area below the title, arrows included.
    comboBox.setBounds (truncated (0.0f, t, width, h0));
}
