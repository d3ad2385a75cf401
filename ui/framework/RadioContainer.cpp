/*
 * Shows a choice parameter as radio toggle buttons. The constructor makes one button per option
 * label, or one per integer of the parameter's range named by textFromIndex. A click writes that
 * button's value through the binding, and refreshFromParameter lights the button for each value
 * the binding received. indexForValue and valueForIndex convert between button index and value,
 * plain or normalised. resized lays the buttons out in a row or a stack below the title.
 */
#include "ui/framework/RadioContainer.h"

#include "engine/Parameter.h"
#include "ui/framework/UIMetrics.h"

#include <cmath>

namespace
{
// Every button shares this id, so lighting one with setToggleState turns the others off.
constexpr int radioGroup = 1;
} // namespace

RadioContainer::RadioContainer (Parameter* shownParameter, std::string titleText, std::vector<std::string> options)
    : ButtonContainer (shownParameter, std::move (titleText))
{
    needsPolling = true;

    if (! options.empty())
    {
        for (size_t i = 0; i < options.size(); ++i)
            addButton (juce::String (options[i]), static_cast<int> (i));
    }
    else if (shownParameter != nullptr && shownParameter->textFromIndex != nullptr)
    {
        int index = 0;
        // Integers from the truncated minValue up to maxValue inclusive each get a button numbered
        // from 0; e.g. a range 1 … 3 gives indices 0, 1, 2 labelled by textFromIndex of 1, 2 and
        // 3.
        for (auto i = static_cast<int> (shownParameter->minValue); static_cast<float> (i) <= shownParameter->maxValue;
             ++i)
            addButton (juce::String (shownParameter->textFromIndex (i)), index++);
    }
}

RadioContainer::~RadioContainer()
{
    for (auto& button : buttons)
        button->setLookAndFeel (nullptr);
}

void RadioContainer::addButton (const juce::String& label, int index)
{
    auto button = std::make_unique<juce::ToggleButton>();
    addAndMakeVisible (*button);
    button->setLookAndFeel (&buttonLookAndFeel);
    button->setButtonText (label);
    button->setRadioGroupId (radioGroup, juce::dontSendNotification);

    // Only the parameter lights a button: a click writes and waits for it.
    button->setClickingTogglesState (false);
    button->onClick = [this, index] { buttonClicked (index); };
    buttons.push_back (std::move (button));
}

int RadioContainer::indexForValue (float value) const
{
    // NaN and infinities give −1, which lights no button.
    if (! std::isfinite (value))
        return -1;

    // Clamped before the conversion so that any float gives a defined index.
    const auto limited = [] (float index) { return static_cast<int> (juce::jlimit (-1.0f, 1.0e6f, index)); };
    // last is n − 1; e.g. four buttons and normalised 0.4 give round(1.2) = 1, while plain 2.9
    // gives 2.
    const auto last = static_cast<float> (static_cast<int> (buttons.size()) - 1);

    // A normalised value is rounded; a plain one truncated, as the engine reads a choice.
    return normalisedValues ? limited (std::round (last * value)) : limited (value);
}

float RadioContainer::valueForIndex (int index) const
{
    if (normalisedValues)
        return buttons.size() > 1 ? static_cast<float> (index) / static_cast<float> (buttons.size() - 1) : 0.0f;

    return static_cast<float> (index);
}

void RadioContainer::buttonClicked (int index)
{
    const auto& button = *buttons[static_cast<size_t> (index)];
    // Only a click while the button reports itself hovered or held goes on to write a value.
    if (button.getState() == juce::Button::buttonNormal)
        return;

    // The binding snaps and clamps the value and, outside a gesture, makes it a gesture and undo
    // step of its own; the lit button changes only when the value comes back.
    binding.set (valueForIndex (index));
}

// bind makes the current value pending at once, so the first refresh lights the right button.
void RadioContainer::attach (juce::AudioProcessorValueTreeState& newState) { binding.bind (newState, parameter); }

void RadioContainer::refreshFromParameter()
{
    // Only a value received since the last call changes anything; ticks without one leave the lit
    // button alone.
    const auto value = binding.takeChange();
    if (! value.has_value())
        return;

    const int index = indexForValue (*value);
    // Values outside the buttons, including −1 from a non-finite value, keep the previous button
    // lit.
    if (index >= 0 && index < static_cast<int> (buttons.size()))
        buttons[static_cast<size_t> (index)]->setToggleState (true, juce::dontSendNotification);
}

void RadioContainer::resized()
{
    UIContainer::resized();

    if (buttons.empty())
        return;

    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const float t = getTitleHeight();
    const float left = getLeftMargin();
    const float right = getRightMargin();
    const float top = getTopMargin();
    const float bottom = getBottomMargin();
    const float gap = getScaledHalfLine();
    const auto n = static_cast<float> (buttons.size());

    // In a row, the width minus margins and n − 1 gaps is shared equally; e.g. width 200, margins
    // 10 and 10, gap 2 and four buttons give (180 − 6) / 4 = 43.5.
    float w = horizontal ? (width - (left + right) - (n - 1.0f) * gap) / n : width - (left + right);
    if (! horizontal && limitButtonWidth)
        w = std::min (w, height - t);

    const float h = horizontal ? height - t - (top + bottom) : (height - t - (top + bottom) - (n - 1.0f) * gap) / n;

    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const auto k = static_cast<float> (i);
        // Stacked buttons are centred horizontally; a row starts at the left margin.
        const float x = horizontal ? left + k * (w + gap) : (width - w) / 2.0f;
        const float y = horizontal ? t + top : t + top + k * (h + gap);
        // Positions and sizes are truncated to whole pixels, so a row can end a pixel or so short
        // of its margin.
        buttons[i]->setBounds (static_cast<int> (x), static_cast<int> (y), static_cast<int> (w), static_cast<int> (h));
    }
}
