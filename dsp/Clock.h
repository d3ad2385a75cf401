#pragma once

#include "dsp/ProcessBlock.h"
#include "dsp/Random15.h"

#include <cstdint>

/** The arpeggiator's step clock: writes a per-sample tick signal, 1 on the sample where a step
    starts and 0 elsewhere.

    Two generators share the fields:
    - free-running (`renderFreeRunningTicks`): a tick every trunc (stepMs ÷ 1000 × sample rate)
      samples, the counter carrying across blocks; setting `sampleCounter` to 0 makes the next
      sample tick.
    - host-locked (`renderTicks`): the host position, advanced sample by sample, on a grid of
      `ticksPerBeat` ticks per quarter note; a step fires on the first sample that enters a grid
      tick lying on a step boundary, and only while the host plays. The owner restores
      `beatPosition` from the host before every call; `start` moves it to the call's first sample.

    The owner rewrites `hostLocked`, `stepsPerBeat`, `stepMs`, `bpm` and `playing` every block and
    keeps `bpm` finite and above 0. Steps are at least one sample long whatever the settings.
    Audio thread only.
*/
class Clock : public ProcessBlock
{
public:
    /** Host-locked ticks for the samples start ... start + numSamples − 1 of the host block; writes
        numSamples values.
    */
    void renderTicks (float* ticks, uint64_t numSamples, uint64_t start) noexcept;

    /** Free-running ticks: sets a 1 or 0 on every step's first sample and leaves the others alone. */
    void renderFreeRunningTicks (float* ticks, uint64_t numSamples) noexcept;

    bool passesProbability() noexcept;

    /** Grid ticks per step, at least 1: 24 for 1/16, 384 for 1/1. */
    int64_t ticksPerStep() const noexcept;

    void seedRandom (uint32_t seed) noexcept { random.seed (seed); }

    bool hostLocked = true;
    double probability = 100.0;
    double stepsPerBeat = 4.0;
    int32_t ticksPerBeat = 96;
    float stepMs = 250.0f;
    double bpm = 120.0;
    /** Host position in quarter notes. */
    double beatPosition = 0.0;
    bool playing = false;
    /** Grid tick of the previous sample; 64-bit so that long sessions never wrap. */
    int64_t lastTick = -1;
    int32_t sampleCounter = 0;
    bool stepPending = false;

private:
    QuorinDSP::Random15 random;
};
