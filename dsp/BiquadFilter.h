#pragma once

#include "dsp/BiquadCoefficients.h"
#include "dsp/BiquadState.h"
#include "dsp/BlockParameters.h"
#include "dsp/LinearFade.h"
#include "dsp/ProcessBlock.h"
#include "dsp/ScratchBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

/** One or more second-order sections in series on each lane, designed by BiquadCoefficients.

    All lanes share one set of coefficients. A modulated cutoff or resonance is read at the first
    sample of every `blockSize`-sample sub-block (64 unless the owner sets another length), and the
    coefficients are redesigned only when a control, the type or the sample rate has changed since
    the last design. The gain is read at the start of each sub-block as well.

    The owner writes `type` and `activeStages` directly; activeStages may not exceed the stage count
    given at construction. Construction and `prepare` create the sections (numChannels × the stage
    count, all delay lines at zero); nothing else allocates.
*/
class BiquadFilter : public MultiChannelProcessBlock<BiquadFilterParameters>
{
public:
    BiquadFilter (int32_t filterType, int32_t stageCount);

    void prepare (int32_t newNumChannels, double newSampleRate) override;

    /** Clears every section's delay line; the coefficients stay. */
    void reset() override;

    void process (float* samples, uint64_t numSamples, uint64_t channel,
                  const BiquadFilterParameters& params) noexcept override;

    /** Sets lane `channel`'s active sections from `firstStage` on to their steady state for a
        constant input, with the coefficients that `params` give at sample 0, so the next call
        continues from there instead of from what the sections held. The input is `input` for
        stage 0; a later first stage takes the last output of the stage before it, which keeps
        what it holds (a section added to a sounding one joins its signal where it is).
    */
    void settle (uint64_t channel, float input, const BiquadFilterParameters& params, int32_t firstStage = 0) noexcept;

    /** Moves from response `previousType` to the current `type` over the next `samples` samples of
        every lane, redesigning each sub-block with the two numerators mixed in proportion. Both
        must be a low-pass, high-pass, band-pass or notch, which share their poles and the
        state-variable filter behind them: what comes out is that filter with its output taps
        moving from one response to the other, so it stays between what the two put out. Another
        pair switches at once. With a delay, `previousType` plays on for that many samples before
        the fade starts (a fade still waiting keeps the type it waits on). The last lane's call
        moves the fade on.
    */
    void fadeTypeFrom (int32_t previousType, uint64_t samples, uint64_t delay = 0) noexcept;

    /** Ends a fade at once: the next sub-block is designed for `type` alone. */
    void endTypeFade() noexcept { typeFade.end(); }

    /** Moves every lane's output from what `previousStages` sections put out to what the current
        `activeStages` put out over the next `samples` samples: the sections of both counts run, and
        the output is the one signal mixed into the other, so it stays between what the two put out.
        A fade under way the other way turns back from where it stands, its sections still following
        their signal, so that quick switches do not add up. The last lane's call moves the fade on.
        Returns whether the sections added, if any, were running; otherwise they hold what they held
        when they stopped, and the owner settles them on their next input.
    */
    bool fadeStagesFrom (int32_t previousStages, uint64_t samples) noexcept;

    /** Ends a fade of the stages at once: from the next call only `activeStages` run. */
    void endStageFade() noexcept { stageFade.end(); }

    int32_t type = BiquadCoefficients::lowPass;
    int32_t activeStages = 1;

    /** Run the sections' regrouped recursion (BiquadSection::processShortChain), which rounds a
        little differently: for a filter whose output is audio.
    */
    bool shortChain = false;
    const int32_t maxStages = 1;

    float lastCutoff = 0.0f;
    float lastResonance = 0.0f;
    float lastGain = 0.0f;
    int32_t lastType = BiquadCoefficients::lowPass;

    /** Forces a design at the next sub-block. Set at construction, so that the first call always
        designs, and by `prepare` when the sample rate changes.
    */
    bool dirty = true;

    BiquadCoefficients coefficients;

