#include "dsp/OscillatorBank.h"

#include "dsp/Gain.h"
#include "dsp/VectorOps.h"

namespace QuorinDSP
{

OscillatorBank::OscillatorBank (std::vector<OscillatorMemberSpec> specs)
    : OscillatorGroup (std::move (specs), true)
    , gain (std::make_unique<Gain>())
{
}

OscillatorBank::~OscillatorBank() = default;

void OscillatorBank::prepare (int32_t newNumChannels, double newSampleRate)
{
    OscillatorGroup::prepare (newNumChannels, newSampleRate);
    gain->prepare (newNumChannels, newSampleRate);
}

void OscillatorBank::process (float* samples, uint64_t numSamples, uint64_t channel,
                              const OscillatorBankParameters& params) noexcept
{
    if (numSamples == 0)
        return;

    auto memberParams = startBlock (samples, phaseBuffer.data, numSamples, channel, params);
    if (! members.empty())
        shareRowStarts (memberParams, 0, members.size() - 1, numSamples);

    for (size_t k = 0; k < members.size(); ++k)
    {
        vec::copy (phaseBuffer.data, memberBuffer.data, numSamples);
        members[k]->process (memberBuffer.data, numSamples, channel, memberParams);

        if (params.memberGains != nullptr)
        {
            const float* memberGain = params.memberGains[k];
            gain->process (memberBuffer.data, numSamples,
                           GainParameters { { 0.0f, memberGain, memberGain != nullptr } });
        }

        vec::add (samples, memberBuffer.data, samples, numSamples);
    }
}

} // namespace QuorinDSP
