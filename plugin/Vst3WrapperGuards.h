#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>

/** Guards for JUCE 7.0.5's VST3 wrapper, which the plug-in's VST3 format compiles from a copy of
    JUCE's source with a call to each inserted (cmake/VantrelVst3Wrapper.cmake says where and why).
    The wrapper trusts two things a host hands it:
    - a state's trailer: JUCE appends its private data (the bypass) to the processor's state as
      an 8-byte zero, a value tree in JUCE's binary layout, the tree's size as 8 bytes and
      "JUCEPrivateData". The wrapper subtracts the declared size without a check, so a forged size
      makes it read far outside the state, and the tree reader trusts every count it reads;
    - the block length: its scratch buffer holds the length the host prepared, and a longer block
      is copied into it all the same.
*/
namespace Vst3WrapperGuards
{
/** True when `data` ends in "JUCEPrivateData" after a declared size that lies within the data and
    a value tree that the library's reader can walk within its bytes: every count no larger than
    the bytes left (each item takes at least one), no value beyond them, text in UTF-8, nesting at
    most `maxTreeDepth` deep, at most `XmlSafety::maxDistinctNames` type and property names. The
    wrapper reads the private data only when this holds; otherwise the whole state goes to the
    processor, which reads only the length its own header gives.
*/
bool hasSafePrivateData (const void* data, size_t size);

constexpr int maxTreeDepth = 64;

/** Plays one host block through `processPiece` in pieces of at most the prepared length, each a
    copy of the host's process data whose channels start at the piece and whose MIDI holds the
    piece's events (at positions clamped into the block, as the processor clamps them). The
    host's transport position moves on with each piece, as if the host had sent those pieces.
    Blocks of the prepared length or less pass through unchanged; a negative length, nothing
    prepared, or more buses or channels than the pieces hold plays nothing and silences the
    outputs. No allocation unless one piece holds more MIDI than the buffers were sized for.
    `Bus` is the host's audio bus type.
*/
template <typename Bus>
class BlockPieces
{
public:
    BlockPieces() { wholeBlockMidi.ensureSize (4096); }

    void prepare (int blockSamples) noexcept { preparedSamples = std::max (blockSamples, 0); }

    template <typename FloatType, typename ProcessData, typename ProcessContext, typename ProcessPiece>
    void process (ProcessData& data, ProcessContext& context, juce::MidiBuffer& midi, ProcessPiece&& processPiece)
    {
        if (data.numSamples >= 0 && data.numSamples <= preparedSamples)
        {
            processPiece (data);
            return;
        }

        if (data.numSamples < 0 || preparedSamples == 0 || ! fits (data.inputs, data.numInputs) ||
            ! fits (data.outputs, data.numOutputs))
        {
            silenceOutputs<FloatType> (data);
            return;
        }

        const auto blockLength = (int) data.numSamples;
        const auto startContext = context;
        wholeBlockMidi.swapWith (midi);
        auto event = wholeBlockMidi.cbegin();

        for (int start = 0; start < blockLength; start += preparedSamples)
        {
            const auto end = std::min (start + preparedSamples, blockLength);
            auto piece = data;
            piece.numSamples = end - start;
            piece.inputs = offsetBuses<FloatType> (data.inputs, data.numInputs, start, inputs);
            piece.outputs = offsetBuses<FloatType> (data.outputs, data.numOutputs, start, outputs);
            midi.clear();

            for (; event != wholeBlockMidi.cend(); ++event)
            {
                const auto message = *event;
                const auto position = std::clamp (message.samplePosition, 0, blockLength - 1);

                if (position >= end)
                    break;

                midi.addEvent (message.data, message.numBytes, position - start);
            }

            advance (context, startContext, start);
            processPiece (piece);
        }

        context = startContext;
    }

private:
    static constexpr int maxBuses = 8;
    static constexpr int maxChannels = 64;

    /** Copies of one direction's buses and their channel pointers, for one piece. */
    struct PieceBuses
    {
        std::array<Bus, maxBuses> buses {};
        std::array<float*, maxChannels> floatChannels {};
        std::array<double*, maxChannels> doubleChannels {};
    };

    static bool fits (const Bus* buses, int numBuses)
    {
        if (numBuses < 0 || numBuses > maxBuses || (numBuses > 0 && buses == nullptr))
            return false;

        int channels = 0;

        for (int b = 0; b < numBuses; ++b)
            channels += std::max (0, (int) buses[b].numChannels);

        return channels <= maxChannels;
    }

    template <typename FloatType>
    static FloatType**& channelsOf (Bus& bus)
    {
        if constexpr (std::is_same_v<FloatType, float>)
            return bus.channelBuffers32;
        else
            return bus.channelBuffers64;
    }

    template <typename FloatType>
    static FloatType** storageOf (PieceBuses& pieceBuses)
    {
        if constexpr (std::is_same_v<FloatType, float>)
            return pieceBuses.floatChannels.data();
        else
            return pieceBuses.doubleChannels.data();
    }

    /** Copies of the host's buses whose channels start `offset` samples on; null channels (an
        inactive bus) stay null.
    */
    template <typename FloatType>
    static Bus* offsetBuses (Bus* buses, int numBuses, int offset, PieceBuses& pieceBuses)
    {
        if (numBuses == 0)
            return buses;

        auto* channels = storageOf<FloatType> (pieceBuses);

        for (int b = 0; b < numBuses; ++b)
        {
            auto& bus = pieceBuses.buses[(size_t) b];
            bus = buses[b];
            auto** hostChannels = channelsOf<FloatType> (buses[b]);

            if (hostChannels == nullptr)
                continue;

            for (int c = 0; c < bus.numChannels; ++c)
                channels[c] = hostChannels[c] != nullptr ? hostChannels[c] + offset : nullptr;

            channelsOf<FloatType> (bus) = channels;
            channels += std::max (0, (int) bus.numChannels);
        }

        return pieceBuses.buses.data();
    }

    template <typename FloatType, typename ProcessData>
    static void silenceOutputs (ProcessData& data)
    {
        if (data.numSamples <= 0 || data.outputs == nullptr)
            return;

        for (int b = 0; b < data.numOutputs; ++b)
            if (auto** channels = channelsOf<FloatType> (data.outputs[b]))
                for (int c = 0; c < data.outputs[b].numChannels; ++c)
                    if (channels[c] != nullptr)
                        std::fill (channels[c], channels[c] + data.numSamples, FloatType());
    }

    template <typename ProcessContext>
    static void advance (ProcessContext& context, const ProcessContext& start, int samples)
    {
        context.projectTimeSamples = start.projectTimeSamples + samples;
        context.continousTimeSamples = start.continousTimeSamples + samples;

        constexpr auto musicAndTempo = ProcessContext::kProjectTimeMusicValid | ProcessContext::kTempoValid;

        if ((start.state & musicAndTempo) == musicAndTempo && start.sampleRate > 0.0)
            context.projectTimeMusic = start.projectTimeMusic + samples / start.sampleRate * start.tempo / 60.0;
    }

    int preparedSamples = 0;
    juce::MidiBuffer wholeBlockMidi;
    PieceBuses inputs, outputs;
};
} // namespace Vst3WrapperGuards
