#pragma once

#include "dsp/ControlValue.h"
#include "dsp/FastMath.h"
#include "dsp/ProcessBlock.h"
#include "dsp/ScratchBuffer.h"

#include <cstdint>
#include <limits>

namespace QuorinDSP
{

/** Segment times in milliseconds and the sustain level as a fraction of the peak; any of them may
    be modulated per sample.
*/
struct ADSRParameters
{
    ControlValue attack;  // ms
    ControlValue decay;   // ms
    ControlValue sustain; // fraction of the peak, 0 to 1
    ControlValue release; // ms
};

/** An attack-decay-sustain-release envelope rendered per sample from a gate buffer.

    A gate of exactly 1 after a zero gate (or, with `retriggerInput`, a non-zero retrigger sample)
    starts the attack, a straight rise from the current level to the peak that would take the
    attack time from 0. The decay then covers the same fraction of the remaining distance to
    sustain × peak every sample, from either side and without overshoot. When the gate falls the
    release runs a straight line from the level at that moment to 0 in the release time. A start
    that finds the level at or above its peak goes straight to the decay, so a soft note arriving
    while a loud one still sounds settles at its own sustain level.

    The output trails the level by one sample and is squared when `squareOutput` is set. The owner
    writes the three switches directly; `process` is called on the audio thread and allocates
    nothing.
*/
class ADSR : public ProcessBlock
{
public:
    enum Stage : int32_t
    {
        attackStage = 0,
        decayStage = 1,  // decay and sustain
        releaseStage = 2 // release and idle
    };

    ADSR() = default;

    /** Stores the settings and sets the level to 0; the stage stays. */
    void prepare (int32_t newNumChannels, double newSampleRate) override;

    /** Back to idle: level 0, release stage, gate off. */
    void reset() override;

    /** Writes numSamples envelope values. gate and peak hold numSamples values; retrigger may be null. */
    void process (float* out, uint64_t numSamples, const float* gate, const float* peak, const float* retrigger,
                  const ADSRParameters& params) noexcept;

    /** rates[i] = the per-sample increment that covers a full unit in times[i] milliseconds, with
        the time limited to 0.01 ms ... the largest float (a NaN time counts as 0.01 ms).
    */
    void computeRates (const float* times, float* rates, uint64_t n) const noexcept;

    /** Whether this envelope, given the same inputs, renders what `other` renders: the same
        switches, sample rate, stage and level, bit for bit.
    */
    bool rendersAlike (const ADSR& other) const noexcept;

    /** Takes up the stage and level of `other`, which rendered alike this one from the start of a
        call: this envelope then stands as if it had rendered that call itself.
    */
    void followState (const ADSR& other) noexcept;

    /** Brings a level above `peak` down to it, for settings whose notes never rise higher: a
        release keeps the time it has left.
    */
    void capLevel (float peak) noexcept;

    bool squareOutput = true;
    bool retriggerInput = false;

    /** Follow a modulated attack time per sample; otherwise the attack time is latched when a call
        starts idle or releasing.
    */
    bool perSampleAttack = false;

    int32_t stage = releaseStage;
    float latchedAttack = 0.0f;

    ScratchBuffer attackRates;
    ScratchBuffer decayRates;
    ScratchBuffer releaseRates;

    float level = 0.0f;
    bool gateWasOn = false;
    float releaseStartLevel = 1.0f;

private:
    /** What a rate buffer holds from an earlier call: the rate of one time (by its bits, and by
        whether it came as a fixed control) at `filledSampleRate` over `length` samples, or nothing
        known (length 0). Nothing but `process` writes the buffers.
    */
    struct FilledRate
    {
        uint32_t timeBits = 0;
        bool fixedControl = false;
        uint64_t length = 0;
    };

    /** Fills rates with the per-sample rates of time over n samples, unless `filled` says they are
        there already, and notes what they hold. A time known to hold (fixed, or modulated and said to
        hold) whose rate is there is answered inline: every envelope asks for three rates a call.
    */
    void fillRatesOnce (FilledRate& filled, const ControlValue& time, float* rates, uint64_t n) noexcept
    {
        const bool fixedControl = ! time.isModulated;
        const float first = time.at (0);
        if ((fixedControl || time.holds) && filled.length >= n && filled.fixedControl == fixedControl &&
            filled.timeBits == fastmath::bitsOf (first))
            return;

        refillRates (filled, time, rates, n);
    }

    /** `fillRatesOnce` for a time whose rate is not known to be there yet. */
    void refillRates (FilledRate& filled, const ControlValue& time, float* rates, uint64_t n) noexcept;

    /** The attack, decay and release rates of a call, each by `fillRatesOnce`. */
    void fillAllRates (const ADSRParameters& params, uint64_t n) noexcept;

    /** Renders the whole call at once when nothing in it can move the level: idle with the gate
        closed, or settled at the sustain level. Returns false, having changed nothing, otherwise.
    */
    bool holdsStill (float* out, uint64_t numSamples, const float* gate, const float* peak, const float* retrigger,
                     const ADSRParameters& params) noexcept;

    /** `holdsStill`, and when it does not hold, `fillAllRates` for the per-sample loop: the work that
        decides how a call runs, taken into `process` (its checks share the loads of the call's
        inputs; the runs keep their inputs in locals of their own).
    */
    [[gnu::always_inline]] inline bool holdsStillOrFillRates (float* out, uint64_t numSamples, const float* gate,
                                                              const float* peak, const float* retrigger,
                                                              const ADSRParameters& params) noexcept;
    void fillRates (const ControlValue& time, float* rates, uint64_t n) const noexcept;
    void fillRates (const float* times, float* rates, uint64_t n, bool holds) const noexcept;
    /** The rate of a fixed time (a control that is not a buffer, or the attack latched at a note's
        start): computeRates's increment worked out in double once a call, and a whole unit in one
        sample for 0 ms. It stays a formula of its own because the two round some times to other
        bits, and a fixed time and a buffer's time each feed envelopes that presets already play:
        one formula for both would move one of them.
    */
    float constantRate (float timeMs) const noexcept;

    FilledRate filledAttack, filledDecay, filledRelease;

    /** The sample rate of the three records' rates (none yet: NaN). A call at another rate finds
        them all empty, so each record is checked against the rate once a call, not once a time.
    */
    double filledSampleRate = std::numeric_limits<double>::quiet_NaN();
};

} // namespace QuorinDSP
