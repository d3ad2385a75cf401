#include "dsp/OscillatorGroup.h"

#include "dsp/Phasor.h"

namespace QuorinDSP
{
template <typename Params>
OscillatorGroup<Params>::OscillatorGroup (std::vector<OscillatorMemberKind> kinds, bool bandLimited)
    : memberKinds (std::move (kinds))
    , phasor (std::make_unique<Phasor>())
{
    members.reserve (memberKinds.size());

    readersBefore.reserve (memberKinds.size() + 1);
    readersBefore.push_back (0);

    for (const auto& memberKind : memberKinds)
    {
        members.push_back (std::make_unique<Oscillator> (memberKind.waveform, memberKind.shapeMode, bandLimited));
        readersBefore.push_back (readersBefore.back() + (members.back()->readsTable() ? 1 : 0));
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
}

template <typename Params>
void OscillatorGroup<Params>::reset()
{
    for (auto& member : members)
        member->reset();

    phasor->reset();
}

template <typename Params>
OscillatorParameters OscillatorGroup<Params>::startBlock (float* phase, uint64_t numSamples, uint64_t channel,
                                                          const Params& params) noexcept
{
    PhasorParameters phasorParams;
    phasorParams.channelPhaseOffsets = params.channelPhaseOffsets;
    phasorParams.frequency = params.frequency;
    phasor->process (phase, numSamples, channel, phasorParams);

    OscillatorParameters memberParams;
    memberParams.frequency = params.frequency;
    memberParams.shape = params.shape;
    memberParams.channelPhaseOffsets = params.channelPhaseOffsets;
    memberParams.phaseIsInput = true;
    return memberParams;
}

template class OscillatorGroup<OscillatorBankParameters>;
template class OscillatorGroup<MultitimbralOscillatorParameters>;

} // namespace QuorinDSP
