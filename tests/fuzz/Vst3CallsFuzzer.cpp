// Calls the VST3 component's and controller's interfaces in random sequences with random arguments,
// as a sloppy host might: setups with any block size and rate, activation in any order, blocks
// with any bus and channel counts, events and parameter changes, parameter indexes and values,
// controller assignments, bus arrangements and states read in pieces. Through JUCE's wrapper as
// the plug-in's VST3 format compiles it, with its guards. A finding is a crash, a sanitizer
// report, a hang, a request for gigabytes, or a block or value that is not finite.

#include "FuzzPresetSupport.h"
#include "host/Vst3RawHost.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Steinberg;
using Vst3RawHost::Plugin;

// Declared here and called directly, so the factory comes from the plug-in code linked into this
// fuzzer rather than from a loaded bundle.
extern "C" IPluginFactory* PLUGIN_API GetPluginFactory();

namespace
{
// Length of the one sample buffer that every host channel points at. It is also the upper bound
// for a block's numSamples and for the in-range event offsets, so an honest block never asks for
// more samples than the buffer holds.
constexpr int maxHostSamples = 8192;

/** One plug-in for the whole run: made once, since making one takes far longer than a sequence. */
struct Fixture
{
    // JUCE must be running before the factory is asked for the plug-in. The check for a non-empty
    // ID list keeps `ids.size() - 1` in anyParameter from wrapping.
    Fixture()
    {
        FuzzPresetSupport::startJuceOnce();
        auto* factory = GetPluginFactory();
        VANTREL_FUZZ_CHECK (factory != nullptr, "no plug-in factory");
        plugin = std::make_unique<Plugin> (*factory);
        VANTREL_FUZZ_CHECK (plugin->isReady(), "the plug-in does not start");
        parameterIds = plugin->parameterIds();
        VANTREL_FUZZ_CHECK (! parameterIds.empty(), "no parameters");
    }

    std::unique_ptr<Plugin> plugin;
    std::vector<Vst::ParamID> parameterIds;
};

// Half the time it picks an edge value around `usual`; with 512 that is -1, 0, 1, 2, 512, 513,
// INT_MAX or INT_MIN. Otherwise it picks a plain value in -2..usual+2.
int32 anyCount (FuzzedDataProvider& in, int32 usual)
{
    const int32 picks[] = { -1, 0, 1, 2, usual, usual + 1, INT_MAX, INT_MIN };
    return in.ConsumeBool() ? in.PickValueInArray (picks) : in.ConsumeIntegralInRange<int32> (-2, usual + 2);
}

// A boundary, NaN, an infinity or a subnormal-sized value half the time, otherwise any double the
// input spells.
double anyValue (FuzzedDataProvider& in)
{
    const double picks[] = { 0.0,
                             1.0,
                             -1.0,
                             2.0,
                             std::numeric_limits<double>::quiet_NaN(),
                             1e-40,
                             1e300,
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::infinity() };
    return in.ConsumeBool() ? in.PickValueInArray (picks) : in.ConsumeFloatingPoint<double>();
}

// Usual rates mixed with zero, negative, tiny, huge and NaN rates.
double anyRate (FuzzedDataProvider& in)
{
    const double picks[] = { 44100.0,  48000.0, 8000.0,
                             192000.0, 1e-40,   0.0,
                             -48000.0, 1e300,   std::numeric_limits<double>::quiet_NaN() };
    return in.ConsumeBool() ? in.PickValueInArray (picks) : in.ConsumeFloatingPoint<double>();
}

// Half the time a parameter the plug-in has, otherwise any 32-bit ID, which is mostly an unknown
// one.
Vst::ParamID anyParameter (FuzzedDataProvider& in, const std::vector<Vst::ParamID>& ids)
{
    return in.ConsumeBool() ? ids[in.ConsumeIntegralInRange<size_t> (0, ids.size() - 1)]
                            : in.ConsumeIntegral<Vst::ParamID>();
}

/** A host's buses: `numBuses` of up to 9 channels each over shared sample buffers; some channel
    lists or channels left null, counts sometimes negative.
*/
struct HostBuses
{
    // A negative or zero bus count is kept in `count` for the host to report, but at least one bus
    // is stored so `data()` has something to point at. Every channel starts as the start of
    // `samples`, so all channels of all buses alias one buffer.
    HostBuses (FuzzedDataProvider& in, std::vector<float>& samples)
    {
        const auto numBuses = in.ConsumeIntegralInRange<int32> (-1, 9);
        count = numBuses;
        buses.resize ((size_t) std::max (numBuses, 1));
        channels.resize (buses.size());

        for (size_t b = 0; b < buses.size(); ++b)
        {
            const auto numChannels = in.ConsumeIntegralInRange<int32> (-1, 9);
            buses[b].numChannels = numChannels;
            // A channel count of -1 gives an empty list while the bus still declares -1.
            channels[b].assign ((size_t) std::max (numChannels, 0), samples.data());

            for (auto& channel : channels[b])
                if (in.ConsumeIntegralInRange (0, 15) == 0)
                    channel = nullptr;

            // One bus in sixteen hands over no channel list at all, whatever count it declares.
            buses[b].channelBuffers32 = in.ConsumeIntegralInRange (0, 15) == 0 ? nullptr : channels[b].data();
        }
    }

