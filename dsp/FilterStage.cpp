#include "dsp/FilterStage.h"

#include "dsp/BlockHelpers.h"
#include "dsp/VectorClones.h"
#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>

FilterStage::FilterStage()
    : envelope (std::make_unique<QuorinDSP::ADSR>())
    , mainFilter (std::make_unique<BiquadFilter> (BiquadCoefficients::lowPass, 2))
    , smoother (std::make_unique<QuorinDSP::ControlLowPass> (100.0f, -3.0f))
{
    // The main filter's output is the voice's audio. The smoother's is a control, which it runs
    // four samples at a time: that rounds only in double precision, where an error does not grow
    // from block to block.
    mainFilter->shortChain = true;
}

uint64_t FilterStage::cutoffStepSamples (double rate) noexcept
{
    constexpr uint64_t samplesAt48kHz = 16;
    const auto multiple = std::isfinite (rate) ? std::lround (rate / 48000.0) : 1L;
    return samplesAt48kHz * static_cast<uint64_t> (std::clamp (multiple, 1L, 16L));
}

void FilterStage::restartSmoothing() noexcept { lanesToSettle = ~uint64_t { 0 }; }

void FilterStage::settleOnNextInput() noexcept { settleStagesOnNextInput (0); }

void FilterStage::settleStagesOnNextInput (int32_t firstStage) noexcept
{
    // A settle already pending from an earlier stage keeps that stage.
    firstStageToSettle = filterLanesToSettle != 0 ? std::min (firstStageToSettle, firstStage) : firstStage;
    filterLanesToSettle = ~uint64_t { 0 };
}

namespace
{
/** dst[i] = also[i] = a[i] + b[i]; `also` may be `a`. Each sample is read before it is stored, so
    no sample depends on another, which the loop tells the compiler instead of having it test the
    buffers for overlap.
*/
VANTREL_VECTOR_CLONES void addTwice (const float* a, const float* b, float* dst, float* also, uint64_t n) noexcept
{
#pragma GCC ivdep
    for (uint64_t i = 0; i < n; ++i)
    {
        const float sum = a[i] + b[i];
        dst[i] = sum;
        also[i] = sum;
    }
}
} // namespace

void FilterStage::process (float* samples, uint64_t numSamples, uint64_t channel,
                           const FilterStageParameters& params) noexcept
{
    if ((! enabled && ! params.evenWhenDisabled) || numSamples == 0)
        return;

    float* cutoff = work.data;

    // After the last lane the caller's buffer holds the combined cutoff, which the kernel publishes.
    if (params.writeBack || static_cast<int64_t> (channel) == channelCount - 1)
        addTwice (params.cutoffNotes, cutoffOffset.data, cutoff, params.cutoffNotes, numSamples);
    else
        vec::add (params.cutoffNotes, cutoffOffset.data, cutoff, numSamples);

    const uint64_t laneBit = channel < 64 ? uint64_t { 1 } << channel : 0;
    if ((lanesToSettle & laneBit) != 0)
    {
        smoother->settle (channel, cutoff[0]);
        lanesToSettle &= ~laneBit;
    }

    smoother->process (cutoff, numSamples, channel);

    // The main filter is kept just below Nyquist, where the bilinear design stays well inside the
    // unit circle, and above note 22 (29 Hz).
    constexpr float lowestNote = 22.0f;
    if (! (sampleRate == limitsRate))
    {
        limitsRate = sampleRate;
        highestNote = frequencyToNote (static_cast<float> (sampleRate * 0.5 * 0.97));
        stepSamples = cutoffStepSamples (sampleRate);
    }

    // The main filter follows its cutoff in steps of the same length at every rate, a third of a
    // millisecond or so: steps of a fixed count of samples would sweep a resonant filter faster at
    // one rate than at another and land on the waveform elsewhere, and 64 samples at 44.1 kHz
    // leave steps long enough for their seams to be heard.
    mainFilter->blockSize = stepSamples;

    // The main filter reads its cutoff only at the first sample of each sub-block, so only those
    // samples are limited and converted to Hz.
    const uint64_t step = std::max<uint64_t> (mainFilter->blockSize, 1);

    for (uint64_t i = 0; i < numSamples; i += step)
    {
        float note = cutoff[i] > lowestNote ? cutoff[i] : lowestNote; // a NaN cutoff becomes the lowest
        note = note < highestNote ? note : highestNote;
        cutoff[i] = noteToFrequency (note);
    }

    BiquadFilterParameters filtering;
    filtering.cutoff.samples = cutoff;
    filtering.cutoff.isModulated = true;
    filtering.resonance.samples = params.resonance;
    filtering.resonance.isModulated = params.resonance != nullptr;

    if ((filterLanesToSettle & laneBit) != 0)
    {
        mainFilter->settle (channel, samples[0], filtering, firstStageToSettle);
        filterLanesToSettle &= ~laneBit;
    }

    mainFilter->process (samples, numSamples, channel, filtering);
}
