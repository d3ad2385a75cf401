#pragma once

#include "dsp/ScratchBuffer.h"
#include "engine/StepBuffer.h"

/** The per-sample control signals a voice derives from its note events for one block. */
struct VoiceControl
{
    /** 1 while the note is on, 0 after its release. */
    StepBuffer gate;

    /** Note-on velocity / 127; a release keeps the previous velocity. */
    StepBuffer velocity;

    /** Pitch in note numbers: the glide output plus bends, vibrato and pitch modulation. */
    ScratchBuffer pitch;

    /** 1.0 at the sample where a new note starts, else 0; the container clears it before every block. */
    ScratchBuffer trigger;

    /** One past the last sample of `trigger` that may hold a 1.0 since it was last cleared: the
        container clears only that far (most blocks start no note, and find nothing to clear).
        Whoever writes a 1.0 there moves it on.
    */
    uint64_t triggerEnd = maxBlockSamples;
};
