#pragma once

#include "dsp/BlockParameters.h"
#include "dsp/FastMath.h"
#include "dsp/Oscillator.h"
#include "dsp/ProcessBlock.h"
#include "dsp/ScratchBuffer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <memory>
#include <type_traits>
#include <vector>

class Phasor;

namespace QuorinDSP
{

/** One member of an oscillator group: its waveform and how it shapes the shared phase. */
struct OscillatorMemberKind
{
    Oscillator::Waveform waveform = Oscillator::Waveform::sine;
    Oscillator::ShapeMode shapeMode = Oscillator::ShapeMode::none;

    /** Whether the member keeps state of its own from call to call (noise, the phase-bend filter),
        so that its waveform depends on more than the shared phase, the frequencies and the shape.
    */
    bool keepsState() const noexcept
    {
        return waveform == Oscillator::Waveform::noise || shapeMode == Oscillator::ShapeMode::phaseBend;
    }
};

/** The unison lanes an oscillator group draws in one call: lane k is channel firstChannel + k ×
    channelStride and plays at frequencies[k]; its samples lie at k × numSamples in the call's buffers,
    so count × numSamples must not exceed maxBlockSamples.
*/
struct OscillatorLanes
{
    const ControlValue* frequencies = nullptr;
    uint64_t count = 1;
    uint64_t firstChannel = 0;
    uint64_t channelStride = 1;

    uint64_t channel (uint64_t k) const noexcept { return firstChannel + k * channelStride; }

    /** Lane k alone. */
    OscillatorLanes lane (uint64_t k) const noexcept { return { frequencies + k, 1, channel (k), 1 }; }
};

/** Several oscillators on one shared phase accumulator, so the members stay phase-locked; each still
    adds its own waveform offset and shape. The group keeps one phase per lane in its phasor and
    drives the members with that phase as input, so they keep none of their own.

    Params is OscillatorBankParameters or MultitimbralOscillatorParameters. `processLanes` overwrites
    the samples with the group's output for several lanes in one call (`process` is its one-lane
    case), each lane's samples as a call for that lane alone gives them; the group runs the lanes'
    phases and each derived group supplies `drawMembers`, the members on those phases: the phases are run lane by lane,
   and each member is drawn once over all the lanes' phases, its waveform being a function of the phase, the table row
   and the shape alone. Members with a phase bend keep a filter per lane, so a group with one draws its lanes one at a
   time.
*/
template <typename Params>
class OscillatorGroup : public MultiChannelProcessBlock<Params>
{
public:
    ~OscillatorGroup() override;

    void prepare (int32_t newNumChannels, double newSampleRate) override;

    /** Every lane back to phase 0. */
    void reset() override;

    /** One lane: `processLanes` for the lane `channel` at params.frequency. */
    void process (float* samples, uint64_t numSamples, uint64_t channel, const Params& params) noexcept override
    {
        processLanes (samples, numSamples, OscillatorLanes { &params.frequency, 1, channel, 1 }, params);
    }

    /** `process` for several lanes in one call (see OscillatorLanes): lane k's output is written at
        samples + k × numSamples, and params.frequency gives way to each lane's frequencies. Nothing
        for no lanes or samples; several lanes are drawn together where they can be, otherwise each
        in a call of its own.
    */
    void processLanes (float* samples, uint64_t numSamples, const OscillatorLanes& lanes, const Params& params) noexcept
    {
        if (numSamples == 0 || lanes.count == 0)
            return;

        if (lanes.count > 1 && ! drawsLanesTogether)
            drawLanesApart (samples, numSamples, lanes, params);
        else
            drawMembers (samples, numSamples, lanes, params);
    }

protected:
    OscillatorGroup (std::vector<OscillatorMemberKind> kinds, bool bandLimited);

    /** The group's own part of `processLanes`, for one lane or several drawn together: overwrites
        the samples of every lane with the members drawn on the shared phases (see `startCall`).
    */
    virtual void drawMembers (float* samples, uint64_t numSamples, const OscillatorLanes& lanes,
                              const Params& params) noexcept = 0;

    /** What a call of `drawMembers` starts with: how many lanes it draws, their samples in all, and the
        record that drives every member on the shared phases of the lanes, which `startCall` writes
        into `phaseBuffer` (lane k at k × numSamples).
    */
    struct LaneCall
    {
        uint64_t count = 1;
        uint64_t allSamples = 0;
        OscillatorParameters memberParams;
    };

    LaneCall startCall (uint64_t numSamples, const OscillatorLanes& lanes, const Params& params) noexcept
    {
        assert (lanes.count * numSamples <= maxBlockSamples);
        return { lanes.count, lanes.count * numSamples,
                 lanes.count == 1 ? startLanes<true> (phaseBuffer.data, numSamples, lanes, params)
                                  : startLanes<false> (phaseBuffer.data, numSamples, lanes, params) };
    }

