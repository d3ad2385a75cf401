/*
 * Drives a DSPKernel outside the plug-in. `prepare` copies rate-derived values into the kernel's
 * fields. `processBlock` splits each host block at the sample where each MIDI message takes effect
 * and renders the spans between in pieces of at most maxBlockSamples. `samplesRendered` carries
 * the absolute position from block to block: it feeds the transport and the message timestamps,
 * and `prepare` resets it. `prepare` also sizes the channel pointer list, so it must run before
 * the first `processBlock`.
 */
#include "tools/render/KernelHost.h"

#include "dsp/ProcessBlock.h"
#include "engine/MidiEventTiming.h"

#include <algorithm>
#include <cmath>

namespace vantrel::render
{

// The float constant widened to double is slightly below 0.02, so 44100 gives floor(881.99998) =
// 881 rather than 882.
uint64_t smoothingSamplesFor (double sampleRate) noexcept
{
    return static_cast<uint64_t> (std::floor (sampleRate * static_cast<double> (0.02f)));
}

KernelHost::KernelHost (DSPKernel& kernelToDrive)
    : kernel (kernelToDrive)
{
}

void KernelHost::prepare (double sampleRate, int32_t numChannels, uint64_t maxBlockSize)
{
    // All of the kernel's rate fields derive from the rate rounded to float, so the double
    // sampleRate and the ramp length agree with what single-precision code sees.
    const auto rate = static_cast<float> (sampleRate);
    const auto nyquist = rate * 0.5f;

    // Keeps at least one pointer, so a channel count of 0 or less gives a one-channel kernel,
    // since outputChannelCount follows the vector's size.
    channelPointers.assign (static_cast<std::size_t> (std::max (numChannels, 1)), nullptr);
    kernel.outputChannelCount = static_cast<int32_t> (channelPointers.size());
    kernel.sampleRate = static_cast<double> (rate);
    kernel.nyquist = nyquist;
    kernel.inverseNyquist = 1.0f / nyquist;

    const auto smoothing = smoothingSamplesFor (static_cast<double> (rate));
    kernel.smoothingSamples = smoothing;
    if (kernel.parameterList != nullptr)
        kernel.parameterList->smoothingSamples = smoothing;

    // A maxBlockSize of 0 leaves 0 here, and larger values are capped at maxBlockSamples.
    kernel.preparedBlockSamples = std::min (maxBlockSize, maxBlockSamples);
    kernel.prepare();
    samplesRendered = 0;
    // Pushes the stored tempo and playing flag into the kernel's transport after the kernel's own
    // prepare, so the transport holds the host's values whatever prepare left there.
    setTransport (bpm, playing);
}

void KernelHost::setTransport (double newBpm, bool isPlaying)
{
    bpm = newBpm;
    playing = isPlaying;
    kernel.transport.bpm = bpm;
    kernel.transport.isPlaying = playing;
}

// Looks the parameter up by name in list order and takes the first match. The ramp uses the length
// stored by the last `prepare`.
bool KernelHost::setParameter (const std::string& parameterId, float value)
{
    if (kernel.parameterList == nullptr)
        return false;

    for (const auto* parameter : kernel.parameterList->parametersInOrder)
    {
        if (parameter->name == parameterId)
        {
            kernel.setParameter (parameter->id, value, kernel.smoothingSamples);
            return true;
        }
    }

    return false;
}

void KernelHost::processBlock (float* const* channels, uint64_t numSamples, const TimedMidiMessage* messages,
                               std::size_t numMessages)
{
    // Copied on every block because callers may pass different buffers each time. `channels` must
    // hold at least as many pointers as `prepare` set up.
    for (std::size_t c = 0; c < channelPointers.size(); ++c)
        channelPointers[c] = channels[c];

    // Derives the position from the absolute sample count. For example, 96000 samples at 48 kHz is
    // 2 s, which is 4 quarter notes at 120 BPM. While stopped, the ppq position stays where it
    // was, but timeInSamples still advances.
    const double seconds = static_cast<double> (samplesRendered) / kernel.sampleRate;
    kernel.transport.ppqPosition = playing ? seconds * bpm / 60.0 : kernel.transport.ppqPosition;
    kernel.transport.timeInSamples = static_cast<double> (samplesRendered);

    // Guards against underflow when a block has zero samples.
    const uint64_t lastSample = numSamples > 0 ? numSamples - 1 : 0;
    uint64_t spanStart = 0;
    for (std::size_t i = 0; i < numMessages; ++i)
    {
        const auto& message = messages[i];
        // Keeps each position inside the current span and the block. For example, in a 64-sample
        // block, position 100 becomes 63, and a position before spanStart becomes spanStart.
        const auto position = std::clamp (message.position, spanStart, std::max (spanStart, lastSample));
        // The split point comes from MidiEventTiming rather than from the raw position.
        const auto start = MidiEventTiming::takesEffectAt (message.bytes.data(), message.numBytes, position, spanStart,
                                                           samplesRendered);

        // Messages that take effect at the same sample share one split. The samples before that
        // point are rendered before the message reaches the kernel.
        if (start != spanStart)
        {
            renderSpan (spanStart, start);
            spanStart = start;
        }

        // The timestamp is absolute: the samples of earlier blocks plus the clamped position, not
        // the split point.
        kernel.handleMidiMessage (message.bytes.data(), message.numBytes,
                                  static_cast<int64_t> (samplesRendered + position));
    }

    // Renders the rest of the block. A block without messages is rendered as a single span.
    renderSpan (spanStart, numSamples);
    samplesRendered += numSamples;
}

void KernelHost::renderSpan (uint64_t start, uint64_t end)
{
    // Cuts a span into pieces of at most maxBlockSamples. For example, 0 to 1000 with a limit of
    // 512 gives pieces of 512 and 488, each passing its start offset into the block.
    for (uint64_t pieceStart = start; pieceStart < end; pieceStart += maxBlockSamples)
    {
        const auto pieceLength = std::min (maxBlockSamples, end - pieceStart);
        kernel.outputChannels = channelPointers.data();
        kernel.process (static_cast<uint32_t> (pieceLength), pieceStart, 0);
    }
}

} // namespace vantrel::render
