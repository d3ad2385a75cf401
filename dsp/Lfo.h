#pragma once

#include "dsp/ControlLowPass.h"
#include "dsp/ProcessBlock.h"
#include "dsp/Random15.h"
#include "dsp/ScratchBuffer.h"

#include <cstdint>

/** The per-call inputs of the LFO, each a per-sample buffer of the call or null. */
struct LfoParameters
{
    const float* rate = nullptr;        // Hz, per sample; read by the free and trigger modes
    const float* phaseOffset = nullptr; // percent of a cycle, per sample; beat mode only
    const float* phaseShift = nullptr;  // cycles; its first sample s also decides how the held value follows
    const float* amount = nullptr;      // percent, per sample; null means 100 %
    const float* syncRatio = nullptr;   // per sample; the beat modes; null keeps Lfo::syncRatio
};

/** The voice's low-frequency oscillator.

    Modes: free running at `rate` (clamped to minimumRate … 80 Hz); trigger, which restarts the
    phase at every non-zero trigger sample; and beat-synced, which derives the phase from the host's
    beat position (`songPosition`, which the owner writes as the block's start in beats plus
    `beatsPerBar`) with a period of `syncRatio` × `beatsPerCycle` beats. Beat mode with the transport
    stopped runs free at the tempo's period.

    Shapes: sine, triangle, rising saw, falling saw, square and sample-and-hold (a random value that
    changes twice per cycle). Free-running sine and triangle start a cycle at −1; beat-synced ones
    start at 0 and rise. The output, in −1 … 1, is scaled by `amount` (squared when `squareAmount`)
    and, with `smoothingEnabled`, low-passed at 100 Hz.

    Random values come from `random`, a generator of this LFO alone; seed it for repeatable output.
    Audio thread only; `process` allocates nothing.
*/
class Lfo : public ProcessBlock
{
public:
    enum Shape : int32_t
    {
        sine = 0,
        triangle = 1,
        risingSaw = 2,
        fallingSaw = 3,
        square = 4,
        sampleAndHold = 5
    };

    enum Mode : int32_t
    {
        freeRunning = 0,
        beatSynced = 1,
        triggered = 2
    };

    Lfo();
    ~Lfo() override;

    /** Stores both, restarts the phase and prepares the smoother. */
    void prepare (int32_t newNumChannels, double newSampleRate) override;

    /** Restarts the phase; the held values and their timer stay. */
    void reset() override;

    /** Writes numSamples (1 … maxBlockSamples) values to out. `trigger` (may be null) restarts the
        phase in trigger mode at every non-zero sample and, when positive, draws a new held value.
        The channel is not used: the LFO has one state lane.
    */
    void process (float* out, uint64_t numSamples, uint64_t channel, const LfoParameters& params,
                  const float* trigger) noexcept;

    // Transport, written by the owner before every call.
    double songPosition = 0.0; // beats, plus beatsPerBar
    bool playing = false;
    float tempo = 120.0f; // beats per minute
    float syncRatio = 1.0f;
    int32_t beatsPerBar = 4;

    float beatsPerCycle = 4.0f;
    int32_t shape = sine;
    int32_t mode = freeRunning;
    bool smoothingEnabled = false;
    bool squareAmount = true;
    bool sampleAndHoldRunning = true;
    float minimumRate = 0.01f; // Hz

    QuorinDSP::Random15 random;

private:
    void renderBeatSynced (float* out, uint64_t n, const LfoParameters& params) noexcept;
    // The free render with its hold timer, and the amount and smoothing, are the steps of every
    // call: `process` takes them in, rather than call them.
    [[gnu::always_inline]] inline void renderFree (float* out, uint64_t n, const LfoParameters& params,
                                                   const float* trigger) noexcept;
    /** Moves the held values' timer on over n samples, drawing where a hold ends, and writes the
        value held at each sample to `out` when it is not null.
    */
    [[gnu::always_inline]] inline void runHoldTimer (uint64_t n, float periodMs, const LfoParameters& params,
                                                     const float* trigger, float* out) noexcept;
    [[gnu::always_inline]] inline void applyAmountAndSmoothing (float* out, uint64_t n,
                                                                const LfoParameters& params) noexcept;
    float drawRandom() noexcept;

    float phase = 0.0f; // cycles, free and trigger modes
    ScratchBuffer amountBuffer;

    float holdTimer = 99999.0f; // ms since the held value last changed; large, so the first sample draws
    float heldValue = 0.0f;
    float nextHeldValue = 0.0f;

    bool syncHoldArmed = false;
    float syncHeldValue = 0.0f;
    float syncHeldFallback = 0.0f;

    QuorinDSP::ControlLowPass smoother;
};
