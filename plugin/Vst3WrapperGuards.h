#pragma once

#include "plugin/PreparedPieces.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The SDK's interfaces only, as the wrapper sees them; their code is compiled once, with it.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wzero-as-null-pointer-constant", "-Wsign-conversion",
                                     "-Wredundant-decls", "-Wcast-align")
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <type_traits>

class PluginProcessor;

namespace juce
{
class AudioProcessor;
}

/** Guards for JUCE 7.0.5's VST3 wrapper and the VST3 SDK classes it builds on, which the plug-in's
    VST3 format compiles from a copy of JUCE's source with a call to each inserted
    (cmake/VantrelVst3Wrapper.cmake says where and why). The wrapper trusts what a host hands it:
    - a state's trailer: JUCE appends its private data (the bypass) to the processor's state as
      an 8-byte zero, a value tree in JUCE's binary layout, the tree's size as 8 bytes and
      "JUCEPrivateData". The wrapper subtracts the declared size without a check, so a forged size
      makes it read far outside the state, and the tree reader trusts every count it reads;
    - the state stream: it reads each chunk into the start of its buffer, so a stream that returns
      less than asked loses the state, and a stream that never ends is read until memory runs out;
      it writes a state in one call, so a stream that stores less than offered loses the rest, and
      it answers a restore as a success whether the processor took the state or not;
    - the block length: its scratch buffer holds the length the host prepared, and a longer block
      is copied into it all the same;
    - every index, count, size, rate and value of a call: the SDK's parameter container throws on a
      bad index, a block size is allocated as given, a negative channel count walks backwards, a
      SysEx size is taken as a signed length, a NaN value is stored and saved, and the counts of
      parameter queues and of their points are walked whatever they claim;
    - the threads: preparing frees the buffers that a concurrent block is writing.
*/
namespace Vst3WrapperGuards
{
/** The limits of what a host may set; a call beyond them is refused. A block longer than the
    prepared length still plays (in pieces), so the cap only bounds what is allocated.
*/
constexpr int maxBlockSamples = 1 << 16;
constexpr double minSampleRate = 1000.0;
constexpr double maxSampleRate = 1.0e6;

/** A state is a few kilobytes; a stream longer than this is refused rather than read on. */
constexpr size_t maxStateBytes = size_t { 16 } << 20;

/** Events of one block beyond this are dropped (the block still plays): JUCE adds each event with a
    walk over those before it, so the cost grows with the square of their number.
*/
constexpr int maxEventsPerBlock = 2048;

/** What the wrapper's MIDI buffers reserve when prepared, so that a block's events never make them
    grow on the audio thread: the largest event JUCE makes from a host event or a controller change
    takes 3 bytes of data and 6 of position and size.
*/
constexpr size_t maxEventBytes = 9;
constexpr size_t midiBytesPerBlock = (size_t) maxEventsPerBlock * maxEventBytes;

/** True while one more event fits in what the buffer reserved when prepared. */
inline bool hasRoomForEvent (const juce::MidiBuffer& midi) noexcept
{
    return (size_t) midi.data.size() + maxEventBytes <= midiBytesPerBlock;
}

/** Parameter queues of one block beyond this are not read: a host holds one queue for each
    parameter that changed, and the wrapper lists some two thousand (its own and one for each MIDI
    controller on each channel), while a count it merely claims would be walked for seconds.
*/
constexpr int maxParameterQueues = 8192;

/** The most buses and channels, over all buses of one direction, that a block may bring. */
constexpr int maxBuses = 8;
constexpr int maxChannels = 64;

inline bool isIndexBelow (int index, int count) noexcept { return index >= 0 && index < count; }

/** A block size and a sample rate the engine can prepare for: the rate is also a usable float. */
bool isSetupUsable (const Steinberg::Vst::ProcessSetup& setup) noexcept;

/** Bus counts that are not negative and buses that are there when counted; no more buses and
    channels than the pieces of a long block hold. Null channels (an inactive bus) are allowed.
*/
bool areBusesUsable (const Steinberg::Vst::AudioBusBuffers* buses, int numBuses) noexcept;
bool areBusesUsable (const Steinberg::Vst::ProcessData& data) noexcept;

/** Arrangement counts from 0 to `maxBuses`, with the arrays there when counted and no speaker in the
    top bit. */
bool areArrangementsGiven (const Steinberg::Vst::SpeakerArrangement* inputs, int numIns,
                           const Steinberg::Vst::SpeakerArrangement* outputs, int numOuts) noexcept;

/** The wrapper answers controller assignments of its one MIDI input bus from a table of 16 channels
    by the SDK's controller numbers.
*/
inline bool isControllerAssignmentAsked (int busIndex, int channel, int controller) noexcept
{
    return busIndex == 0 && isIndexBelow (channel, 16) && isIndexBelow (controller, Steinberg::Vst::kCountCtrlNumber);
}

/** A normalised value from a host is taken only when finite; 0..1 is the wrapper's to clamp. */
inline bool isValueUsable (double value) noexcept { return std::isfinite (value); }

/** A finite value from a host in the normalised range. The SDK prints the text of a plain
    parameter's value with all its digits into a buffer of 128 characters, and JUCE scales a
    controller's value into an integer unchecked.
*/
inline double normalised (double value) noexcept { return std::clamp (value, 0.0, 1.0); }

/** False for a value that is not finite; otherwise true, with `value` in the normalised range. */
inline bool takeNormalised (double& value) noexcept
{
    if (! isValueUsable (value))
        return false;

    value = normalised (value);
    return true;
}

/** Reads `stream` from where it stands to its end into `state`, continuing after reads that return
    less than asked, up to `maxStateBytes`. False when the stream is longer than that (nothing is
    restored then). A read that fails ends the stream; its bytes count only when `keepFailedReads`
    (a host known to report failure with the last bytes).
*/
bool readWholeStream (Steinberg::IBStream& stream, juce::MemoryBlock& state, bool keepFailedReads);

/** Writes `size` bytes to `stream`, continuing after writes that store less than offered. False
    when a write fails or stores nothing. A host's stream that does not report how much it stored
    is taken to have stored everything.
*/
bool writeWholeStream (Steinberg::IBStream& stream, const void* data, size_t size);

/** Whether the processor takes the state handed to it while this lives: false when it is the
    plug-in's own and refused the data, or was handed none; any other processor is taken to take it.
*/
class StateTaking
{
public:
    explicit StateTaking (const juce::AudioProcessor& processor);
    bool succeeded() const noexcept;

private:
    const PluginProcessor* own = nullptr;
    int takenBefore = 0;
};

/** A host's event list as the wrapper's conversion to MIDI may read it: at most
    `maxEventsPerBlock` events, as many as `midi` has room for, and no data events. The instrument
    reads no system-exclusive data, and JUCE's conversion of one allocates on the audio thread and
    takes its unsigned size as a signed length. Lives in the wrapper: `use` before each block.
*/
class HostEvents final : public Steinberg::Vst::IEventList
{
public:
    HostEvents& use (Steinberg::Vst::IEventList& hostList, const juce::MidiBuffer& midi) noexcept;

