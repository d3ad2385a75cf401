#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

/** The output's way into and out of a host's bypass. While bypassed the instrument is silent, but it
    plays on underneath: it takes every MIDI event as it would unbypassed, so that the keys held when
    the bypass ends sound from where they stand and a note released meanwhile has ended as it would
    have. The output fades out over `fadeSeconds` when the bypass begins and in again over as long
    when it ends, from wherever the fade stands when the host switches back.

    Audio thread, after each block is rendered; `prepare` outside it. Nothing allocates.
*/
class BypassFade
{
public:
    static constexpr double fadeSeconds = 0.008;

    /** Fully heard, with the fade's length at this rate. */
    void prepare (double sampleRate) noexcept
    {
        const double samples =
            std::isfinite (sampleRate) && sampleRate > 0.0 ? std::round (sampleRate * fadeSeconds) : 1.0;
        length = static_cast<uint32_t> (std::clamp (samples, 1.0, 1.0e6));
        level = length;
    }

    /** Scales the block's channels by the fade towards silence (bypassed) or towards full level. */
    void apply (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept
    {
        const uint32_t target = bypassed ? 0 : length;
        const auto n = static_cast<uint32_t> (std::max (buffer.getNumSamples(), 0));
        if (level == target)
        {
            if (bypassed)
                buffer.clear();
            return;
        }

        // The gain of the block's sample i is the level after i + 1 steps, each of 1 / length.
        const uint32_t steps = std::min (n, bypassed ? level : length - level);
        const float scale = 1.0f / static_cast<float> (length);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            float* samples = buffer.getWritePointer (c);
            for (uint32_t i = 0; i < steps; ++i)
            {
                const auto stepped = bypassed ? level - i - 1 : level + i + 1;
                samples[i] *= static_cast<float> (stepped) * scale;
            }

            if (bypassed)
                std::fill (samples + steps, samples + n, 0.0f);
        }

        level = bypassed ? level - steps : level + steps;
    }

private:
    uint32_t length = 1;
    uint32_t level = 1;
};
