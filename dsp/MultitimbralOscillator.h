#pragma once

#include "dsp/OscillatorGroup.h"
#include "dsp/ScratchBuffer.h"

namespace QuorinDSP
{

/** Morphs between neighbouring oscillators on one shared phase, by a per-sample position from 0
    (the first member) to 1 (the last).

    With M members the position is scaled by M − 1; member v plays at weight max(0, 1 − |scaled − v|),
    so a position between two members crossfades them linearly, and positions outside 0 … 1 act as 0
    or 1 (NaN as 0). Only members whose weight can be non-zero in a block are rendered. The position
    is always read from its samples; without them the constant value is used. A group has at least
    two members. Calls with the same position values (as the lanes of one voice have) reuse the
    weights found for the first.

    With `positionWarp` the members span the first M / (M + 1) of the position range, and the rest of
    the range bends the members' shape from 0.5 up to 0.975 instead.
*/
class MultitimbralOscillator : public OscillatorGroup<MultitimbralOscillatorParameters>
{
public:
    MultitimbralOscillator (std::vector<OscillatorMemberKind> kinds, bool bandLimited);

    /** Moves lane `channel` on by numSamples exactly as `process` would, without its output: the
        shared phase runs on, and only a group with members that keep state of their own (noise,
        phase bend) renders them, into scratch. For an owner that would multiply the output by 0.
    */
    void advance (uint64_t numSamples, uint64_t channel, const MultitimbralOscillatorParameters& params) noexcept;

    /** `advance` for several lanes in one call, as processLanes draws them. */
    void advanceLanes (uint64_t numSamples, const OscillatorLanes& lanes,
                       const MultitimbralOscillatorParameters& params) noexcept;

    bool positionWarp = false;

private:
    void drawMembers (float* samples, uint64_t numSamples, const OscillatorLanes& lanes,
                      const MultitimbralOscillatorParameters& params) noexcept final;

    /** Whether the position holds the values of the last call's, with the same length and warp; if
        not, they become the last position.
    */
    bool holdsLastPosition (const ControlValue& position, uint64_t numSamples) noexcept;

    /** The members' range, weights and warped shape for the last position. */
    void findMemberWeights (uint64_t numSamples) noexcept;

    /** The weights repeated for each of `count` lanes of numSamples, as the members are drawn over all
        the lanes at once.
    */
    void repeatWeights (uint64_t count, uint64_t numSamples) noexcept;

    ScratchBuffer positionBuffer;
    ScratchBuffer warpBuffer;
    ScratchBuffer unusedOutput;

    // The members' weights depend only on the position: lanes that share one position (the unison
    // lanes of a voice) find them once.
    ScratchBuffer lastPosition;
    uint64_t lastCount = 0;
    bool lastWarp = false;
    size_t lowest = 0;
    size_t highest = 0;
    std::vector<ScratchBuffer> weightBuffers;
    /** How many lanes the weights are repeated for. */
    uint64_t weightLanes = 0;
};

} // namespace QuorinDSP
