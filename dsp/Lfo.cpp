#include "dsp/Lfo.h"

#include "dsp/BlockHelpers.h"
#include "dsp/FastMath.h"
#include "dsp/VectorClones.h"
#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace
{
constexpr float twoPi = 6.28318530717959f;
constexpr float halfPi = 1.57079632679490f;
constexpr float maximumRateHz = 80.0f;

constexpr float smoothingCutoffHz = 100.0f;
constexpr float smoothingResonanceDb = -3.0f; // Q = 10^(−3/20), close to Butterworth

float fractionalPart (float x) noexcept { return x - std::trunc (x); }

// The shapes from the phase, sample by sample, each with the operations of the separate passes it
// replaces (vec::multiplyConstant, then vec::subtractConstant or vec::subtractFromConstant; for the
// triangle vec::subtractFromConstant, vec::min, vec::multiplyConstant and vec::subtractConstant; for
// the square vec::thresholdBelowWith, vec::thresholdAboveWith and vec::multiplyConstant) in turn. The
// passes below run them over a buffer, alone or as the ramp of a cycle is written.
enum class PhaseShape
{
    phase,            // the phase itself
    sineArgument,     // the free-running sine's argument: the phase in radians, a quarter cycle back
    sineFromZero,     // the beat-synced sine's argument: the phase in radians
    triangle,         // 4 × min (phase, 1 − phase) − 1
    triangleFromZero, // the triangle a quarter cycle on: rises from 0
    risingSaw,
    fallingSaw,
    square,            // +1 in the first half-cycle, −1 in the second, −0.5 exactly at the middle
    squareHighAtMiddle // the same, but +1 at the middle
};

template <PhaseShape shape>
VANTREL_INLINE_IN_CLONES float fromPhase (float x) noexcept
{
    if constexpr (shape == PhaseShape::sineArgument)
        return x * twoPi - halfPi;

    if constexpr (shape == PhaseShape::sineFromZero)
        return x * twoPi;

    if constexpr (shape == PhaseShape::triangle)
    {
        const float mirrored = 1.0f - x;
        const float nearer = mirrored < x ? mirrored : x;
        return nearer * 4.0f - 1.0f;
    }

    if constexpr (shape == PhaseShape::triangleFromZero)
        return fromPhase<PhaseShape::triangle> (fastmath::fractionalPart (x + 0.25f));

    if constexpr (shape == PhaseShape::risingSaw)
        return x * 2.0f - 1.0f;

    if constexpr (shape == PhaseShape::fallingSaw)
        return 1.0f - x * 2.0f;

    if constexpr (shape == PhaseShape::square || shape == PhaseShape::squareHighAtMiddle)
    {
        const float middle = shape == PhaseShape::square ? x * -1.0f : 1.0f;
        return x < 0.5f ? 1.0f : (x > 0.5f ? -1.0f : middle);
    }

    return x;
}

template <PhaseShape shape>
VANTREL_VECTOR_CLONES void shapePhases (float* x, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        x[i] = fromPhase<shape> (x[i]);
}

constexpr size_t phaseShapeCount = static_cast<size_t> (PhaseShape::squareHighAtMiddle) + 1;

template <typename Call, size_t... k>
void withPhaseShapeOf (PhaseShape shape, Call&& call, std::index_sequence<k...>)
{
    ((static_cast<size_t> (shape) == k &&
      (call (std::integral_constant<PhaseShape, static_cast<PhaseShape> (k)> {}), true)) ||
     ...);
}

/** Calls call (std::integral_constant<PhaseShape, shape> {}) for a shape known only at run time. */
template <typename Call>
void withPhaseShape (PhaseShape shape, Call&& call)
{
    withPhaseShapeOf (shape, call, std::make_index_sequence<phaseShapeCount> {});
}

/** What each of the LFO's shapes reads from a phase. The beat-synced sine and triangle start a cycle
    at 0 and rise, a quarter cycle on from the free ones, and the beat-synced square stays high at the
    exact middle of a cycle, where the free one's threshold passes gave −0.5; both keep what they play.
    Sample-and-hold is not read from the phase: `phase`.
*/
PhaseShape phaseShapeOf (int32_t shape, bool beatSynced) noexcept
{
    switch (shape)
    {
        case Lfo::sine:
            return beatSynced ? PhaseShape::sineFromZero : PhaseShape::sineArgument;
        case Lfo::triangle:
            return beatSynced ? PhaseShape::triangleFromZero : PhaseShape::triangle;
        case Lfo::risingSaw:
            return PhaseShape::risingSaw;
        case Lfo::fallingSaw:
            return PhaseShape::fallingSaw;
        case Lfo::square:
            return beatSynced ? PhaseShape::squareHighAtMiddle : PhaseShape::square;
        default:
            return PhaseShape::phase;
    }
}

/** The shape read from the phases in out, in place (the sine's argument, then the sine). */
void shapeFromPhases (int32_t shape, bool beatSynced, float* out, uint64_t n) noexcept
{
    withPhaseShape (phaseShapeOf (shape, beatSynced),
                    [out, n] (auto readAs) { shapePhases<decltype (readAs)::value> (out, n); });
    if (shape == Lfo::sine)
        vec::sin (out, out, n);
}

/** The phases of a free-running cycle, offset + i × slope wrapped into one cycle, with `shape`
    read from each: the ramp, the wrap (vec::ramp, vec::frac) and the shape's pass in one, with the
    same operations for each sample. Returns the last phase (n is 1 … maxBlockSamples).
*/
template <PhaseShape shape>
VANTREL_VECTOR_CLONES float wrappedRamp (float offset, float slope, float* dst, uint64_t n) noexcept
{
    // A 32-bit index converts to float in vector registers; a 64-bit one does not.
    const auto count = static_cast<int32_t> (n);
    for (int32_t i = 0; i < count; ++i)
        dst[i] = fromPhase<shape> (fastmath::fractionalPart (offset + static_cast<float> (i) * slope));

    return fastmath::fractionalPart (offset + static_cast<float> (count - 1) * slope);
}
} // namespace

