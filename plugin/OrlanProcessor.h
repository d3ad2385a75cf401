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

    /** The product's editor, or JUCE's generic one while no factory is set. */
    juce::AudioProcessorEditor* createEditor() override;

    /** Makes the product's editor. The editor library, which is built on this one, sets it: the
        plug-in binaries register it at load.
    */
    using EditorFactory = juce::AudioProcessorEditor* (*) (OrlanProcessor&);
    static inline EditorFactory editorFactory = nullptr;

private:
    static BusesProperties makeBuses();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrlanProcessor)
};