    /** The common start of a group's block: writes the shared phase of every lane into `phase` (lane k
        at k × numSamples) and returns the record that drives every member on those phases, with a
        modulated shape repeated for every lane. With `oneLane` the call is known to draw lanes.count = 1,
        so it takes none of the lane bookkeeping.
    */
    template <bool oneLane>
    OscillatorParameters startLanes (float* phase, uint64_t numSamples, const OscillatorLanes& lanes,
                                     const Params& params) noexcept;

    /** processLanes for each of several lanes alone, where a member bends its phase with a filter per lane. */
    void drawLanesApart (float* samples, uint64_t numSamples, const OscillatorLanes& lanes,
                         const Params& params) noexcept;

    /** A per-sample control of numSamples values, repeated for each of `count` lanes. */
    ControlValue repeatedForLanes (const ControlValue& control, uint64_t numSamples, uint64_t count) noexcept;

    /** How many of the members first … last read the band-limited tables. */
    size_t tableReaders (size_t first, size_t last) const noexcept
    {
        const size_t end = std::min (last + 1, members.size());
        return first < end ? readersBefore[end] - readersBefore[first] : 0;
    }

    /** With a table reader among the members drawn, finds the table rows of each of the `count` lanes
        once and hands them to every member in `memberParams`. While every lane holds the frequency it
        held in the last call of the same length, the rows found then are still in place and are used
        as they are.
    */
    void shareRowStarts (OscillatorParameters& memberParams, size_t readers, const OscillatorLanes& lanes,
                         uint64_t count, uint64_t numSamples) noexcept
    {
        if (readers == 0)
            return;

        if (! rowsHeldFor (lanes.frequencies, count, numSamples))
        {
            Oscillator::findRowStarts (lanes.frequencies, count, rowStarts.data, numSamples, harmonicLimitHz);
            keepHeldRows (lanes.frequencies, count, numSamples);
        }

        memberParams.rowStarts = rowStarts.data;
    }

    /** The bits of a lane's frequency where it holds over the call (by its `holds` flag, or as a
        constant), for the rows kept from call to call; false where it may move.
    */
    static bool heldBits (const ControlValue& frequency, uint32_t& bits) noexcept
    {
        if (frequency.isModulated && ! frequency.holds)
            return false;

        bits = fastmath::bitsOf (frequency.isModulated ? frequency.samples[0] : frequency.value);
        return true;
    }

    /** Whether `rowStarts` holds the rows of every one of the `count` lanes, found in a call of
        numSamples for the frequency that each lane still holds.
    */
    bool rowsHeldFor (const ControlValue* frequencies, uint64_t count, uint64_t numSamples) const noexcept
    {
        if (numSamples != heldRowLength || count > heldRowLanes)
            return false;

        for (uint64_t k = 0; k < count; ++k)
        {
            uint32_t bits = 0;
            if (! heldBits (frequencies[k], bits) || bits != heldRowHz[k])
                return false;
        }

        return true;
    }

    /** Records the lanes, from the first, whose frequencies hold, just after their rows were found. */
    void keepHeldRows (const ControlValue* frequencies, uint64_t count, uint64_t numSamples) noexcept;

    /** Member k's waveform on the shared phase, drawn into `scratch`. */
    const float* drawMember (size_t k, const float* phase, float* scratch, uint64_t channel,
                             const OscillatorParameters& memberParams, uint64_t numSamples) noexcept
    {
        members[k]->draw (phase, scratch, numSamples, channel, memberParams);
        return scratch;
    }

    std::vector<OscillatorMemberKind> memberKinds;
    /** Whether the lanes can be drawn together: no member bends its phase with a filter of its own per lane. */
    bool drawsLanesTogether = true;
    ScratchBuffer rowStarts;
    /** The harmonic limit of the prepared rate (see BandLimitedTable::harmonicLimitAt). */
    float harmonicLimitHz = BandLimitedTable::harmonicLimitHz;
    /** The bits of the frequencies that the first heldRowLanes lanes of `rowStarts` were found for,
        each held over a call of heldRowLength samples.
    */
    std::array<uint32_t, 8> heldRowHz {};
    uint64_t heldRowLanes = 0;
    uint64_t heldRowLength = 0;
    ScratchBuffer laneShape;
    ScratchBuffer memberBuffer;
    ScratchBuffer phaseBuffer;
    std::unique_ptr<Phasor> phasor;
    std::vector<std::unique_ptr<Oscillator>> members; // destroyed before the phasor
    /** readersBefore[k]: how many of the members before member k read the tables. */
    std::vector<size_t> readersBefore;
};

extern template class OscillatorGroup<OscillatorBankParameters>;
extern template class OscillatorGroup<MultitimbralOscillatorParameters>;

} // namespace QuorinDSP
