#pragma once

#include "dsp/BandLimitedTable.h"
#include "dsp/BlockParameters.h"
#include "dsp/ProcessBlock.h"
#include "dsp/ScratchBuffer.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>

class PhaseCurver;
class Phasor;
class Waveshaper;

namespace QuorinDSP
{

class Noise;

/** A single-waveform oscillator: a phasor writes the phase in cycles, an optional shaper bends it
    (pulse width through a phase curver, or a phase-bend curve), and the waveform is drawn from it.

    Plain waveforms are formulas of the phase x: cosine cos(2πx), sine sin(2πx), triangle
    1 − 4·min(x, 1 − x) (+1 at 0), rising saw 2x − 1, square −1 below half a cycle and +1 above (the
    square's phase is offset by a quarter cycle first), white noise, falling saw 1 − 2x. Band-limited
    triangle, saw and square are read from the additive tables (see BandLimitedTable), which keep
    every harmonic below 22050 Hz, or below Nyquist at rates under 44.1 kHz: the table saw falls,
    the table triangle starts at 0 and peaks a quarter cycle later, and the square is the table saw
    half a cycle ahead minus the table saw.

    A pulse width bends the phase of every waveform but the band-limited square, whose phase the
    bend would squeeze past the tables' limit: that one is the table saw a lag behind minus the
    table saw, a pulse low for the share of the cycle that the bent phase spends below one half,
    with no mean of its own and every harmonic below that limit at any width. A width of one half
    lags by exactly half a cycle: the square.

    With `phaseIsInput` the samples passed in already hold the phase (an oscillator group drives its
    members so) and the oscillator's own phasor does not run. A band-limited oscillator reads its
    per-sample frequencies to choose the table row; a constant frequency is used for every sample.
*/
class Oscillator : public MultiChannelProcessBlock<OscillatorParameters>
{
public:
    enum class Waveform : int32_t
    {
        cosine,
        sine,
        triangle,
        saw,
        square,
        noise,
        fallingSaw
    };

    enum class ShapeMode : int32_t
    {
        none,
        pulseWidth,
        phaseBend
    };

    Oscillator (Waveform waveform, ShapeMode shapeMode, bool bandLimited);
    ~Oscillator() override;

    void prepare (int32_t newNumChannels, double newSampleRate) override;

    /** Every lane back to phase 0; the noise sequence runs on. */
    void reset() override;

    void process (float* samples, uint64_t numSamples, uint64_t channel,
                  const OscillatorParameters& params) noexcept override;

    /** As `process` for an oscillator driven with `phaseIsInput`, reading the phase from `phase` and
        writing the waveform to `samples` (which may be the same buffer).
    */
    void draw (const float* phase, float* samples, uint64_t numSamples, uint64_t channel,
               const OscillatorParameters& params) noexcept
    {
        assert (params.phaseIsInput);
        if (numSamples > 0)
            render (phase, samples, numSamples, channel, params);
    }

    /** Moves lane `channel` on by numSamples as `process` would, for an owner that discards the
        output: the noise sequence runs on without drawing. An oscillator that keeps other state (its
        own phasor, a phase-bend shaper) renders into `scratch`, from `phase` when the phase is input.
    */
    void advance (const float* phase, float* scratch, uint64_t numSamples, uint64_t channel,
                  const OscillatorParameters& params) noexcept;

    /** Whether this oscillator reads the band-limited tables (a band-limited triangle, saw or square). */
    bool readsTable() const noexcept;

    /** The start of each sample's table row for its frequency in Hz (plus one table step), as the
        band-limited waveforms read it at a rate whose harmonic limit is limitHz (see
        BandLimitedTable::harmonicLimitAt); a group finds it once for all its members.
    */
    static void findRowStarts (const ControlValue& frequency, float* starts, uint64_t numSamples,
                               float limitHz = BandLimitedTable::harmonicLimitHz) noexcept
    {
        findRowStarts (&frequency, 1, starts, numSamples, limitHz);
    }

    /** findRowStarts for each of `lanes` lanes at once: lane k at frequencies[k], its rows at
        starts + k × numSamples.
    */
    static void findRowStarts (const ControlValue* frequencies, uint64_t lanes, float* starts, uint64_t numSamples,
                               float limitHz) noexcept;

private:
    /** How a waveform is drawn from its phase: read from the tables as a band-limited square (or
        pulse), read from a table as it is, scaled into a sine or cosine, or shaped in place first
        (every other waveform and shape).
    */
    enum class Drawing : uint8_t
    {
        bandLimitedSquare,
        table,
        sineOrCosine,
        shaped
    };

    static Drawing drawingFor (Waveform waveform, ShapeMode shapeMode, bool bandLimited) noexcept;

    const float* rowStartsFor (const OscillatorParameters& params, uint64_t numSamples) noexcept;
    /** The table read at each phase into samples (which may be `phase`), in the rows `starts`. */
    void readTable (const float* phase, float* samples, uint64_t numSamples, const float* starts,
                    const float* table) noexcept;
    /** The waveform on the phase (numSamples above 0), into samples (which may be `phase`). */
    void render (const float* phase, float* samples, uint64_t numSamples, uint64_t channel,
                 const OscillatorParameters& params) noexcept;
    /** render for the waveforms that are shaped in place (Drawing::shaped), kept out of render so that
        the other drawings take none of its setup.
    */
    [[gnu::noinline]] void renderShaped (const float* phase, float* samples, uint64_t numSamples, uint64_t channel,
                                         const OscillatorParameters& params) noexcept;
    /** The table saw a lag behind minus the table saw, on the phase offset by `offset` (written to
        samples): the square's half cycle, or the lag of each sample's pulse width when one is given.
    */
    void renderBandLimitedSquare (const float* phase, float offset, float* samples, uint64_t numSamples,
                                  const float* starts, const ControlValue* pulseWidth) noexcept;
    /** The lag buffer holding the lag of a held pulse-width `breakpoint` for the first numSamples samples. */
    const float* heldLags (float breakpoint, uint64_t numSamples) noexcept;

    /** Phase offsets added before shaping, by waveform: only the square is offset. */
    static constexpr std::array<float, 7> waveformOffsets { 0.0f, 0.0f, 0.0f, 0.0f, 0.25f, 0.0f, 0.0f };

    const Waveform waveform;
    const ShapeMode shapeMode;
    const bool bandLimited;
    const Drawing drawing;

    std::unique_ptr<Phasor> phasor;
    std::unique_ptr<PhaseCurver> phaseCurver;
    std::unique_ptr<Waveshaper> shaper;
    std::unique_ptr<Noise> noise;

    const float* sawTable = nullptr;
    const float* triangleTable = nullptr;
    /** The harmonic limit of the prepared rate (see BandLimitedTable::harmonicLimitAt). */
    float harmonicLimitHz = BandLimitedTable::harmonicLimitHz;

    ScratchBuffer rowStarts;
    /** A held lag of the band-limited square's second saw, for each sample of its read: the first
        heldLagLength samples hold the lag of the breakpoint of the bits heldBreakpointBits.
    */
    ScratchBuffer lags;
    uint64_t heldLagLength = 0;
    uint32_t heldBreakpointBits = 0;
};

} // namespace QuorinDSP
