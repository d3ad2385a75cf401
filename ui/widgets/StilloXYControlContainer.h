#pragma once

#include "ui/framework/XYControlContainer.h"
#include "ui/widgets/StilloXYControlView.h"

/** The momentary-effect pad: X and Y as on every XY pad, plus the engage
   parameter the view sets to 1 while the pad is pressed. Its changes (host
   automation included) redraw the pad at the next tick.
*/
class StilloXYControlContainer : public XYControlContainer<StilloXYControlView>
{
public:
    StilloXYControlContainer (Parameter* xParameter, Parameter* yParameter, std::string titleText);
    ~StilloXYControlContainer() override;

    /** Gives the view its engage parameter (the third linked one of the
     * descriptor). */
    void setEngageParameter (Parameter* engage);

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refreshFromParameter() override;

    ParameterValueBinding engageBinding;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StilloXYControlContainer)
};