Lfo::Lfo()
    : smoother (smoothingCutoffHz, smoothingResonanceDb)
{
}

Lfo::~Lfo() = default;

void Lfo::prepare (int32_t newNumChannels, double newSampleRate)
{
    ProcessBlock::prepare (newNumChannels, newSampleRate);
    reset();
    smoother.prepare (1, newSampleRate);
}

void Lfo::reset() { phase = 0.0f; }

void Lfo::process (float* out, uint64_t numSamples, uint64_t /*channel*/, const LfoParameters& params,
                   const float* trigger) noexcept
{
    if (numSamples == 0)
        return;

    // The cycle takes its rate, its beat ratio and its shift's sign from the first sample it
    // renders, so a call is cut where one of them moves (a ramp, a modulation slot): the cycle then
    // runs alike however the host's blocks cut the same samples. Most calls are one piece.
    const bool synced = mode == beatSynced && playing;
    const float* const rate = mode == beatSynced ? nullptr : params.rate;
    const float* const ratio = mode == beatSynced ? params.syncRatio : nullptr;
    const float* const shift = params.phaseShift;
    const auto holds = [] (const float* samples, uint64_t from, uint64_t at)
    { return samples == nullptr || samples[at] == samples[from]; };

    const double blockStart = songPosition;
    const double beatsPerSample = (static_cast<double> (tempo) / 60.0) / sampleRate;

    for (uint64_t start = 0; start < numSamples;)
    {
        uint64_t end = start + 1;
        while (end < numSamples && holds (rate, start, end) && holds (ratio, start, end) && holds (shift, start, end))
            ++end;

        LfoParameters piece = params;
        const auto from = [start] (const float* samples) { return samples != nullptr ? samples + start : nullptr; };
        piece.rate = from (params.rate);
        piece.phaseOffset = from (params.phaseOffset);
        piece.phaseShift = from (params.phaseShift);
        if (ratio != nullptr)
            syncRatio = ratio[start];

        if (synced)
        {
            songPosition = blockStart + static_cast<double> (start) * beatsPerSample;
            renderBeatSynced (out + start, end - start, piece);
        }
        else
        {
            renderFree (out + start, end - start, piece, from (trigger));
        }

        start = end;
    }

    songPosition = blockStart;
    applyAmountAndSmoothing (out, numSamples, params);
}

