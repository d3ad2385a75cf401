#pragma once

#include "engine/ValueRamp.h"

#include <array>
#include <cstddef>
#include <cstdint>

/** The per-channel (MPE) controllers of the 16 MIDI channels, each smoothed by its own ramp.

    Values are posted from the MIDI handler's thread (`setChannelValues`) and rendered on the audio
    thread; each kind ramps over its own time when the audio thread takes a new value up.
*/
class ChannelControlRamps
{
public:
    enum class Kind
    {
        pitchBend, // semitones, ±48; ramps over 12.5 ms
        pressure,  // squared channel pressure, 0..1; ramps over 80 ms
        slide      // CC74, 0..1; ramps over 24.5 ms
    };

    static constexpr int numChannels = 16;

    /** Posts values[c] to channel c's ramp of the kind, for all 16 channels. */
    void setChannelValues (Kind kind, const float* values) noexcept;

    /** Takes up the channel's posted value and renders n samples of it; a channel outside 0..15 is
        clamped into range. Audio thread.
    */
    float* render (Kind kind, int channel, uint64_t n) noexcept;

    /** As `render`, and sets `changed` as ValueRamp::render does: false when the returned buffer
        holds what it held after the ramp's last render.
    */
    float* render (Kind kind, int channel, uint64_t n, bool& changed) noexcept
    {
        // Inline: every voice asks for each kind in every block, and most blocks find nothing to do.
        const int clamped = channel < 0 ? 0 : (channel < numChannels ? channel : numChannels - 1);
        auto& ramp = ramps[static_cast<std::size_t> (kind)][static_cast<std::size_t> (clamped)];
        if (ramp.hasPendingRequest())
            ramp.startPendingRamp (rampLength (kind));
        return ramp.render (n, changed);
    }

    /** The ramp length of a kind at the current sample rate, in whole samples. */
    uint64_t rampLength (Kind kind) const noexcept;

    double sampleRate = 44100.0;

private:
    static constexpr int numKinds = 3;

    std::array<std::array<ValueRamp, numChannels>, numKinds> ramps;
};
