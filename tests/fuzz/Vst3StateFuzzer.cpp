// Hands arbitrary bytes to the VST3 component's IComponent::setState, as a host does when it
// opens a project: through JUCE's VST3 wrapper as the plug-in's VST3 format compiles it, with its
// guards, to the processor. The wrapper reads a trailing private block of its own before the
// processor sees anything; a finding is a crash, a sanitizer report, a hang or a request for
// gigabytes. (The processor's own reading of what follows has the host-state harness.)

#include "FuzzPresetSupport.h"

// The interfaces only: their implementation is compiled once, with the wrapper.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <algorithm>
#include <cstring>

using namespace Steinberg;

extern "C" IPluginFactory* PLUGIN_API GetPluginFactory();

namespace
{
/** A host's stream over the input: read, seek and tell, nothing else (no size, as some hosts). */
class InputStream final : public IBStream
{
public:
    InputStream (const uint8_t* bytes, size_t length)
        : data (bytes)
        , size ((int64) length)
    {
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        if (FUnknownPrivate::iidEqual (iid, IBStream::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
        {
            addRef();
            *object = this;
            return kResultOk;
        }

        *object = nullptr;
        return kNoInterface;
    }

    // Lives on the harness's stack: counting references is all the host side owes.
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override { return --references; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto count = (int32) std::clamp<int64> (size - position, 0, std::max (numBytes, 0));

        if (count > 0)
            std::memcpy (buffer, data + position, (size_t) count);

        position += count;

        if (numBytesRead != nullptr)
            *numBytesRead = count;

        return kResultOk;
    }

    tresult PLUGIN_API write (void*, int32, int32*) override { return kNotImplemented; }

    tresult PLUGIN_API seek (int64 offset, int32 mode, int64* result) override
    {
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : size;
        position = std::clamp<int64> (base + offset, 0, size);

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

private:
    const uint8_t* data;
    int64 size;
    int64 position = 0;
    uint32 references = 1;
};

/** The plug-in's audio component, made through its factory as a host makes it. */
struct Fixture
{
    Fixture()
    {
        FuzzPresetSupport::startJuceOnce();
        auto* factory = GetPluginFactory();
        VANTREL_FUZZ_CHECK (factory != nullptr, "no plug-in factory");

        for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
        {
            PClassInfo info {};

            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component));
        }

        VANTREL_FUZZ_CHECK (component != nullptr, "no audio component");
        VANTREL_FUZZ_CHECK (component->initialize (nullptr) == kResultOk, "the component does not initialise");
    }

    Vst::IComponent* component = nullptr;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& fixture = FuzzPresetSupport::fixtureOnce<Fixture>();
    const FuzzPresetSupport::InputScope scope;

    InputStream stream (data, size);
    fixture.component->setState (&stream);
    return 0;
}