/*  Beat mode while the transport runs: the phase follows the host's beat position, so it needs no
    state of its own. The position is kept in double from the host's value to the remainder, so a
    session hours long keeps sub-beat precision, and the remainder is wrapped into 0 … 1 of a cycle,
    so a position before the song's start (pre-roll, count-in) continues the cycle backwards.
*/
void Lfo::renderBeatSynced (float* out, uint64_t n, const LfoParameters& params) noexcept
{
    const float shift = params.phaseShift != nullptr ? params.phaseShift[0] : 0.0f;
    const double beatsPerSample = (static_cast<double> (tempo) / 60.0) / sampleRate;

    // Sample-and-hold changes its value twice per nominal cycle: run it on half the period.
    double periodBeats = static_cast<double> (syncRatio) * static_cast<double> (beatsPerCycle);
    if (shape == sampleAndHold)
        periodBeats *= 0.5;

    double start = songPosition - static_cast<double> (beatsPerBar);
    if (shift < 0.0f)
        start += periodBeats * static_cast<double> (shift);

    for (uint64_t i = 0; i < n; ++i)
    {
        double position = start + static_cast<double> (i) * beatsPerSample;

        if (params.phaseOffset != nullptr)
            position += static_cast<double> (params.phaseOffset[i]) / 100.0 * periodBeats;

        double withinCycle = std::fmod (position, periodBeats);
        if (withinCycle < 0.0)
            withinCycle += periodBeats;

        out[i] = static_cast<float> (withinCycle / periodBeats);
    }

    if (shape != sampleAndHold)
    {
        shapeFromPhases (shape, true, out, n);
        return;
    }

    for (uint64_t i = 0; i < n; ++i)
    {
        if (out[i] > 0.5f)
        {
            syncHoldArmed = true;
        }
        else if (syncHoldArmed)
        {
            syncHoldArmed = false;
            syncHeldValue = (numChannels > 1 && shift < 0.0f) ? syncHeldFallback : drawRandom();
        }

        out[i] = syncHeldValue;
    }
}

/*  Free and trigger modes, and beat mode while the transport stands: a phase ramp of its own. */
void Lfo::renderFree (float* out, uint64_t n, const LfoParameters& params, const float* trigger) noexcept
{
    float periodMs = 0.0f;

    if (mode == beatSynced)
    {
        periodMs = 60.0f / tempo * 1000.0f * syncRatio * beatsPerCycle;
    }
    else
    {
        const float rateHz = params.rate != nullptr ? params.rate[0] : minimumRate;
        periodMs = 1000.0f / std::max (std::min (rateHz, maximumRateHz), minimumRate);
    }

    // The held values' timer runs whatever the shape; a sample-and-hold writes them as it goes, once
    // the phase has moved on below.
    const bool holds = shape == sampleAndHold;
    if (sampleAndHoldRunning && ! holds)
        runHoldTimer (n, periodMs, params, trigger, nullptr);

    const float increment = static_cast<float> ((periodMs > 0.0f ? 1.0f / (periodMs * 0.001f) : 0.0f) / sampleRate);
    const bool restarts = mode == triggered && trigger != nullptr;
    const bool shifted = params.phaseShift != nullptr && params.phaseShift[0] < 0.0f;

    // An unshifted free cycle of a shape read straight from its phase writes the shape as it
    // writes the ramp; the phase carries on from the ramp's last sample.
    if (! restarts && ! shifted && shape >= sine && shape <= fallingSaw)
    {
        float last = 0.0f;
        withPhaseShape (phaseShapeOf (shape, false),
                        [&] (auto readAs) { last = wrappedRamp<decltype (readAs)::value> (phase, increment, out, n); });

        phase = fractionalPart (last + increment);
        if (shape == sine)
            vec::sin (out, out, n);
        return;
    }

    if (restarts)
    {
        uint64_t sinceRestart = 0;
        for (uint64_t i = 0; i < n; ++i)
        {
            if (trigger[i] != 0.0f)
            {
                phase = 0.0f;
                sinceRestart = 0;
                out[i] = 0.0f;
            }
            else
            {
                out[i] = phase + static_cast<float> (sinceRestart) * increment;
            }

            ++sinceRestart;
        }
        vec::frac (out, out, n);
    }
    else
    {
        wrappedRamp<PhaseShape::phase> (phase, increment, out, n);
    }
    phase = fractionalPart (out[n - 1] + increment);

    if (shifted)
    {
        vec::add (out, params.phaseShift, out, n);
        vec::addConstant (out, 1.0f, out, n);
        vec::frac (out, out, n);
    }

    if (! holds)
        shapeFromPhases (shape, false, out, n);
    else if (sampleAndHoldRunning)
        runHoldTimer (n, periodMs, params, trigger, out);
    else
        vec::set (heldValue, out, n);
}

