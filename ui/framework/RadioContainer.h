#pragma once

#include "ui/framework/ButtonContainer.h"
#include "ui/framework/ParameterValueBinding.h"

#include <memory>
#include <string>
#include <vector>

class Parameter;

/** A choice parameter shown as a row or stack of toggle buttons of which one is lit.

    A click on button i writes i (or i / (n − 1) with `normalisedValues`) as one change gesture and
    one undo step, and lights nothing itself: the lit button follows the parameter through its
    binding (any thread, atomics only) and the next `refreshFromParameter` (the editor's timer).
    A value without a button keeps the previous button lit.
*/
class RadioContainer : public ButtonContainer
{
public:
    /** The options label the buttons; without options, the parameter's textFromIndex names one
        button per integer of its range; with neither there are no buttons.
    */
    RadioContainer (Parameter* parameter, std::string title, std::vector<std::string> options);
    ~RadioContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refreshFromParameter() override;
    void resized() override;

    /** The button index a parameter value stands for (it may lie outside the buttons). */
    int indexForValue (float value) const;

    /** The parameter value button `index` stands for. */
    float valueForIndex (int index) const;

    /** Button i stands for i / (n − 1) instead of i. */
    bool normalisedValues = false;

    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;

    /** Buttons side by side instead of stacked; the owner calls resized after changing it. */
    bool horizontal = false;

    /** Stacked buttons no wider than the height below the title. */
    bool limitButtonWidth = false;

    ParameterValueBinding binding;

private:
    void addButton (const juce::String& label, int index);
    void buttonClicked (int index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RadioContainer)
};
