#include "dsp/Clock.h"

#include "dsp/StepTiming.h"

#include <algorithm>
#include <cmath>

namespace
{
// Positions this far out (about 10^13 beats) are garbage from the host; clamping keeps the
// conversion to an integer grid tick defined.
constexpr double maxGridTick = 1.0e15;

int64_t gridTickAt (double gridPosition) noexcept
{
    if (! (gridPosition > -maxGridTick))
        return static_cast<int64_t> (-maxGridTick);

    if (! (gridPosition < maxGridTick))
        return static_cast<int64_t> (maxGridTick);

    return static_cast<int64_t> (std::floor (gridPosition));
}
} // namespace

bool Clock::passesProbability() noexcept { return StepTiming::passesProbability (probability, random); }

int64_t Clock::ticksPerStep() const noexcept
{
    return StepTiming::nearest (static_cast<double> (ticksPerBeat) / stepsPerBeat, 1, INT32_MAX);
}

void Clock::renderTicks (float* ticks, uint64_t numSamples, uint64_t start) noexcept
{
    const auto gridTicksPerStep = ticksPerStep();
    const auto beatsPerSample = bpm / 60.0 * (1.0 / sampleRate);

    beatPosition += static_cast<double> (start) * beatsPerSample;

    for (uint64_t i = 0; i < numSamples; ++i)
    {
        beatPosition += beatsPerSample;
        const auto tick = gridTickAt (static_cast<double> (ticksPerBeat) * beatPosition);

        if (tick != lastTick)
        {
            if (tick % gridTicksPerStep == 0)
                stepPending = true;

            lastTick = tick;
        }

        ticks[i] = 0.0f;

        if (stepPending)
        {
            stepPending = false;

            if (playing)
                ticks[i] = passesProbability() ? 1.0f : 0.0f;
        }
    }
}

void Clock::renderFreeRunningTicks (float* ticks, uint64_t numSamples) noexcept
{
    const auto stepSamples = static_cast<int64_t> (StepTiming::stepSamplesFromMs (stepMs, sampleRate));

    // The counter counts each sample and wraps to 0 once it reaches the step length (at once when
    // it is already past a shortened step); only the samples where it reads 0 are written, so the
    // samples in between are skipped in one go.
    uint64_t i = 0;
    while (i < numSamples)
    {
        if (sampleCounter == 0)
            ticks[i] = passesProbability() ? 1.0f : 0.0f;

        const auto untilWrap = static_cast<uint64_t> (std::max<int64_t> (stepSamples - sampleCounter, 1));
        if (untilWrap > numSamples - i)
        {
            sampleCounter += static_cast<int32_t> (numSamples - i);
            return;
        }

        i += untilWrap;
        sampleCounter = 0;
    }
}
