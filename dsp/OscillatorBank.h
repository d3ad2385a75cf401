#pragma once

#include "dsp/OscillatorGroup.h"
#include "dsp/ScratchBuffer.h"

class Gain;

namespace QuorinDSP
{

/** Sums band-limited oscillators on one shared phase, each member at its own per-sample gain in dB
    (the first oscillator of the voice mixes its waveforms so).

    `memberGains` holds one buffer per member, in member order; a null entry plays that member at
    0 dB, and without `memberGains` the output is the plain sum of the members. A member whose gain
    holds `silentGainDb` for the whole call is not drawn: its share is left out of the sum.
*/
class OscillatorBank : public OscillatorGroup<OscillatorBankParameters>
{
public:
    explicit OscillatorBank (std::vector<OscillatorMemberKind> kinds);
    ~OscillatorBank() override;

    void prepare (int32_t newNumChannels, double newSampleRate) override;

private:
    void drawMembers (float* samples, uint64_t numSamples, const OscillatorLanes& lanes,
                      const OscillatorBankParameters& params) noexcept final;

    // One per member: each remembers its own held gain's factor from block to block.
    std::vector<std::unique_ptr<Gain>> gains;
};

} // namespace QuorinDSP
