#pragma once

#include "plugin/InstrumentProcessor.h"

/** QUORIN Vantrel as the host sees it: no audio input, one output bus "Output" (stereo by default,
    mono accepted), MIDI in and no MIDI out, the instrument's kernel and its presets (extension
    "orprs", the embedded factory archive, start-up preset "Electricity").
*/
class OrlanProcessor : public InstrumentProcessor
{
public:
    OrlanProcessor();
    ~OrlanProcessor() override;

    juce::AudioProcessorEditor* createEditor() override;

private:
    static BusesProperties makeBuses();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrlanProcessor)
};