/*  The held-value timer of the free and trigger modes, per sample. A phase shift s delays the
    output's change by |s| cycles when negative (the draw goes to nextHeldValue first) and, when
    positive, lets the output change at the half period while nextHeldValue keeps the previous one.
*/
namespace
{
/** Advances the timer sample by sample, restarting it at the half period on every positive
    `restart` sample (when there is one), and hands it to step after each advance. The timer and
    the held values live in locals here, so that the loop keeps them in registers.
*/
template <typename Step>
float runTimer (float timer, uint64_t n, float msPerSample, float halfPeriodMs, const float* restart, Step&& step)
{
    if (restart == nullptr)
    {
        for (uint64_t i = 0; i < n; ++i)
        {
            timer += msPerSample;
            step (timer);
        }
        return timer;
    }

    for (uint64_t i = 0; i < n; ++i)
    {
        if (restart[i] > 0.0f)
            timer = halfPeriodMs;

        timer += msPerSample;
        step (timer);
    }
    return timer;
}

/** Whether a hold ends at this sample, taking its length off the timer. A timer more than a whole
    hold behind (at construction, or after a jump to a faster rate) starts the next hold now,
    instead of drawing again on every sample until the subtraction has caught up, which would sound
    as a burst of noise.
*/
inline bool takeHoldStep (float& timer, float halfPeriodMs) noexcept
{
    if (timer >= halfPeriodMs)
    {
        timer -= halfPeriodMs;
        if (timer >= halfPeriodMs)
            timer = 0.0f;

        return true;
    }

    return false;
}
} // namespace

void Lfo::runHoldTimer (uint64_t n, float periodMs, const LfoParameters& params, const float* trigger,
                        float* out) noexcept
{
    const float halfPeriodMs = periodMs * 0.5f;
    const float msPerSample = static_cast<float> (1000.0 / sampleRate);
    const float* restart = mode == triggered ? trigger : nullptr;
    float held = heldValue;
    float next = nextHeldValue;

    if (params.phaseShift == nullptr && restart == nullptr)
    {
        // Only the samples where the timer reaches the half period do anything; the additions
        // in between are counted in runs.
        float timer = holdTimer;
        for (uint64_t i = 0; i < n;)
        {
            const auto run = QuorinDSP::addRepeatedly (timer, msPerSample, halfPeriodMs, n - i);
            if (out != nullptr)
                vec::set (held, out + i, run);
            i += run;
            if (takeHoldStep (timer, halfPeriodMs))
            {
                held = drawRandom();
                next = held;
                if (out != nullptr)
                    out[i - 1] = held;
            }
        }
        holdTimer = timer;
    }
    else if (params.phaseShift == nullptr)
    {
        uint64_t i = 0;
        holdTimer = runTimer (holdTimer, n, msPerSample, halfPeriodMs, restart,
                              [&] (float& timer)
                              {
                                  if (takeHoldStep (timer, halfPeriodMs))
                                  {
                                      held = drawRandom();
                                      next = held;
                                  }
                                  if (out != nullptr)
                                      out[i++] = held;
                              });
    }
    else
    {
        const float shift = params.phaseShift[0];
        const float earlyMs = periodMs * shift;
        const float delayMs = std::abs (shift) * periodMs;

        uint64_t i = 0;
        holdTimer = runTimer (holdTimer, n, msPerSample, halfPeriodMs, restart,
                              [&] (float& timer)
                              {
                                  if (shift == 0.0f && held != next)
                                  {
                                      held = drawRandom();
                                      next = held;
                                  }
                                  else if (shift > 0.0f)
                                  {
                                      if (timer >= earlyMs && held != next)
                                          next = held;

                                      if (takeHoldStep (timer, halfPeriodMs))
                                          held = drawRandom();
                                  }
                                  else
                                  {
                                      if (timer >= delayMs && held != next)
                                          held = next;

                                      if (takeHoldStep (timer, halfPeriodMs))
                                          next = drawRandom();
                                  }
                                  if (out != nullptr)
                                      out[i++] = held;
                              });
    }

    heldValue = held;
    nextHeldValue = next;
}

void Lfo::applyAmountAndSmoothing (float* out, uint64_t n, const LfoParameters& params) noexcept
{
    if (params.amount != nullptr)
    {
        vec::multiplyConstant (params.amount, 0.01f, amountBuffer.data, n);
        if (squareAmount)
            vec::square (amountBuffer.data, amountBuffer.data, n);

        vec::multiply (out, amountBuffer.data, out, n);
    }

    if (smoothingEnabled)
        smoother.process (out, n, 0);
}

float Lfo::drawRandom() noexcept { return random.nextUnit() * 2.0f - 1.0f; }
