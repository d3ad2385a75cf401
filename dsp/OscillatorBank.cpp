#include "dsp/OscillatorBank.h"

#include "dsp/Gain.h"
#include "dsp/VectorOps.h"

#include <cassert>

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

void OscillatorBank::drawMembers (float* samples, uint64_t numSamples, const OscillatorLanes& lanes,
                                  const OscillatorBankParameters& params) noexcept
{
    auto [count, allSamples, memberParams] = startCall (numSamples, lanes, params);
    vec::zero (samples, allSamples);
    bool rowsShared = false;

    for (size_t k = 0; k < members.size(); ++k)
    {
        // A member held at the silent gain is left out: it moves on only if it keeps state of its own;
        // the others follow the phase.
        const float* memberGain = params.memberGains != nullptr ? params.memberGains[k] : nullptr;
        const bool holds = memberGainHolds (params, k);
        if (memberGain != nullptr && memberGain[0] == params.silentGainDb &&
            (holds || vec::holdsOneValue (memberGain, numSamples)))
        {
            if (memberKinds[k].keepsState())
                members[k]->advance (phaseBuffer.data, memberBuffer.data, allSamples, lanes.firstChannel, memberParams);
            continue;
        }

        // The first drawn member that reads the tables finds the rows for every drawn member after it.
        if (! rowsShared && tableReaders (k, k) > 0)
        {
            shareRowStarts (memberParams, 1, lanes, count, numSamples);
            rowsShared = true;
        }

        const float* member =
            drawMember (k, phaseBuffer.data, memberBuffer.data, lanes.firstChannel, memberParams, allSamples);

        if (params.memberGains == nullptr)
        {
            vec::add (samples, member, samples, allSamples);
            continue;
        }

        // The gain is the same for every lane. One that holds is read at its first sample alone, so one
        // call adds every lane's share; a moving one is added lane by lane.
        const GainParameters gain { { 0.0f, memberGain, memberGain != nullptr, holds } };
        if (memberGain == nullptr || holds)
        {
            gains[k]->addTo (member, samples, allSamples, gain);
            continue;
        }

        for (uint64_t lane = 0; lane < count; ++lane)
            gains[k]->addTo (member + lane * numSamples, samples + lane * numSamples, numSamples, gain);
    }
}

} // namespace QuorinDSP
