#pragma once

#include <juce_core/juce_core.h>

// The interfaces only: their implementation is compiled once, in the program's own JUCE or with
// the wrapper.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

/** A host that calls the VST3 interfaces directly, with whatever arguments it is given: the
    plug-in's component and controller made through its factory and connected to each other, and
    the host's side of streams, events and parameter changes. JUCE's own hosting checks what it
    passes; a raw host passes what a sloppy host would.
*/
namespace Vst3RawHost
{
using namespace Steinberg;

/** Reference counting for objects that live on the host's stack or in its members. */
template <typename Interface>
class HostObject : public Interface
{
public:
    tresult PLUGIN_API queryInterface (const TUID asked, void** object) override
    {
        if (FUnknownPrivate::iidEqual (asked, Interface::iid) || FUnknownPrivate::iidEqual (asked, FUnknown::iid))
        {
            *object = this;
            return kResultOk;
        }

        *object = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

/** A stream over bytes: reads return at most `bytesPerRead` each, writes store at most
    `bytesPerWrite` each (and say so); `endless` streams return zeros for ever. It tells its size,
    as hosts that hold the whole state in memory do.
*/
class Stream final : public IBStream, public ISizeableStream
{
public:
    Stream() = default;

    explicit Stream (juce::MemoryBlock content, int maxBytesPerRead = 1 << 30, int maxBytesPerWrite = 1 << 30)
        : bytes (std::move (content))
        , bytesPerRead (maxBytesPerRead)
        , bytesPerWrite (maxBytesPerWrite)
    {
    }

    static Stream endless()
    {
        Stream s;
        s.isEndless = true;
        return s;
    }

    const juce::MemoryBlock& getData() const { return bytes; }

    tresult PLUGIN_API queryInterface (const TUID asked, void** object) override
    {
        if (FUnknownPrivate::iidEqual (asked, IBStream::iid) || FUnknownPrivate::iidEqual (asked, FUnknown::iid))
            *object = static_cast<IBStream*> (this);
        else if (FUnknownPrivate::iidEqual (asked, ISizeableStream::iid))
            *object = static_cast<ISizeableStream*> (this);
        else
            *object = nullptr;

        return *object != nullptr ? kResultOk : kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        auto count = (int64) std::clamp (numBytes, 0, bytesPerRead);

        if (! isEndless)
            count = std::clamp<int64> ((int64) bytes.getSize() - position, 0, count);

        if (count > 0 && isEndless)
            std::memset (buffer, 0, (size_t) count);
        else if (count > 0)
            std::memcpy (buffer, static_cast<const char*> (bytes.getData()) + position, (size_t) count);

        position += count;

        if (numBytesRead != nullptr)
            *numBytesRead = (int32) count;

        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        const auto count = std::clamp (numBytes, 0, bytesPerWrite);
        const auto end = (size_t) position + (size_t) count;

        if (end > bytes.getSize())
            bytes.setSize (end, true);

        if (count > 0)
            std::memcpy (static_cast<char*> (bytes.getData()) + position, buffer, (size_t) count);
        position = (int64) end;

        if (numBytesWritten != nullptr)
            *numBytesWritten = count;

        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 offset, int32 mode, int64* result) override
    {
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : size();
        position = std::clamp<int64> (base + offset, 0, isEndless ? base + offset : size());

        if (result != nullptr)
            *result = position;

        return kResultTrue;
    }

    tresult PLUGIN_API tell (int64* result) override
    {
        if (result != nullptr)
            *result = position;

        return kResultOk;
    }

    tresult PLUGIN_API getStreamSize (int64& result) override
    {
        result = size();
        return kResultOk;
    }

    tresult PLUGIN_API setStreamSize (int64) override { return kNotImplemented; }

private:
    int64 size() const { return isEndless ? (int64) 1 << 40 : (int64) bytes.getSize(); }

    juce::MemoryBlock bytes;
    int bytesPerRead = 1 << 30;
    int bytesPerWrite = 1 << 30;
    int64 position = 0;
    bool isEndless = false;
};

/** The host's events of one block; `declaredCount` overrides how many it says it holds. */
class Events final : public HostObject<Vst::IEventList>
{
public:
    std::vector<Vst::Event> events;
    std::optional<int32> declaredCount;

    int32 PLUGIN_API getEventCount() override { return declaredCount.value_or ((int32) events.size()); }

    tresult PLUGIN_API getEvent (int32 index, Vst::Event& e) override
    {
        if (index < 0 || (size_t) index >= events.size())
            return kResultFalse;

        e = events[(size_t) index];
        return kResultOk;
    }

    tresult PLUGIN_API addEvent (Vst::Event& e) override
    {
        events.push_back (e);
        return kResultOk;
    }

    static Vst::Event noteOn (int16 pitch, int32 offset = 0)
    {
        Vst::Event e {};
        e.type = Vst::Event::kNoteOnEvent;
        e.sampleOffset = offset;
        e.noteOn.pitch = pitch;
        e.noteOn.velocity = 0.8f;
        e.noteOn.noteId = -1;
        return e;
    }
};

/** One parameter's points in a block. */
class ValueQueue final : public HostObject<Vst::IParamValueQueue>
{
public:
    Vst::ParamID id = 0;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
    /** Overrides how many points it says it holds. */
    std::optional<int32> declaredCount;
    /** How often the plug-in asked for a point. */
    int64_t pointsAsked = 0;

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return declaredCount.value_or ((int32) points.size()); }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        ++pointsAsked;

        if (index < 0 || (size_t) index >= points.size())
            return kResultFalse;

        std::tie (sampleOffset, value) = points[(size_t) index];
        return kResultOk;
    }

    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override
    {
        index = (int32) points.size();
        points.emplace_back (sampleOffset, value);
        return kResultOk;
    }
};

/** The host's parameter changes of one block. */
class ParameterChanges final : public HostObject<Vst::IParameterChanges>
{
public:
    std::vector<ValueQueue> queues;
    /** Overrides how many queues it says it holds. */
    std::optional<int32> declaredCount;
    /** How often the plug-in asked for a queue. */
    int64_t queuesAsked = 0;