    Steinberg::int32 PLUGIN_API getEventCount() override { return count; }
    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& e) override;
    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event&) override { return Steinberg::kResultFalse; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Steinberg::Vst::IEventList* host = nullptr;
    const juce::MidiBuffer* filling = nullptr;
    Steinberg::int32 count = 0;
};

/** Keeps the block processing and the calls that prepare (and free) its buffers apart: `prepare`
    waits for a block in progress, since preparing is no real-time call; a block that finds a
    preparation in progress does not wait but plays silence (`Block` is then false). A host may
    call back into the component while it prepares (JUCE's wrapper notes hosts that do), so one
    thread may prepare within a preparation.
*/
class ProcessingGate
{
public:
    class Block
    {
    public:
        explicit Block (ProcessingGate& g) noexcept
            : gate (g)
            , entered (gate.mutex.try_lock())
        {
        }

        ~Block()
        {
            if (entered)
                gate.mutex.unlock();
        }

        Block (const Block&) = delete;
        Block& operator= (const Block&) = delete;

        explicit operator bool() const noexcept { return entered; }

    private:
        ProcessingGate& gate;
        const bool entered;
    };

    std::unique_lock<std::recursive_mutex> prepare() { return std::unique_lock<std::recursive_mutex> (mutex); }

private:
    std::recursive_mutex mutex;
};

/** Silences every output channel of a block the wrapper does not play, in the prepared sample size
    (the host's own field may differ from it).
*/
void silenceOutputs (Steinberg::Vst::ProcessData& data, bool inDoubles) noexcept;

/** True when `data` ends in "JUCEPrivateData" after a declared size that lies within the data and
    a value tree that the library's reader can walk within its bytes: every count no larger than
    the bytes left (each item takes at least one), no value beyond them, text in UTF-8, nesting at
    most `maxTreeDepth` deep, at most `XmlReader::maxDistinctNames` type and property names, and
    at most `maxReservedChildren` children declared over all trees (the reader reserves room for
    each before reading one, and keeps it) and at most `maxValues` values over all trees, array
    elements included (each one the reader keeps as a value of its own). An invalid child (an empty type) ends its
   parent's reading, and the grandparent reads on after it, as the library's reader does. The wrapper reads the private
   data only when this holds; otherwise the whole state goes to the processor, which reads only the length its own
   header gives.
*/
bool hasSafePrivateData (const void* data, size_t size);

constexpr int maxTreeDepth = 64;
constexpr int maxReservedChildren = 65536;
constexpr int maxValues = 65536;

/** Plays one host block through `processPiece` in pieces of at most the prepared length
    (`playInPreparedPieces`), each a copy of the host's process data whose channels start at the
    piece and whose MIDI holds the piece's events. The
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
    BlockPieces() { wholeBlockMidi.ensureSize (midiBytesPerBlock); }

    void prepare (int blockSamples) noexcept { preparedSamples = std::max (blockSamples, 0); }

    template <typename FloatType, typename ProcessData, typename ProcessContext, typename ProcessPiece>
    void process (ProcessData& data, ProcessContext& context, juce::MidiBuffer& midi, ProcessPiece&& processPiece)
    {
        if (data.numSamples >= 0 && data.numSamples <= preparedSamples)
        {
            processPiece (data);
            return;
        }

        if (data.numSamples < 0 || preparedSamples == 0 || ! areBusesUsable (data))
        {
            silenceOutputs (data, std::is_same_v<FloatType, double>);
            return;
        }

        const auto startContext = context;
        wholeBlockMidi.swapWith (midi);

        playInPreparedPieces ((int) data.numSamples, preparedSamples, wholeBlockMidi, midi,
                              [&] (int start, int length)
                              {
                                  auto piece = data;
                                  piece.numSamples = length;
                                  piece.inputs = offsetBuses<FloatType> (data.inputs, data.numInputs, start, inputs);
                                  piece.outputs =
                                      offsetBuses<FloatType> (data.outputs, data.numOutputs, start, outputs);
                                  advance (context, startContext, start);
                                  processPiece (piece);
                              });

        context = startContext;
    }

private:
    /** Copies of one direction's buses and their channel pointers, for one piece. */
    struct PieceBuses
    {
        std::array<Bus, maxBuses> buses {};
        std::array<float*, maxChannels> floatChannels {};
        std::array<double*, maxChannels> doubleChannels {};
    };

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