    /** Lane c, stage i at index c + i × numChannels. */
    std::vector<std::unique_ptr<BiquadSection>> sections;

private:
    /** A 2 × 2 matrix, row by row, and whether it holds anything (only the low-pass, high-pass,
        band-pass and notch designs have one).
    */
    struct StateMap
    {
        double m00 = 0.0, m01 = 0.0, m10 = 0.0, m11 = 0.0;
        bool valid = false;
    };

    /** What a section last took in and put out, and which design its delay line was built for.
        A transposed section's delay line holds its past mixed with its coefficients: carried over
        to other coefficients it no longer matches the signal, and the mismatch rings like an
        impulse (most where the poles sit near the unit circle, close to Nyquist or at a high
        resonance). When the design changes, the low-pass, high-pass, band-pass and notch sections
        carry over the two integrator states of the trapezoidal state-variable filter that has the
        same response (the zero-delay-feedback form of Zavalishin's "The Art of VA Filter Design",
        in Simper's formulation): the delay line is read back into those states with the old
        design and written out of them with the new one, so that a sweep behaves as that filter's
        does: its integrators carry the signal across a change as they hold it, unmixed with the
        coefficients, and a fast sweep stays near the level of the signal. The direct
        form's carry-over, from the last two inputs and outputs, lets a fast sweep (a high-pass
        falling from kilohertz to tens of hertz, a resonance jumping up) leave energy in the
        section far above the signal's, and serves only the other types.
    */
    struct History
    {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
        uint64_t design = 0;
        StateMap delayLineToIntegrators;

        static void remember (float& last, float& beforeLast, const float* samples, uint64_t n) noexcept
        {
            beforeLast = n >= 2 ? samples[n - 2] : last;
            last = samples[n - 1];
        }
    };

    /** The response a fade from fadeTypeFrom starts from, the fade (its wait included) and the
        share of the current type in the last design.
    */
    int32_t fadeFromType = BiquadCoefficients::lowPass;
    QuorinDSP::LinearFade typeFade;
    float lastTypeShare = 1.0f;

    /** The stage count a fade from fadeStagesFrom starts from, and the fade to the current count. */
    int32_t stageFadeFrom = 1;
    QuorinDSP::LinearFade stageFade;

    /** The output of the fewer stages while the stages fade. */
    ScratchBuffer fewerStagesOut;

    /** Runs the sections `fromStage` … `toStage` − 1 of lane `channel` over a sub-block. */
    void runStages (uint64_t channel, float* block, uint64_t length, int32_t fromStage, int32_t toStage) noexcept;

    /** Runs a sub-block starting `offset` samples into the call through the stages of a fade. */
    void runStageFade (uint64_t channel, float* block, uint64_t length, uint64_t offset) noexcept;

    /** A fade's share of the current type, moved off a point where the two types' taps cancel. */
    float fadeShare (float share) const noexcept;

    void createSections();
    bool hasSections (uint64_t channel) const noexcept;

    /** Designs the coefficients again when a control, the type or the fade has moved since the
        last design (most calls find nothing moved, so the test is inline).
    */
    void updateCoefficients (float cutoff, float resonance, float gain, float typeShare = 1.0f) noexcept
    {
        if (dirty || cutoff != lastCutoff || resonance != lastResonance || gain != lastGain || type != lastType ||
            typeShare != lastTypeShare)
            redesign (cutoff, resonance, gain, typeShare);
    }

    void redesign (float cutoff, float resonance, float gain, float typeShare) noexcept;
    void updateStateMaps() noexcept;

    /** Rebuilds the delay line of section `index` for the current design if it was built for another. */
    void followDesign (uint64_t index) noexcept
    {
        if (histories[index].design != design)
            rebuildDelayLine (index);
    }

    void rebuildDelayLine (uint64_t index) noexcept;

    /** Filters a sub-block through section `index`, remembering its last inputs and outputs. */
    template <typename Run>
    void runSection (uint64_t index, float* samples, uint64_t n, Run&& run) noexcept;

    std::vector<History> histories;
    uint64_t design = 0;

    /** The current design's maps between the delay line and the integrator states. */
    StateMap integratorsToDelayLine;
    StateMap delayLineToIntegrators;
};
