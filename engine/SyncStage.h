#pragma once

#include "dsp/Clock.h"
#include "dsp/ScratchBuffer.h"
#include "engine/TransportState.h"

#include <cstddef>
#include <cstdint>
#include <map>

/** The settings a parameter can drive in the arpeggiator stage. */
enum class ArpRole : int32_t
{
    SyncMode = 0,
    Gate = 1,
    Pattern = 2,
    OctaveRange = 3,
    Repeat = 4,
    Chord = 5,
    Reverse = 6,
    ThereAndBack = 7
};

/** The general part of a tempo-synced stage: a step clock, the tick signal it writes for the
    current block (1 where a step starts, 0 elsewhere), the host transport and a map from parameter
    index to the role the parameter plays.

    Call order per block, on the audio thread: `setTransport`, then the derived stage's process.
    A host tempo that is zero, negative or not a number counts as not given: the previous tempo
    stays (120 BPM at first). Likewise a host position that is not finite leaves the clock's own.
*/
class SyncStage
{
public:
    SyncStage() = default;
    virtual ~SyncStage();

    SyncStage (const SyncStage&) = delete;
    SyncStage& operator= (const SyncStage&) = delete;

    /** Prepares the clock with one channel. */
    virtual void prepare (double sampleRate);

    /** Takes the host tempo and position (in quarter notes) at the start of the host block. */
    virtual void setTransport (const TransportState& transport, bool isPlaying);

    std::map<std::size_t, ArpRole> roles;
    Clock clock;
    ScratchBuffer ticks;
    bool playing = false;
    double bpm = 120.0;
};
