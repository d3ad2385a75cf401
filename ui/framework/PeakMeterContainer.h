#pragma once

#include "ui/framework/PeakMeterView.h"
#include "ui/framework/UIContainer.h"

#include <string>

class ParameterUI;

/** Shows a display-only value of the engine (the output peak, the LFO's value) as a bar. It polls
    the engine on every editor tick and repaints only when the value changed.
*/
class PeakMeterContainer : public UIContainer
{
public:
    PeakMeterContainer (ParameterUI* parameter, std::string title);
    ~PeakMeterContainer() override;

    /** Takes the engine's display values of the parameter (none without a kernel or a value). */
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool shouldBeInactive) override;
    void refreshFromParameter() override;
    void resized() override;

    /** Public so that the owner can set the drawing flags. */
    PeakMeterView view;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeakMeterContainer)
};
