#include "dsp/OscillatorBank.h"

#include "dsp/Gain.h"
#include "dsp/VectorOps.h"

namespace QuorinDSP
{
namespace
{
bool memberGainHolds (const OscillatorBankParameters& params, size_t k) noexcept
{
    return params.memberGainsHold != nullptr && params.memberGainsHold[k];
}
} // namespace

OscillatorBank::OscillatorBank (std::vector<OscillatorMemberKind> kinds)
    : OscillatorGroup (std::move (kinds), true)
    , memberDrawn (members.size(), 0)
{
    for (size_t k = 0; k < members.size(); ++k)
        gains.push_back (std::make_unique<Gain>());
}

OscillatorBank::~OscillatorBank() = default;

void OscillatorBank::prepare (int32_t newNumChannels, double newSampleRate)
{
    OscillatorGroup::prepare (newNumChannels, newSampleRate);
    for (auto& gain : gains)
        gain->prepare (newNumChannels, newSampleRate);
}

void OscillatorBank::process (float* samples, uint64_t numSamples, uint64_t channel,
                              const OscillatorBankParameters& params) noexcept
{
    if (numSamples == 0)
        return;

    vec::zero (samples, numSamples);
    auto memberParams = startBlock (phaseBuffer.data, numSamples, channel, params);

    // A member held at the silent gain is left out, so only the drawn members count as table readers.
    size_t readers = 0;
    for (size_t k = 0; k < members.size(); ++k)
    {
        const float* memberGain = params.memberGains != nullptr ? params.memberGains[k] : nullptr;
        const bool silent = memberGain != nullptr && memberGain[0] == params.silentGainDb &&
                            (memberGainHolds (params, k) || vec::holdsOneValue (memberGain, numSamples));
        memberDrawn[k] = ! silent;
        readers += silent ? 0 : tableReaders (k, k);
    }

    shareRowStarts (memberParams, readers, numSamples);

    for (size_t k = 0; k < members.size(); ++k)
    {
        // A member left out moves on only if it keeps state of its own; the others follow the phase.
        if (! memberDrawn[k])
        {
            if (memberKinds[k].keepsState())
                members[k]->advance (phaseBuffer.data, memberBuffer.data, numSamples, channel, memberParams);
            continue;
        }

        const float* member = drawMember (k, phaseBuffer.data, memberBuffer.data, channel, memberParams, numSamples);

        if (params.memberGains == nullptr)
        {
            vec::add (samples, member, samples, numSamples);
            continue;
        }

        const float* memberGain = params.memberGains[k];
        gains[k]->addTo (member, samples, numSamples,
                         GainParameters { { 0.0f, memberGain, memberGain != nullptr, memberGainHolds (params, k) } });
    }
}

} // namespace QuorinDSP
