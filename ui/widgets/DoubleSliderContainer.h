#pragma once

#include "ui/framework/ParameterValueBinding.h"
#include "ui/framework/UIContainer.h"
#include "ui/widgets/DoubleSliderView.h"

#include <memory>
#include <vector>

class Parameter;

/** A band selector for two frequency parameters (low and high edge) drawn by a
   `DoubleSliderView`. The descriptor's values, when there are three, are the
   zone colours: each float holds a 4-byte ARGB colour bit for bit. The two
   value bindings only store positions; the editor's timer repaints.
*/
class DoubleSliderContainer : public UIContainer
{
public:
    DoubleSliderContainer (Parameter* low, Parameter* high, std::string titleText, std::vector<float> values);
    ~DoubleSliderContainer() override;

    std::vector<ControlEditRecord> getControlEditRecords (const juce::MouseEvent& e) override;
    void resized() override;
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setInactive (bool shouldBeInactive) override;
    void refreshFromParameter() override;

    /** The colour whose ARGB bits a float holds, read bit for bit. */
    static juce::uint32 colourBits (float value);

    std::unique_ptr<DoubleSliderView> view;
    ParameterValueBinding lowBinding;
    ParameterValueBinding highBinding;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DoubleSliderContainer)
};