    // Null only for a declared count of zero; a count of -1 still passes the single stored bus.
    Vst::AudioBusBuffers* data() { return count == 0 && buses.size() == 1 ? nullptr : buses.data(); }

    int32 count = 0;
    std::vector<Vst::AudioBusBuffers> buses;
    std::vector<std::vector<float*>> channels;
};

void process (FuzzedDataProvider& in, Plugin& plugin, const std::vector<Vst::ParamID>& ids)
{
    // Input and output buses share this zeroed buffer, so whatever the plug-in writes to any
    // output lands here for the check at the end.
    std::vector<float> samples ((size_t) maxHostSamples, 0.0f);
    HostBuses inputs (in, samples), outputs (in, samples);

    Vst3RawHost::Events events;
    // Mostly few events, sometimes up to 5000; the loop also stops when the input is used up.
    const auto numEvents = in.ConsumeBool() ? in.ConsumeIntegralInRange (0, 16) : in.ConsumeIntegralInRange (0, 5000);

    for (int i = 0; i < numEvents && in.remaining_bytes() > 0; ++i)
    {
        static const uint8 bytes[16] {};
        Vst::Event e {};
        e.type = (uint16) in.ConsumeIntegralInRange (0, 6);
        e.sampleOffset =
            in.ConsumeBool() ? in.ConsumeIntegralInRange (-2, maxHostSamples) : in.ConsumeIntegral<int32>();
        // The noteOn members are filled whatever the type, so other event types read these bytes
        // through their own member of the event union.
        e.noteOn.channel = in.ConsumeIntegral<int16>();
        e.noteOn.pitch = in.ConsumeIntegral<int16>();
        e.noteOn.velocity = (float) anyValue (in);

        if (e.type == Vst::Event::kDataEvent)
        {
            // Data events point at the shared zero bytes and carry any declared size and type.
            e.data.size = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32> (0, 16) : in.ConsumeIntegral<uint32>();
            e.data.type = in.ConsumeIntegral<uint32>();
            e.data.bytes = bytes;
        }

        events.events.push_back (e);
    }

    // One block in eight declares an event count, `declaredCount`, that need not match the events
    // pushed.
    if (in.ConsumeIntegralInRange (0, 7) == 0)
        events.declaredCount = anyCount (in, (int32) events.events.size());

    Vst3RawHost::ParameterChanges changes;
    const auto numChanges = in.ConsumeIntegralInRange (0, 8);

    for (int i = 0; i < numChanges; ++i)
    {
        // Each change adds a queue with one point, then up to three more points with any offset
        // are added to that newest queue.
        changes.add (anyParameter (in, ids), anyValue (in));

        for (int p = in.ConsumeIntegralInRange (0, 3); p > 0; --p)
            changes.queues.back().points.emplace_back (in.ConsumeIntegral<int32>(), anyValue (in));
    }

    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    // From -2 up to the buffer length, so negative and empty blocks occur too.
    data.numSamples = in.ConsumeIntegralInRange (-2, maxHostSamples);
    data.numInputs = inputs.count;
    data.inputs = inputs.data();
    data.numOutputs = outputs.count;
    data.outputs = outputs.data();
    data.inputEvents = in.ConsumeBool() ? &events : nullptr;
    data.inputParameterChanges = in.ConsumeBool() ? &changes : nullptr;

    // Only a block the plug-in accepted is checked. Since every channel aliases `samples`,
    // scanning it covers every output channel.
    if (plugin.processor->process (data) == kResultOk)
        for (const auto sample : samples)
            VANTREL_FUZZ_CHECK (std::isfinite (sample), "a block that is not finite");
}

void call (FuzzedDataProvider& in, Fixture& fixture)
{
    auto& plugin = *fixture.plugin;
    const auto& ids = fixture.parameterIds;

    // Values 0 to 11 pick one interface call each; 12 falls to the default case.
    switch (in.ConsumeIntegralInRange (0, 12))
    {
        case 0:
        {
            auto setup = Plugin::setup (anyRate (in), anyCount (in, 512));
            // One setup in eight asks for 64-bit samples, while `process` always sends 32-bit
            // buffers.
            setup.symbolicSampleSize = in.ConsumeIntegralInRange (0, 7) == 0 ? Vst::kSample64 : Vst::kSample32;
            plugin.processor->setupProcessing (setup);
            break;
        }
        case 1:
            plugin.component->setActive (in.ConsumeBool());
            break;
        case 2:
            plugin.processor->setProcessing (in.ConsumeBool());
            break;
        case 3:
            process (in, plugin, ids);
            break;
        case 4:
        {
            Vst::ParameterInfo info {};
            // Indexes around the real count, including negative and far out of range ones.
            plugin.controller->getParameterInfo (anyCount (in, plugin.controller->getParameterCount()), info);
            break;
        }
        case 5:
            plugin.controller->setParamNormalized (anyParameter (in, ids), anyValue (in));
            break;
        case 6:
        {
            Vst::String128 text {};
            const auto id = anyParameter (in, ids);
            const auto value = plugin.controller->getParamNormalized (id);
            // Checked for any ID, unknown ones included: the controller must still report a finite
            // value inside 0..1.
            VANTREL_FUZZ_CHECK (std::isfinite (value) && value >= 0.0 && value <= 1.0, "a value outside 0..1");
            plugin.controller->getParamStringByValue (id, in.ConsumeBool() ? value : anyValue (in), text);
            break;
        }
        case 7:
        {
            Vst::ParamID id = 0;
            // Bus index near 1, channel near 16 and controller number near 130, with the casts
            // truncating the large edge values.
            plugin.midiMapping->getMidiControllerAssignment (anyCount (in, 1), (int16) anyCount (in, 16),
                                                             (Vst::CtrlNumber) anyCount (in, 130), id);
            break;
        }
        case 8:
        {
            // Four copies of one arrangement. Each side is sometimes given a null pointer, and its
            // count may be -1 or larger than what is in use.
            std::vector<Vst::SpeakerArrangement> arrangements (4, in.ConsumeIntegral<Vst::SpeakerArrangement>());
            const auto numIns = in.ConsumeIntegralInRange<int32> (-1, 4);
            const auto numOuts = in.ConsumeIntegralInRange<int32> (-1, 4);
            plugin.processor->setBusArrangements (in.ConsumeBool() ? arrangements.data() : nullptr, numIns,
                                                  in.ConsumeBool() ? arrangements.data() : nullptr, numOuts);
            break;
        }
        case 9:
        {
            const auto type = in.ConsumeBool() ? Vst::kAudio : Vst::kEvent;
            const auto direction = in.ConsumeBool() ? Vst::kInput : Vst::kOutput;
            // The same index is used for the query and for the activation, so both see the same
            // out-of-range values.
            const auto index = anyCount (in, 1);
            Vst::BusInfo info {};
            plugin.component->getBusInfo (type, direction, index, info);
            plugin.component->activateBus (type, direction, index, in.ConsumeBool());
            break;
        }
        case 10:
        {
            // The stream hands the state over in reads of `bytesPerRead` bytes. It is either a
            // real saved state with junk appended, or junk alone.
            const auto bytesPerRead = in.ConsumeIntegralInRange (1, 5000);
            auto bytes = in.ConsumeBytes<char> (in.ConsumeIntegralInRange<size_t> (0, 4096));
            auto state = in.ConsumeBool() ? plugin.getState() : juce::MemoryBlock();
            state.append (bytes.data(), bytes.size());
            Vst3RawHost::Stream stream (state, bytesPerRead);
            plugin.component->setState (&stream);
            break;
        }
        case 11:
            // The result is dropped: saving whatever state earlier calls left is itself the check.
            plugin.getState();
            break;
        default:
        {
            // Rare: a stream that never ends is read up to the cap each time.
            if (in.ConsumeIntegralInRange (0, 15) == 0)
            {
                auto stream = Vst3RawHost::Stream::endless();
                plugin.component->setState (&stream);
            }

            break;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& fixture = FuzzPresetSupport::fixtureOnce<Fixture>();
    const FuzzPresetSupport::InputScope scope;

    // Every sequence starts from a plug-in prepared as hosts prepare it.
    fixture.plugin->component->setActive (false);
    // Deactivating first lets start prepare the plug-in afresh even when the previous sequence
    // left it active; a plug-in that will not start again ends the run.
    VANTREL_FUZZ_CHECK (fixture.plugin->start(), "the plug-in does not start again");

    FuzzedDataProvider in (data, size);

    // At most 64 calls per input, fewer when the bytes run out first.
    for (int calls = 0; calls < 64 && in.remaining_bytes() > 0; ++calls)
        call (in, fixture);

    return 0;
}
