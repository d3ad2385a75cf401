#include "plugin/Vst3WrapperGuards.h"

#include "plugin/PluginProcessor.h"
#include "plugin/Utf8.h"
#include "plugin/XmlReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Vst3WrapperGuards
{
namespace
{
constexpr char privateDataIdentifier[] = "JUCEPrivateData";
constexpr size_t identifierBytes = sizeof (privateDataIdentifier) - 1;

/** Walks a value tree in the layout `juce::ValueTree::writeToStream` writes, the way
    `juce::ValueTree::readFromStream` reads it, but refusing everything that reader would take
    beyond the bytes: a string without its terminating zero, a count larger than the bytes left,
    a value longer than them, an empty binary value (the reader hands its copy a null pointer),
    nesting deeper than `maxTreeDepth`, text that is not UTF-8, more distinct names than
    `XmlReader::maxDistinctNames`, more children reserved in all than `maxReservedChildren`, and
    more values in all than `maxValues`.
*/
class TreeWalker
{
public:
    TreeWalker (const uint8_t* data, size_t size)
        : next (data)
        , end (data + size)
    {
    }

    enum class Tree
    {
        refused,
        /** An empty type: the reader returns an invalid tree, and its parent stops reading children. */
        invalid,
        read
    };

    /** How the reader reads one tree here, or `refused` when it would leave the bytes or the limits. */
    Tree walkTree (int depth)
    {
        if (depth > maxTreeDepth)
            return Tree::refused;

        size_t typeLength = 0;

        if (! skipString (typeLength))
            return Tree::refused;

        if (typeLength == 0)
            return Tree::invalid;

        int numProperties = 0;

        if (! readCompressedInt (numProperties))
            return Tree::refused;

        // A negative count ends this tree's reading; its parent reads on from here.
        if (numProperties < 0)
            return Tree::read;

        if (! isCountWithinBytes (numProperties))
            return Tree::refused;

        for (int i = 0; i < numProperties; ++i)
        {
            size_t nameLength = 0;

            if (! skipString (nameLength))
                return Tree::refused;

            // The reader reads a value only after a name.
            if (nameLength > 0 && ! walkValue (depth))
                return Tree::refused;
        }

        int numChildren = 0;

        // The reader reserves room for every child it is told of before it reads one, and keeps
        // the room: what all trees reserve together is bounded too.
        if (! readCompressedInt (numChildren) || ! isCountWithinBytes (numChildren) ||
            (numChildren > 0 && (reservedChildren += numChildren) > maxReservedChildren))
            return Tree::refused;

        // An invalid child ends only this tree; its parent reads on after it.
        for (int i = 0; i < numChildren; ++i)
            if (const auto child = walkTree (depth + 1); child != Tree::read)
                return child == Tree::refused ? Tree::refused : Tree::read;

        return Tree::read;
    }

private:
    size_t bytesLeft() const noexcept { return (size_t) (end - next); }

    bool isCountWithinBytes (int count) const noexcept { return count <= 0 || (size_t) count <= bytesLeft(); }

    bool skip (size_t bytes)
    {
        if (bytes > bytesLeft())
            return false;

        next += bytes;
        return true;
    }

    bool readByte (uint8_t& value)
    {
        if (next == end)
            return false;

        value = *next++;
        return true;
    }

    bool skipString (size_t& length)
    {
        const auto* zero = static_cast<const uint8_t*> (std::memchr (next, 0, bytesLeft()));

        if (zero == nullptr)
            return false;

        length = (size_t) (zero - next);
        const auto valid = isUtf8 (next, length) && names.add ({ reinterpret_cast<const char*> (next), length });
        next = zero + 1;
        return valid;
    }

    /** The text library walks text that is not UTF-8 past its end. */
    static bool isUtf8 (const uint8_t* text, size_t length)
    {
        return isValidUtf8 (reinterpret_cast<const char*> (text), length);
    }

    /** As `juce::InputStream::readCompressedInt`: a byte giving the length (top bit: negative),
        then up to four little-endian bytes; a longer length reads as 0.
    */
    bool readCompressedInt (int& value)
    {
        uint8_t sizeByte = 0;

        if (! readByte (sizeByte))
            return false;

        value = 0;
        const auto numBytes = (size_t) (sizeByte & 0x7f);

        if (sizeByte == 0 || numBytes > 4)
            return true;

        if (numBytes > bytesLeft())
            return false;

        uint32_t magnitude = 0;

        for (size_t i = 0; i < numBytes; ++i)
            magnitude |= (uint32_t) next[i] << (8 * i);

        next += numBytes;
        value = (int) magnitude;

        if ((sizeByte & 0x80) != 0)
            value = (int) (0u - magnitude);

        return true;
    }

    /** The markers `juce::var::writeToStream` writes before a value's data. */
    enum ValueMarker : uint8_t
    {
        intMarker = 1,
        trueMarker = 2,
        falseMarker = 3,
        doubleMarker = 4,
        stringMarker = 5,
        int64Marker = 6,
        arrayMarker = 7,
        binaryMarker = 8
    };

    /** As `juce::var::readFromStream`: a byte count, a marker, then the marker's data. */
    bool walkValue (int depth)
    {
        int numBytes = 0;

        // An array's elements take a byte each, but the reader keeps each as a value of its own.
        if (++values > maxValues || ! readCompressedInt (numBytes))
            return false;

        if (numBytes <= 0)
            return true;

        uint8_t marker = 0;

        if (! readByte (marker))
            return false;

        switch (marker)
        {
            case intMarker:
                return skip (4);
            case trueMarker:
            case falseMarker:
                return true;
            case doubleMarker:
            case int64Marker:
                return skip (8);
            case arrayMarker: // a count, then that many values
            {
                int count = 0;

                if (depth >= maxTreeDepth || ! readCompressedInt (count) || ! isCountWithinBytes (count))
                    return false;

                for (int i = 0; i < count; ++i)
                    if (! walkValue (depth + 1))
                        return false;

                return true;
            }
            case stringMarker:
                return (size_t) numBytes - 1 <= bytesLeft() && isUtf8 (next, (size_t) numBytes - 1) &&
                       skip ((size_t) numBytes - 1);
            case binaryMarker: // an empty block the reader copies through a null pointer
                return numBytes > 1 && skip ((size_t) numBytes - 1);
            default: // an undefined value or a marker the reader does not know: the bytes
                return skip ((size_t) numBytes - 1);
        }
    }

    const uint8_t* next;
    const uint8_t* end;
    int64_t reservedChildren = 0;
    int values = 0;
    /** The reader keeps every type and property name in the library's name pool. */
    XmlReader::DistinctNames names;
};
} // namespace

bool hasSafePrivateData (const void* data, size_t size)
{
    // The state, an 8-byte zero, the tree, the tree's size, the identifier.
    constexpr auto sizeBytes = sizeof (uint64_t);

    if (data == nullptr || size < identifierBytes + 2 * sizeBytes)
        return false;

    const auto* bytes = static_cast<const uint8_t*> (data);

    if (std::memcmp (bytes + size - identifierBytes, privateDataIdentifier, identifierBytes) != 0)
        return false;

    uint64_t treeBytes = 0;

    for (size_t i = 0; i < sizeBytes; ++i)
        treeBytes |= (uint64_t) bytes[size - identifierBytes - sizeBytes + i] << (8 * i);

    if (treeBytes > size - identifierBytes - 2 * sizeBytes)
        return false;

    const auto* tree = bytes + size - identifierBytes - sizeBytes - treeBytes;
    return treeBytes == 0 || TreeWalker (tree, (size_t) treeBytes).walkTree (0) != TreeWalker::Tree::refused;
}

bool isSetupUsable (const Steinberg::Vst::ProcessSetup& setup) noexcept
{
    // The engine runs in single precision: a rate that is positive as a double can be zero as a
    // float, and every sample would be NaN.
    const auto rate = setup.sampleRate;
    return setup.maxSamplesPerBlock > 0 && setup.maxSamplesPerBlock <= maxBlockSamples && std::isfinite (rate) &&
           rate >= minSampleRate && rate <= maxSampleRate;
}

bool areBusesUsable (const Steinberg::Vst::AudioBusBuffers* buses, int numBuses) noexcept
{
    if (numBuses < 0 || numBuses > maxBuses || (numBuses > 0 && buses == nullptr))
        return false;

    int channels = 0;

    for (int b = 0; b < numBuses; ++b)
    {
        if (buses[b].numChannels < 0)
            return false;

        channels += (int) std::min (buses[b].numChannels, (Steinberg::int32) maxChannels + 1);
    }

    return channels <= maxChannels;
}

bool areBusesUsable (const Steinberg::Vst::ProcessData& data) noexcept
{
    return areBusesUsable (data.inputs, data.numInputs) && areBusesUsable (data.outputs, data.numOutputs);
}

bool areArrangementsGiven (const Steinberg::Vst::SpeakerArrangement* inputs, int numIns,
                           const Steinberg::Vst::SpeakerArrangement* outputs, int numOuts) noexcept
{
    if (numIns < 0 || numOuts < 0 || numIns > maxBuses || numOuts > maxBuses || (numIns > 0 && inputs == nullptr) ||
        (numOuts > 0 && outputs == nullptr))
        return false;

    // No speaker holds the top bit; JUCE reads an arrangement through a signed 64-bit number, and
    // that bit alone overflows its negation.
    const auto usesTopBit = [] (Steinberg::Vst::SpeakerArrangement a) { return (a >> 63) != 0; };
    return std::none_of (inputs, inputs + numIns, usesTopBit) && std::none_of (outputs, outputs + numOuts, usesTopBit);
}

bool writeWholeStream (Steinberg::IBStream& stream, const void* data, size_t size)
{
    const auto* next = static_cast<const char*> (data);

    for (auto left = size; left > 0;)
    {
        const auto offered = (Steinberg::int32) std::min (left, (size_t) std::numeric_limits<Steinberg::int32>::max());
        Steinberg::int32 stored = -1;

        if (stream.write (const_cast<char*> (next), offered, &stored) != Steinberg::kResultOk || stored == 0)
            return false;

        const auto taken = stored < 0 || stored > offered ? offered : stored;
        next += taken;
        left -= (size_t) taken;
    }

    return true;
}

StateTaking::StateTaking (const juce::AudioProcessor& processor)
    : own (dynamic_cast<const PluginProcessor*> (&processor))
    , takenBefore (own != nullptr ? own->getStatesTaken() : 0)
{
}

bool StateTaking::succeeded() const noexcept { return own == nullptr || own->getStatesTaken() > takenBefore; }

bool readWholeStream (Steinberg::IBStream& stream, juce::MemoryBlock& state, bool keepFailedReads)
{
    constexpr size_t bytesPerRead = 1 << 16;
    size_t used = 0;
    state.setSize (0);

    for (;;)
    {
        if (state.getSize() < used + bytesPerRead)
            state.setSize (std::max (used + bytesPerRead, 2 * state.getSize()));

        const auto asked = (Steinberg::int32) std::min (bytesPerRead, state.getSize() - used);
        Steinberg::int32 read = 0;
        const auto result = stream.read (static_cast<char*> (state.getData()) + used, asked, &read);

        if (read <= 0 || (result != Steinberg::kResultOk && ! keepFailedReads))
            break;

        // A stream that claims more than it was asked for has written no more than that.
        used += (size_t) std::min (read, asked);

        if (used > maxStateBytes)
        {
            state.reset();
            return false;
        }

        if (result != Steinberg::kResultOk)
            break;
    }

    state.setSize (used);
    return true;
}

HostEvents& HostEvents::use (Steinberg::Vst::IEventList& hostList, const juce::MidiBuffer& midi) noexcept
{
    host = &hostList;
    filling = &midi;
    count = std::clamp (hostList.getEventCount(), Steinberg::int32 { 0 }, Steinberg::int32 { maxEventsPerBlock });
    return *this;
}

Steinberg::tresult PLUGIN_API HostEvents::getEvent (Steinberg::int32 index, Steinberg::Vst::Event& e)
{
    // The conversion asks for each event after adding those before it.
    if (host == nullptr || ! isIndexBelow (index, count) || ! hasRoomForEvent (*filling) ||
        host->getEvent (index, e) != Steinberg::kResultOk)
        return Steinberg::kResultFalse;

    return e.type == Steinberg::Vst::Event::kDataEvent ? Steinberg::kResultFalse : Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API HostEvents::queryInterface (const Steinberg::TUID, void** object)
{
    // Handed only to the wrapper's own conversion, which asks for nothing else.
    if (object != nullptr)
        *object = nullptr;

    return Steinberg::kNoInterface;
}

void silenceOutputs (Steinberg::Vst::ProcessData& data, bool inDoubles) noexcept
{
    if (data.numSamples <= 0 || ! areBusesUsable (data.outputs, data.numOutputs))
        return;

    for (int b = 0; b < data.numOutputs; ++b)
    {
        auto& bus = data.outputs[b];

        for (int c = 0; c < bus.numChannels; ++c)
        {
            if (inDoubles)
            {
                if (bus.channelBuffers64 != nullptr && bus.channelBuffers64[c] != nullptr)
                    std::fill (bus.channelBuffers64[c], bus.channelBuffers64[c] + data.numSamples, 0.0);
            }
            else if (bus.channelBuffers32 != nullptr && bus.channelBuffers32[c] != nullptr)
            {
                std::fill (bus.channelBuffers32[c], bus.channelBuffers32[c] + data.numSamples, 0.0f);
            }
        }
    }
}
} // namespace Vst3WrapperGuards
