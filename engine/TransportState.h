#pragma once

#include <cstdint>

/** The host's transport, copied from its play head before each host block. A field the host does
    not supply keeps its default. The engine reads the tempo, the beats per bar (truncated to a
    whole number), the position and the playing flag.
*/
struct TransportState
{
    double bpm = 120.0;
    double timeSigNumerator = 4.0;
    int32_t timeSigDenominator = 4;

    /** In quarter notes, at the start of the host block. */
    double ppqPosition = 0.0;

    bool isPlaying = false;

    /** The host's sample position, stored as a double. */
    double timeInSamples = 0.0;

    double ppqLoopStart = 0.0;
    double ppqLoopEnd = 0.0;
};
