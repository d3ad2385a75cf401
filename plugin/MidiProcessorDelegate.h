#pragma once

/** Receives the MIDI that the processor gets from the host, for an on-screen keyboard. Called on
    the audio thread: an implementation only stores what it is told and never blocks.
*/
class MidiProcessorDelegate
{
public:
    virtual ~MidiProcessorDelegate() = default;

    /** The processor always passes false for `fromSecondSource`. */
    virtual void noteOn (int note, bool fromSecondSource) = 0;
    virtual void noteOff (int note, bool fromSecondSource) = 0;
    /** The channel-1 pitch wheel, 0..1 with 8192 / 16383 at the centre. */
    virtual void pitchWheelMoved (float position) = 0;
    /** The channel-1 modulation wheel, 0..1. */
    virtual void modWheelMoved (float position) = 0;
};

/** What an instrument's keyboard strip implements; it adds nothing to its base. */
class InstrumentProcessorDelegate : public MidiProcessorDelegate
{
};
