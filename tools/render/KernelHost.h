#pragma once

#include "engine/DSPKernel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::render
{

/** A short MIDI message at a sample position inside a host block. */
struct TimedMidiMessage
{
    std::array<uint8_t, 3> bytes {};
    uint8_t numBytes = 0;
    uint64_t position = 0;
};

/** Drives a kernel the way the plug-in processor does, without JUCE, for the offline renderer, the
    engine tests and the benchmarks.

    `prepare` sets the kernel's rate fields as the processor's preparation does (the rate rounded
    to single precision, Nyquist values, channel count, the 20 ms ramp length, the longest piece)
    and calls the kernel's `prepare`. `processBlock` renders one host block: it splits the block where each
    message takes effect (`MidiEventTiming::takesEffectAt`), hands each span's messages to the
    kernel and renders the span in pieces of at most maxBlockSamples, as the processor does.
    Message positions are clamped into the block; a message earlier than the span it would open
    counts as at the span's start. The transport advances with the rendered samples while it plays.

    `processBlock` allocates nothing. One thread.
*/
class KernelHost
{
public:
    explicit KernelHost (DSPKernel& kernelToDrive);

    /** numChannels is 1 or 2, as the processor's buses allow; maxBlockSize is the longest host
        block to come, as a host prepares a plug-in for it (0: not said).
    */
    void prepare (double sampleRate, int32_t numChannels, uint64_t maxBlockSize = 0);

    /** The host tempo and whether the transport plays; the position starts at 0. */
    void setTransport (double bpm, bool playing);

    /** Sets the host parameter with this ID, as the processor's parameter listener does. Returns
        false when no host parameter has the ID.
    */
    bool setParameter (const std::string& parameterId, float value);

    /** Renders numSamples into channels[0 ... numChannels − 1] (from their first sample), with the
        block's messages in position order.
    */
    void processBlock (float* const* channels, uint64_t numSamples, const TimedMidiMessage* messages,
                       std::size_t numMessages);

    DSPKernel& kernel;

    /** Samples rendered since `prepare`. */
    uint64_t samplesRendered = 0;

private:
    void renderSpan (uint64_t start, uint64_t end);

    std::vector<float*> channelPointers;
    double bpm = 120.0;
    bool playing = false;
};

/** The ramp length the processor derives from the sample rate: floor(rate × 0.02), the constant in
    single precision and the product in double (881 at 44.1 kHz, 959 at 48 kHz).
*/
uint64_t smoothingSamplesFor (double sampleRate) noexcept;

} // namespace vantrel::render
