#include "engine/SyncStage.h"

#include "dsp/StepTiming.h"

#include <cmath>

SyncStage::~SyncStage() = default;

void SyncStage::prepare (double sampleRate) { clock.prepare (1, sampleRate); }

void SyncStage::setTransport (const TransportState& transport, bool isPlaying)
{
    playing = isPlaying;

    if (StepTiming::isUsableTempo (transport.bpm))
        bpm = transport.bpm;

    // Starting the transport forgets the last grid tick, so a start exactly on a step boundary fires.
    if (! clock.playing && isPlaying)
        clock.lastTick = -1;

    clock.bpm = bpm;
    clock.playing = isPlaying;

    if (! isPlaying)
        clock.stepPending = false;

    if (std::isfinite (transport.ppqPosition))
        clock.beatPosition = transport.ppqPosition;
}
