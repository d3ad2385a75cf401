#pragma once

#include "dsp/ADSR.h"
#include "dsp/BiquadFilter.h"
#include "dsp/ControlLowPass.h"
#include "dsp/ScratchBuffer.h"

#include <cstdint>
#include <limits>
#include <memory>

/** The record of FilterStage::process. */
struct FilterStageParameters
{
    /** Per-sample cutoff in note numbers, always present; the stage may overwrite it. */
    float* cutoffNotes = nullptr;

    /** Per-sample resonance in dB, or null when constant. */
    const float* resonance = nullptr;

    /** Copy the combined cutoff back into cutoffNotes (always done on the last lane). */
    bool writeBack = false;

    /** Filter even while the stage is disabled: for an owner that keeps the stage following its
        signal while it is not heard.
    */
    bool evenWhenDisabled = false;
};

/** The voice's filter as a whole: cutoff (note domain) plus a per-sample offset, smoothed by a
    100 Hz low-pass, limited to note 22 ... 0.97 × Nyquist, converted to Hz and fed to a one- or
    two-section main filter that follows it about every third of a millisecond.

    It has no `prepare` of its own: the owner stores `sampleRate` and `channelCount`, prepares both
    filters for that channel count and the envelope for one channel. The owner also
    writes `enabled`, the main filter's type (0 to 3) and its active stages, resetting the main
    filter when it changes them, and fills `cutoffOffset` before each `process`.
*/
class FilterStage
{
public:
    FilterStage();
    virtual ~FilterStage() = default;

    FilterStage (const FilterStage&) = delete;
    FilterStage& operator= (const FilterStage&) = delete;

    /** Filters numSamples audio samples of lane `channel` in place; does nothing while disabled,
        unless the call asks to.
    */
    void process (float* samples, uint64_t numSamples, uint64_t channel, const FilterStageParameters& params) noexcept;

    /** Makes the cutoff smoother of every lane start from the cutoff of its next call instead of
        sweeping there from whatever it held (a cutoff from before the stage was switched off, or
        silence after `prepare`). A sweep across the audio band with the main filter's delay line
        carried over can ring far louder than the signal. The owner calls it after preparing the
        filters; construction does it too.
    */
    void restartSmoothing() noexcept;

    /** Makes the main filter of every lane start its next call from where that call's first input
        would have left it had it long been held, instead of from what its delay lines hold (silence
        after a reset, or a signal from before it was retyped or given another stage).
        An empty filter switched in under a sounding note puts out silence first and then leaps to
        the signal.
    */
    void settleOnNextInput() noexcept;

    /** As settleOnNextInput, for the main filter's sections from `firstStage` on only: the stages
        before it keep their state, and the first settled one starts from their last output. The
        owner calls it when it adds sections to a sounding filter.
    */
    void settleStagesOnNextInput (int32_t firstStage) noexcept;

    /** How often the main filter follows its cutoff at a sample rate: 16 samples at 44.1 and
        48 kHz, 32 at 88.2 and 96 kHz, 64 at 176.4 and 192 kHz.
    */
    static uint64_t cutoffStepSamples (double rate) noexcept;

    bool enabled = true;
    std::unique_ptr<QuorinDSP::ADSR> envelope;

    /** The note the voice subtracts before key tracking. */
    int32_t keyTrackReference = 0;

    std::unique_ptr<BiquadFilter> mainFilter;
    /** The cutoff's 100 Hz low-pass, one lane per channel. */
    std::unique_ptr<QuorinDSP::ControlLowPass> smoother;

    /** The combined cutoff of the current call. */
    ScratchBuffer work;

    /** Per-sample cutoff offset in notes (envelope and key tracking), filled by the owner. */
    ScratchBuffer cutoffOffset;

    double sampleRate = 0.0;
    int64_t channelCount = 0;

private:
    /** One bit per lane (the first 64) whose smoother starts from its next cutoff. */
    uint64_t lanesToSettle = ~uint64_t { 0 };

    /** One bit per lane (the first 64) whose main filter starts from its next input. */
    uint64_t filterLanesToSettle = 0;

    /** The first section of those lanes that starts from its next input. */
    int32_t firstStageToSettle = 0;

    /** The highest cutoff note and the main filter's step, worked out for the rate `limitsRate`
        (none yet: NaN).
    */
    double limitsRate = std::numeric_limits<double>::quiet_NaN();
    float highestNote = 0.0f;
    uint64_t stepSamples = 1;
};
