#include "dsp/OscillatorGroup.h"

#include "dsp/PhaseCurver.h"
#include "dsp/Phasor.h"
#include "dsp/VectorOps.h"

#include <algorithm>
#include <cstring>

namespace QuorinDSP
{
namespace
{
uint32_t bitsOf (float x) noexcept
{
    uint32_t bits = 0;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

bool sameSamples (const float* a, const float* b, uint64_t numSamples) noexcept
{
    return std::memcmp (a, b, numSamples * sizeof (float)) == 0;
}

/** The breakpoint a phase curver uses for the whole call, when it uses one. */
bool holdsShape (const ControlValue& shape, uint64_t numSamples, float& held) noexcept
{
    held = shape.at (0);
    return PhaseCurver::holdsBreakpoint (shape, numSamples);
}
} // namespace

OscillatorGroupCall::OscillatorGroupCall (const std::vector<OscillatorMemberKind>& memberKinds, bool isBandLimited)
    : kinds (memberKinds)
    , bandLimited (isBandLimited)
    , memberOutputs (memberKinds.size())
    , memberKept (memberKinds.size(), 0)
{
}

template <typename Params>
OscillatorGroup<Params>::OscillatorGroup (std::vector<OscillatorMemberKind> kinds, bool bandLimited)
    : memberKinds (std::move (kinds))
    , bandLimitedMembers (bandLimited)
    , phasor (std::make_unique<Phasor>())
{
    members.reserve (memberKinds.size());

    for (const auto& memberKind : memberKinds)
        members.push_back (std::make_unique<Oscillator> (memberKind.waveform, memberKind.shapeMode, bandLimited));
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
}

template <typename Params>
void OscillatorGroup<Params>::reset()
{
    for (auto& member : members)
        member->reset();

    phasor->reset();
}

template <typename Params>
OscillatorParameters OscillatorGroup<Params>::startBlock (float* samples, float* phase, uint64_t numSamples,
                                                          uint64_t channel, const Params& params) noexcept
{
    vec::zero (samples, numSamples);

    followsThisCall = leaderCall != nullptr && matchesLeader (params, numSamples, channel);
    const float phaseBefore = phasor->getPhase (channel);

    if (followsThisCall)
    {
        vec::copy (leaderCall->phase, phase, numSamples);
        phasor->setPhase (channel, leaderCall->phaseAfter);
    }
    else
    {
        PhasorParameters phasorParams;
        phasorParams.channelPhaseOffsets = params.channelPhaseOffsets;
        phasorParams.frequency = params.frequency;
        phasor->process (phase, numSamples, channel, phasorParams);
    }

    if (lastCall != nullptr)
        keepCall (params, phase, phaseBefore, numSamples, channel);

    OscillatorParameters memberParams;
    memberParams.frequency = params.frequency;
    memberParams.shape = params.shape;
    memberParams.channelPhaseOffsets = params.channelPhaseOffsets;
    memberParams.phaseIsInput = true;
    return memberParams;
}

template <typename Params>
size_t OscillatorGroup<Params>::tableReaders (size_t first, size_t last) const noexcept
{
    size_t readers = 0;
    for (size_t k = first; k <= last && k < members.size(); ++k)
        readers += members[k]->readsTable() ? 1 : 0;

    return readers;
}

template <typename Params>
void OscillatorGroup<Params>::shareRowStarts (OscillatorParameters& memberParams, size_t readers,
                                              uint64_t numSamples) noexcept
{
    if (readers < 2)
        return;

    Oscillator::findRowStarts (memberParams.frequency, rowStarts.data, numSamples);
    memberParams.rowStarts = rowStarts.data;
}

template <typename Params>
void OscillatorGroup<Params>::keepCalls()
{
    if (lastCall == nullptr)
        lastCall = std::make_unique<OscillatorGroupCall> (memberKinds, bandLimitedMembers);
}

template <typename Params>
void OscillatorGroup<Params>::followLeader (const OscillatorGroupCall& call)
{
    leaderCall = &call;
    leaderMembers.assign (memberKinds.size(), -1);

    for (size_t k = 0; k < memberKinds.size(); ++k)
    {
        if (memberKinds[k].keepsState() || call.bandLimited != bandLimitedMembers)
            continue;

        for (size_t j = 0; j < call.kinds.size(); ++j)
        {
            if (call.kinds[j].waveform == memberKinds[k].waveform &&
                call.kinds[j].shapeMode == memberKinds[k].shapeMode)
            {
                leaderMembers[k] = static_cast<int32_t> (j);
                break;
            }
        }
    }
}

template <typename Params>
bool OscillatorGroup<Params>::matchesLeader (const Params& params, uint64_t numSamples, uint64_t channel) const noexcept
{
    const auto& call = *leaderCall;
    if (! call.kept || call.numSamples != numSamples || call.sampleRate != this->sampleRate ||
        phasor->isSyncEnabled() || bitsOf (phasor->getPhase (channel)) != bitsOf (call.phaseBefore) ||
        bitsOf (phasor->phaseOffset) != bitsOf (call.phaseOffset))
        return false;

    const auto& frequency = params.frequency;
    if (frequency.isModulated != call.frequencyIsModulated)
        return false;

    if (frequency.isModulated ? ! sameSamples (frequency.samples, call.frequency.data, numSamples)
                              : bitsOf (frequency.value) != bitsOf (call.frequencyValue))
        return false;

    const float* laneOffsets = params.channelPhaseOffsets != nullptr ? params.channelPhaseOffsets[channel] : nullptr;
    if ((laneOffsets != nullptr) != call.hasLaneOffsets)
        return false;

    return laneOffsets == nullptr || sameSamples (laneOffsets, call.laneOffsets.data, numSamples);
}

template <typename Params>
void OscillatorGroup<Params>::keepCall (const Params& params, const float* phase, float phaseBefore,
                                        uint64_t numSamples, uint64_t channel) noexcept
{
    auto& call = *lastCall;
    std::fill (call.memberKept.begin(), call.memberKept.end(), 0);
    call.shapeHolds = false;
    call.kept = keepsLastCall && ! phasor->isSyncEnabled();

    if (! call.kept)
        return;

    call.numSamples = numSamples;
    call.sampleRate = this->sampleRate;
    call.phaseBefore = phaseBefore;
    call.phaseAfter = phasor->getPhase (channel);
    call.phaseOffset = phasor->phaseOffset;
    call.phase = phase;

    call.frequencyIsModulated = params.frequency.isModulated;
    call.frequencyValue = params.frequency.value;
    if (params.frequency.isModulated)
        vec::copy (params.frequency.samples, call.frequency.data, numSamples);

    const float* laneOffsets = params.channelPhaseOffsets != nullptr ? params.channelPhaseOffsets[channel] : nullptr;
    call.hasLaneOffsets = laneOffsets != nullptr;
    if (laneOffsets != nullptr)
        vec::copy (laneOffsets, call.laneOffsets.data, numSamples);
}

template <typename Params>
const float* OscillatorGroup<Params>::leaderOutput (size_t k, const OscillatorParameters& memberParams,
                                                    uint64_t numSamples) const noexcept
{
    if (! followsThisCall || leaderMembers[k] < 0)
        return nullptr;

    const auto j = static_cast<size_t> (leaderMembers[k]);
    if (! leaderCall->memberKept[j])
        return nullptr;

    if (memberKinds[k].shapeMode == Oscillator::ShapeMode::pulseWidth)
    {
        float held = 0.0f;
        if (! leaderCall->shapeHolds || ! holdsShape (memberParams.shape, numSamples, held) ||
            bitsOf (held) != bitsOf (leaderCall->heldShape))
            return nullptr;
    }

    return leaderCall->memberOutputs[j].data;
}

template <typename Params>
float* OscillatorGroup<Params>::keptMemberOutput (size_t k, const OscillatorParameters& memberParams,
                                                  uint64_t numSamples) noexcept
{
    if (lastCall == nullptr || ! lastCall->kept)
        return nullptr;

    auto& call = *lastCall;
    if (memberKinds[k].shapeMode == Oscillator::ShapeMode::pulseWidth)
    {
        // Every member of a call has the same shape; a breakpoint that varies is not offered.
        if (! call.shapeHolds && ! holdsShape (memberParams.shape, numSamples, call.heldShape))
            return nullptr;

        call.shapeHolds = true;
    }

    call.memberKept[k] = 1;
    return call.memberOutputs[k].data;
}

template <typename Params>
const float* OscillatorGroup<Params>::drawMember (size_t k, const float* phase, float* scratch, uint64_t channel,
                                                  const OscillatorParameters& memberParams,
                                                  uint64_t numSamples) noexcept
{
    float* kept = keptMemberOutput (k, memberParams, numSamples);

    if (const float* shared = leaderOutput (k, memberParams, numSamples))
    {
        if (kept == nullptr)
            return shared;

        vec::copy (shared, kept, numSamples);
        return kept;
    }

    float* target = kept != nullptr ? kept : scratch;
    vec::copy (phase, target, numSamples);
    members[k]->process (target, numSamples, channel, memberParams);
    return target;
}

template class OscillatorGroup<OscillatorBankParameters>;
template class OscillatorGroup<MultitimbralOscillatorParameters>;

} // namespace QuorinDSP
