#include "engine/ChannelControlRamps.h"

#include <algorithm>
#include <cmath>

namespace
{
double rampSeconds (ChannelControlRamps::Kind kind) noexcept
{
    switch (kind)
    {
        case ChannelControlRamps::Kind::pitchBend:
            return 0.0125;
        case ChannelControlRamps::Kind::pressure:
            return 0.08;
        case ChannelControlRamps::Kind::slide:
            return 0.0245;
    }
    return 0.0;
}
} // namespace

void ChannelControlRamps::setChannelValues (Kind kind, const float* values) noexcept
{
    auto& channelRamps = ramps[static_cast<size_t> (kind)];
    for (int c = 0; c < numChannels; ++c)
        channelRamps[static_cast<size_t> (c)].postTarget (values[c]);
}

uint64_t ChannelControlRamps::rampLength (Kind kind) const noexcept
{
    const double samples = sampleRate * rampSeconds (kind);

    // A sample rate the host never should give (negative, NaN, absurdly large) must not turn into
    // an undefined conversion; it gives no ramp.
    if (! (samples >= 1.0 && samples < 1.0e12))
        return 0;

    return static_cast<uint64_t> (samples);
}

float* ChannelControlRamps::render (Kind kind, int channel, uint64_t n) noexcept
{
    bool changed = false;
    return render (kind, channel, n, changed);
}
