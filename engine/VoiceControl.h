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
};
