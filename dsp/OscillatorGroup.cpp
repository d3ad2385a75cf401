/*
 * Builds the phase-locked oscillator group. The constructor makes one Oscillator per member kind
 * and tallies the table readers. `prepare` and `reset` pass on to every member and to the shared
 * phasor. `startLanes` runs the phasor for each lane before the derived `drawMembers` draws the
 * members on those phases. `keepHeldRows` records which lanes' table rows stay valid for the next
 * call.
 */
#include "dsp/OscillatorGroup.h"

#include "dsp/Phasor.h"

#include <algorithm>

namespace QuorinDSP
{
template <typename Params>
OscillatorGroup<Params>::OscillatorGroup (std::vector<OscillatorMemberKind> kinds, bool bandLimited)
    : memberKinds (std::move (kinds))
    , phasor (std::make_unique<Phasor>())
{
    members.reserve (memberKinds.size());

    // readersBefore is a running count with one more entry than there are members, so tableReaders
    // is one subtraction; for example, members that read, don't read and read give 0, 1, 1, 2.
    readersBefore.reserve (memberKinds.size() + 1);
    readersBefore.push_back (0);

    for (const auto& memberKind : memberKinds)
    {
        members.push_back (std::make_unique<Oscillator> (memberKind.waveform, memberKind.shapeMode, bandLimited));
        readersBefore.push_back (readersBefore.back() + (members.back()->readsTable() ? 1 : 0));
        // A single phase-bend member is enough to make processLanes draw every lane in a call of
        // its own.
        drawsLanesTogether = drawsLanesTogether && memberKind.shapeMode != Oscillator::ShapeMode::phaseBend;
    }
}

template <typename Params>
OscillatorGroup<Params>::~OscillatorGroup() = default;

template <typename Params>
void OscillatorGroup<Params>::prepare (int32_t newNumChannels, double newSampleRate)
{
    MultiChannelProcessBlock<Params>::prepare (newNumChannels, newSampleRate);

    for (auto& member : members)
        member->prepare (newNumChannels, newSampleRate);

    phasor->prepare (newNumChannels, newSampleRate);

    // Rows kept from before were found for the last rate's limit.
    harmonicLimitHz = BandLimitedTable::harmonicLimitAt (newSampleRate);
    // A row length of 0 never equals a call's length, since processLanes returns early on no
    // samples, so the next call finds its rows anew at the new limit.
    heldRowLength = 0;
}

template <typename Params>
void OscillatorGroup<Params>::reset()
{
    for (auto& member : members)
        member->reset();

    phasor->reset();
}

template <typename Params>
template <bool oneLane>
OscillatorParameters OscillatorGroup<Params>::startLanes (float* phase, uint64_t numSamples,
                                                          const OscillatorLanes& lanes, const Params& params) noexcept
{
    const uint64_t count = oneLane ? 1 : lanes.count;
    PhasorParameters phasorParams;
    phasorParams.channelPhaseOffsets = params.channelPhaseOffsets;
    phasor->processLanes (phase, numSamples, lanes.frequencies, count, lanes.firstChannel, lanes.channelStride,
                          phasorParams);

    OscillatorParameters memberParams;
    // The members take the first lane's frequency; each lane's pitch reaches them through that
    // lane's own phase.
    memberParams.frequency = lanes.frequencies[0];
    memberParams.shape = oneLane ? params.shape : repeatedForLanes (params.shape, numSamples, count);
    memberParams.channelPhaseOffsets = params.channelPhaseOffsets;
    memberParams.phaseIsInput = true;
    return memberParams;
}

template <typename Params>
void OscillatorGroup<Params>::keepHeldRows (const ControlValue* frequencies, uint64_t count,
                                            uint64_t numSamples) noexcept
{
    heldRowLength = numSamples;
    // Lanes are recorded from the first up to the first that may move, at most heldRowHz.size() of
    // them. For example, three lanes whose second is modulated without holding leave heldRowLanes
    // at 1, so rowsHeldFor fails for a three-lane call and the rows are found again.
    heldRowLanes = 0;
    const uint64_t kept = std::min<uint64_t> (count, heldRowHz.size());
    while (heldRowLanes < kept && heldBits (frequencies[heldRowLanes], heldRowHz[heldRowLanes]))
        ++heldRowLanes;
}

template <typename Params>
void OscillatorGroup<Params>::drawLanesApart (float* samples, uint64_t numSamples, const OscillatorLanes& lanes,
                                              const Params& params) noexcept
{
    // Each lane goes back through processLanes as a one-lane call that reaches drawMembers.
    for (uint64_t k = 0; k < lanes.count; ++k)
        processLanes (samples + k * numSamples, numSamples, lanes.lane (k), params);
}

template <typename Params>
ControlValue OscillatorGroup<Params>::repeatedForLanes (const ControlValue& control, uint64_t numSamples,
                                                        uint64_t count) noexcept
{
    // An unmodulated shape or a single lane needs no copies, so the caller's buffer serves as it
    // is.
    if (! control.isModulated || count == 1)
        return control;

    // Lane k's copy lands at k × numSamples in laneShape, beside that lane's phase in the phase
    // buffer.
    for (uint64_t k = 0; k < count; ++k)
        std::copy (control.samples, control.samples + numSamples, laneShape.data + k * numSamples);

    return { control.value, laneShape.data, true, control.holds };
}

// The header declares these instantiations extern, so they and the startLanes ones below are built
// only here.
template class OscillatorGroup<OscillatorBankParameters>;
template class OscillatorGroup<MultitimbralOscillatorParameters>;

template OscillatorParameters
OscillatorGroup<OscillatorBankParameters>::startLanes<true> (float*, uint64_t, const OscillatorLanes&,
                                                             const OscillatorBankParameters&) noexcept;
template OscillatorParameters
OscillatorGroup<OscillatorBankParameters>::startLanes<false> (float*, uint64_t, const OscillatorLanes&,
                                                              const OscillatorBankParameters&) noexcept;
template OscillatorParameters
OscillatorGroup<MultitimbralOscillatorParameters>::startLanes<true> (float*, uint64_t, const OscillatorLanes&,
                                                                     const MultitimbralOscillatorParameters&) noexcept;
template OscillatorParameters
OscillatorGroup<MultitimbralOscillatorParameters>::startLanes<false> (float*, uint64_t, const OscillatorLanes&,
                                                                      const MultitimbralOscillatorParameters&) noexcept;

} // namespace QuorinDSP