    void add (Vst::ParamID id, Vst::ParamValue value)
    {
        queues.emplace_back();
        queues.back().id = id;
        queues.back().points.emplace_back (0, value);
    }

    int32 PLUGIN_API getParameterCount() override { return declaredCount.value_or ((int32) queues.size()); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        ++queuesAsked;
        return index >= 0 && (size_t) index < queues.size() ? &queues[(size_t) index] : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        index = (int32) queues.size();
        queues.emplace_back();
        queues.back().id = id;
        return &queues.back();
    }
};

/** The plug-in's component and controller, made through `factory`, initialised and connected. */
class Plugin
{
public:
    explicit Plugin (IPluginFactory& factory)
    {
        for (int32 i = 0; i < factory.countClasses(); ++i)
        {
            PClassInfo info {};

            if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                factory.createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component));
        }

        if (component == nullptr || component->initialize (nullptr) != kResultOk)
            return;

        component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor));
        TUID controllerId {};

        if (component->getControllerClassId (controllerId) == kResultOk)
            factory.createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&controller));

        if (controller == nullptr || controller->initialize (nullptr) != kResultOk)
            return;

        component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentPoint));
        controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerPoint));

        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }

        controller->queryInterface (Vst::IMidiMapping::iid, reinterpret_cast<void**> (&midiMapping));
    }

    ~Plugin()
    {
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }

        for (FUnknown* object : { (FUnknown*) midiMapping, (FUnknown*) componentPoint, (FUnknown*) controllerPoint })
            if (object != nullptr)
                object->release();

        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }

        if (processor != nullptr)
            processor->release();

        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
    }

    Plugin (const Plugin&) = delete;
    Plugin& operator= (const Plugin&) = delete;

    bool isReady() const { return processor != nullptr && controller != nullptr && midiMapping != nullptr; }

    static Vst::ProcessSetup setup (double sampleRate, int32 maxSamplesPerBlock)
    {
        Vst::ProcessSetup s {};
        s.processMode = Vst::kRealtime;
        s.symbolicSampleSize = Vst::kSample32;
        s.maxSamplesPerBlock = maxSamplesPerBlock;
        s.sampleRate = sampleRate;
        return s;
    }

    /** Prepares and starts processing, as a host does before the first block. */
    bool start (double sampleRate = 48000.0, int32 maxSamplesPerBlock = 512)
    {
        auto s = setup (sampleRate, maxSamplesPerBlock);
        return processor->setupProcessing (s) == kResultOk && component->setActive (true) == kResultOk &&
               processor->setProcessing (true) == kResultOk;
    }

    /** The host's output: one stereo bus of `numSamples`, filled with a marker that the plug-in
        overwrites.
    */
    struct Output
    {
        explicit Output (int numSamples)
            : left ((size_t) std::max (numSamples, 1), 7.0f)
            , right ((size_t) std::max (numSamples, 1), 7.0f)
        {
            bus.numChannels = 2;
            bus.channelBuffers32 = channels;
        }

        bool isFinite() const
        {
            const auto finite = [] (float x) { return std::isfinite (x) && std::abs (x) <= 8.0f; };
            return std::all_of (left.begin(), left.end(), finite) && std::all_of (right.begin(), right.end(), finite);
        }

        std::vector<float> left, right;
        float* channels[2] { left.data(), right.data() };
        Vst::AudioBusBuffers bus {};
    };

    /** A block of `numSamples` into `out`, with the host's events and changes (either may be null). */
    tresult process (Output& out, int32 numSamples, Vst::IEventList* events = nullptr,
                     Vst::IParameterChanges* changes = nullptr)
    {
        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = numSamples;
        data.numOutputs = 1;
        data.outputs = &out.bus;
        data.inputEvents = events;
        data.inputParameterChanges = changes;
        return processor->process (data);
    }

    /** A block with a note-on at its start: true when it plays and every sample is finite. */
    bool playsFiniteNote (int32 numSamples = 256)
    {
        Output out (numSamples);
        Events events;
        events.events.push_back (Events::noteOn (60));
        return process (out, numSamples, &events) == kResultOk && out.isFinite();
    }

    /** The IDs of the parameters the controller lists. */
    std::vector<Vst::ParamID> parameterIds()
    {
        std::vector<Vst::ParamID> ids;

        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};

            if (controller->getParameterInfo (i, info) == kResultOk)
                ids.push_back (info.id);
        }

        return ids;
    }

    juce::MemoryBlock getState()
    {
        Stream stream;
        component->getState (&stream);
        return stream.getData();
    }

    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IMidiMapping* midiMapping = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
};
} // namespace Vst3RawHost
