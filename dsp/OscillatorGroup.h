#pragma once

#include "dsp/BlockParameters.h"
#include "dsp/Oscillator.h"
#include "dsp/ProcessBlock.h"
#include "dsp/ScratchBuffer.h"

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

/** A group's last call, kept while the group's `keepsLastCall` is set: the inputs that decide its
    shared phase and its members' waveforms, and those results. Valid until the group's next call.
*/
struct OscillatorGroupCall
{
    OscillatorGroupCall (const std::vector<OscillatorMemberKind>& memberKinds, bool isBandLimited);

    std::vector<OscillatorMemberKind> kinds;
    bool bandLimited = false;

    bool kept = false;
    uint64_t numSamples = 0;
    double sampleRate = 0.0;
    float phaseBefore = 0.0f; // the lane's stored phase before and after the call
    float phaseAfter = 0.0f;
    float phaseOffset = 0.0f;
    bool frequencyIsModulated = false;
    float frequencyValue = 0.0f;
    ScratchBuffer frequency;
    bool hasLaneOffsets = false;
    ScratchBuffer laneOffsets;
    const float* phase = nullptr; // the group's buffer of the shared phase

    // The pulse-width breakpoint of the call when it holds over the call (as the phase curver
    // reads it); recorded with the first pulse-width member drawn.
    bool shapeHolds = false;
    float heldShape = 0.0f;

    std::vector<ScratchBuffer> memberOutputs;
    std::vector<char> memberKept;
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

    /** Lets this group take its shared phase and the waveforms of members alike (same waveform and
        shape mode, neither noise nor phase bend, both band-limited or neither) from `leader`'s last
        call, whenever that call kept its inputs and this group's call matches them bit for bit: the
        same stored phase, frequencies, lane phase offsets, length and sample rate, and for a pulse
        width the same breakpoint held over the call. The leader keeps its calls while its
        `keepsLastCall` is set. Allocates: call off the audio thread.
    */
    template <typename LeaderParams>
    void follow (OscillatorGroup<LeaderParams>& leader)
    {
        leader.keepCalls();
        followLeader (*leader.lastCall);
    }

    /** Whether each call keeps its inputs and results for a follower (only after `follow` made one). */
    bool keepsLastCall = false;

protected:
    OscillatorGroup (std::vector<OscillatorMemberKind> kinds, bool bandLimited);

    /** The common start of a group's block: clears the output, writes the lane's shared phase into
        `phase` and returns the record that drives every member on that phase.
    */
    OscillatorParameters startBlock (float* samples, float* phase, uint64_t numSamples, uint64_t channel,
                                     const Params& params) noexcept;

    /** How many of the members first … last read the band-limited tables. */
    size_t tableReaders (size_t first, size_t last) const noexcept;

    /** With two or more table readers among the members drawn, finds their table rows once and hands
        them to every member in `memberParams`.
    */
    void shareRowStarts (OscillatorParameters& memberParams, size_t readers, uint64_t numSamples) noexcept;

    /** In a call that follows its leader, the leader's waveform for member k with these member
        parameters, or null when the member draws its own.
    */
    const float* leaderOutput (size_t k, const OscillatorParameters& memberParams, uint64_t numSamples) const noexcept;

    /** Member k's waveform on the shared phase: the leader's when it can be taken, otherwise drawn
        into `scratch`, or into the kept call's own buffer when this call is kept for a follower.
    */
    const float* drawMember (size_t k, const float* phase, float* scratch, uint64_t channel,
                             const OscillatorParameters& memberParams, uint64_t numSamples) noexcept;

    std::vector<OscillatorMemberKind> memberKinds;
    const bool bandLimitedMembers;
    ScratchBuffer rowStarts;
    std::unique_ptr<Phasor> phasor;
    std::vector<std::unique_ptr<Oscillator>> members; // destroyed before the phasor

private:
    template <typename>
    friend class OscillatorGroup;

    void keepCalls();
    void followLeader (const OscillatorGroupCall& call);
    bool matchesLeader (const Params& params, uint64_t numSamples, uint64_t channel) const noexcept;
    void keepCall (const Params& params, const float* phase, float phaseBefore, uint64_t numSamples,
                   uint64_t channel) noexcept;

    /** The kept call's buffer for member k's waveform, or null when this call does not keep it. */
    float* keptMemberOutput (size_t k, const OscillatorParameters& memberParams, uint64_t numSamples) noexcept;

    std::unique_ptr<OscillatorGroupCall> lastCall;
    const OscillatorGroupCall* leaderCall = nullptr;
    std::vector<int32_t> leaderMembers; // per member, the leader's member alike, or −1
    bool followsThisCall = false;
};

extern template class OscillatorGroup<OscillatorBankParameters>;
extern template class OscillatorGroup<MultitimbralOscillatorParameters>;

} // namespace QuorinDSP
