#pragma once

#include "ui/framework/KnobContainer.h"

/** A knob whose centre shows a named live picture instead of its value: "doublefilter", "shape",
    "warmth" or a waveform morph "waveform|sin|tri|..." (see SliderLookAndFeel). It takes no value
    labels.
*/
class WaveformKnobContainer : public KnobContainer
{
public:
    WaveformKnobContainer (Parameter* shownParameter, std::string titleText, std::string styleName);
    ~WaveformKnobContainer() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformKnobContainer)
};
