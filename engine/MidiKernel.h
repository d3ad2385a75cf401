#pragma once

#include "engine/DSPKernel.h"

#include <cstdint>

/** The kernel layer that parses MIDI and tracks held notes. It reports each change through a hook,
    called after the corresponding state has been stored; a product overrides the hooks it needs.
    Every hook is empty here, and `isMidiEnabled` answers true.

    The hooks run where the MIDI arrives: on the audio thread for host MIDI, and for the on-screen
    keyboard at the start of the next block, when its messages are drained.
*/
class MidiKernel : public DSPKernel
{
public:
    /** After a note-on has been added to the held notes. */
    virtual void noteOnReceived (int64_t /*timestamp*/) {}

    /** After a note-off (or a note-on with velocity 0) has been applied. */
    virtual void noteOffReceived (int64_t /*timestamp*/) {}

    /** After the channel's release velocity has been stored. */
    virtual void releaseVelocityReceived() {}

    /** After the channel-1 pitch bend has been stored. */
    virtual void pitchBendChanged() {}

    /** After a per-channel pitch bend (channels 2-16), and at a block whose held notes changed. */
    virtual void channelPitchBendChanged() {}

    /** After a per-channel slide (CC74), at every note-on, and at a block whose held notes changed. */
    virtual void slideChanged() {}

    /** After a channel pressure, and at a block whose held notes changed. */
    virtual void pressureChanged() {}

    /** After a per-channel CC75, and at every note-on. */
    virtual void timbreChanged() {}

    /** After CC1. */
    virtual void modWheelChanged() {}

    /** After CC113. */
    virtual void controller113Changed() {}

    /** After CC114. */
    virtual void controller114Changed() {}

    /** At the start of a block whose held notes changed. */
    virtual void notesChanged() {}

    /** When false, MIDI input, preparation, all-notes-off and the block-start note update do nothing. */
    virtual bool isMidiEnabled() { return true; }
};
