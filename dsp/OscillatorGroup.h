#pragma once

#include "dsp/BlockParameters.h"
#include "dsp/Oscillator.h"
#include "dsp/ProcessBlock.h"
#include "dsp/ScratchBuffer.h"

#include <algorithm>
#include <memory>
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

/** Several oscillators on one shared phase accumulator, so the members stay phase-locked; each still
    adds its own waveform offset and shape. The group keeps one phase per lane in its phasor and
    drives the members with that phase as input, so they keep none of their own.

    Params is OscillatorBankParameters or MultitimbralOscillatorParameters; each derived group
    supplies `process`, which overwrites the samples with the group's output for the lane.
*/
template <typename Params>
class OscillatorGroup : public MultiChannelProcessBlock<Params>
{
public:
    ~OscillatorGroup() override;

    void prepare (int32_t newNumChannels, double newSampleRate) override;

    /** Every lane back to phase 0. */
    void reset() override;

protected:
    OscillatorGroup (std::vector<OscillatorMemberKind> kinds, bool bandLimited);

    /** The common start of a group's block: writes the lane's shared phase into `phase` and returns
        the record that drives every member on that phase.
    */
    OscillatorParameters startBlock (float* phase, uint64_t numSamples, uint64_t channel,
                                     const Params& params) noexcept;

    /** How many of the members first … last read the band-limited tables. */
    size_t tableReaders (size_t first, size_t last) const noexcept
    {
        const size_t end = std::min (last + 1, members.size());
        return first < end ? readersBefore[end] - readersBefore[first] : 0;
    }

    /** With two or more table readers among the members drawn, finds their table rows once and hands
        them to every member in `memberParams`.
    */
    void shareRowStarts (OscillatorParameters& memberParams, size_t readers, uint64_t numSamples) noexcept
    {
        if (readers < 2)
            return;

        Oscillator::findRowStarts (memberParams.frequency, rowStarts.data, numSamples);
        memberParams.rowStarts = rowStarts.data;
    }

    /** Member k's waveform on the shared phase, drawn into `scratch`. */
    const float* drawMember (size_t k, const float* phase, float* scratch, uint64_t channel,
                             const OscillatorParameters& memberParams, uint64_t numSamples) noexcept
    {
        members[k]->draw (phase, scratch, numSamples, channel, memberParams);
        return scratch;
    }

    std::vector<OscillatorMemberKind> memberKinds;
    ScratchBuffer rowStarts;
    std::unique_ptr<Phasor> phasor;
    std::vector<std::unique_ptr<Oscillator>> members; // destroyed before the phasor
    /** readersBefore[k]: how many of the members before member k read the tables. */
    std::vector<size_t> readersBefore;
};

extern template class OscillatorGroup<OscillatorBankParameters>;
extern template class OscillatorGroup<MultitimbralOscillatorParameters>;

} // namespace QuorinDSP
