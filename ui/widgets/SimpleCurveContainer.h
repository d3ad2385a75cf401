#pragma once

#include "ui/framework/ParameterValueBinding.h"
#include "ui/framework/RadioContainer.h"
#include "ui/framework/UIContainer.h"
#include "ui/widgets/SimpleCurveView.h"

#include <memory>

class Parameter;
class ParameterUI;

/** A `SimpleCurveView` on the curve parameter, with the engine's display values of an optional
    display parameter drawn as dots and an optional choice parameter, shown as a small radio group
    in the lower right corner, that switches the curve between unipolar (0 … 1) and bipolar (−1 … +1)
    for any value other than 0. The editor's timer polls it; the value bindings, on any thread,
    only set the view's flags.
*/
class SimpleCurveContainer : public UIContainer
{
public:
    SimpleCurveContainer (Parameter* curveParameter, std::string titleText, ParameterUI* display, Parameter* choice);
    ~SimpleCurveContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refreshFromParameter() override;
    void resized() override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool shouldBeInactive) override;

    std::unique_ptr<SimpleCurveView> curveView;
    std::unique_ptr<RadioContainer> choiceSelector;
    ParameterUI* displayParameter = nullptr;
    Parameter* choiceParameter = nullptr;
    bool polarityFixed = false;
    ParameterValueBinding curveBinding;
    ParameterValueBinding choiceBinding;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleCurveContainer)
};
