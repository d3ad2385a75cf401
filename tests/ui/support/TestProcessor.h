#pragma once

#include "engine/ParameterList.h"
#include "support/SilentProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace uitest
{
/** A small parameter table with one parameter of each kind the editor's controls show, and a
    display value, by id.
*/
class TestParameterList : public ParameterList
{
public:
    enum Id
    {
        volume,        // decibels -60 ... 6
        cutoff,        // frequency 20 ... 20000 Hz
        resonance,     // decibels 0 ... 20, "FilterRes"
        ratePeriod,    // rate 0.1 ... 20 Hz, shown as a period in ms
        rateHertz,     // rate 0.1 ... 20 Hz, shown in Hz
        mix,           // percent 0 ... 100
        enable,        // on/off
        shape,         // integer 0 ... 5
        peak,          // display value
        attack,        // milliseconds 1 ... 5000
        phase,         // degrees 0 ... 360
        depth,         // plain 0 ... 1, default 0.5
        highCutoff,    // frequency 20 ... 20000 Hz, "HighCutoff"
        highResonance, // decibels 0 ... 20, "HighRes"
        highEnable,    // on/off
        gain,          // decibels -24 ... 24
        flags,         // integer 0 ... 7: three bits
        threshold,     // decibels -60 ... 0, default -10
        lowThreshold,  // decibels -60 ... 0, default -30
        count
    };

    TestParameterList();
};

/** A processor that holds the test parameters as host parameters in a value-tree state with an
    undo manager, as the plug-in does; it renders nothing.
*/
class TestProcessor : public SilentProcessor
{
public:
    TestProcessor();
    ~TestProcessor() override;

    /** The engine description of a test parameter. */
    ParameterBase* get (TestParameterList::Id id) const;
    Parameter* getEngineParameter (TestParameterList::Id id) const;

    /** Its host parameter (null for the display value). */
    juce::RangedAudioParameter* getHostParameter (TestParameterList::Id id);

    /** Sets it to a plain value as the host does (notifying the listeners), without an undo step. */
    void setPlainValue (TestParameterList::Id id, float plainValue);

    /** The plain value the state holds for it. */
    float getPlainValue (TestParameterList::Id id);

    /** The number of undo steps recorded so far. */
    int getUndoStepCount() const;

    TestParameterList parameters;
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState state;
};

/** Counts the host gestures and value changes of one host parameter. */
struct HostGestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit HostGestureCounter (juce::AudioProcessorParameter& p);
    ~HostGestureCounter() override;
    void parameterValueChanged (int, float) override { ++valueChanges; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? gestureStarts : gestureEnds); }

    juce::AudioProcessorParameter& parameter;
    int valueChanges = 0;
    int gestureStarts = 0;
    int gestureEnds = 0;
};
} // namespace uitest
