// The built VST3 bundle called as a raw host calls it: the interfaces directly, with the arguments a
// sloppy or hostile host passes. Each hostile call runs in a fresh process of its own, so that a
// crash fails only its row and its memory is measured from a clean start.

#include "host/Vst3RawHost.h"
#include "Vst3Bundle.h"
#include "engine/OrlanParameterList.h"
#include "support/HangLimit.h"
#include "support/HostileXml.h"
#include "support/ShownTexts.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace
{
using namespace Steinberg;
using Vst3RawHost::Events;
using Vst3RawHost::Plugin;

constexpr int32 blockLength = 512;

IPluginFactory* bundleFactory()
{
    static juce::DynamicLibrary library;
    static IPluginFactory* const factory = []() -> IPluginFactory*
    {
        if (! library.open (VANTREL_VST3_LIBRARY))
            return nullptr;

        if (auto* entry = reinterpret_cast<bool (*) (void*)> (library.getFunction ("ModuleEntry")))
            entry (library.getNativeHandle());

        auto* get = reinterpret_cast<IPluginFactory*(PLUGIN_API*) ()> (library.getFunction ("GetPluginFactory"));
        return get != nullptr ? get() : nullptr;
    }();
    return factory;
}

juce::String fromString128 (const Vst::String128 text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

void toString128 (const juce::String& text, Vst::String128 out)
{
    text.copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (out), sizeof (Vst::String128));
}

/** A field of /proc/self/status in bytes (it gives kB). */
size_t statusBytes (const std::string& field)
{
    std::ifstream status ("/proc/self/status");

    for (std::string line; std::getline (status, line);)
        if (line.rfind (field + ":", 0) == 0)
            return (size_t) std::stoull (line.substr (field.size() + 1)) * 1024;

    return 0;
}

/** One hostile call and the defined behaviour it must end in: the text says what went wrong. */
struct HostileCall
{
    const char* name;
    std::function<std::string (Plugin&)> call;
};

/** The parameters' values in a component's state, by ID. */
std::map<juce::String, double> parameterValues (const juce::MemoryBlock& state)
{
    const std::string bytes (static_cast<const char*> (state.getData()), state.getSize());
    const auto start = std::min (bytes.find ("<?xml"), bytes.size());
    const auto end = std::min (bytes.find ("</Parameters>", start), bytes.size());
    const auto xml = juce::parseXML (juce::String (bytes.substr (start, end - start)) + "</Parameters>");
    std::map<juce::String, double> values;

    if (xml != nullptr)
        for (const auto* parameter : xml->getChildWithTagNameIterator ("PARAM"))
            values[parameter->getStringAttribute ("id")] = parameter->getDoubleAttribute ("value");

    return values;
}

std::string refused (tresult result) { return result == kResultOk ? "accepted" : ""; }

/** One system-exclusive event that declares `size` bytes. */
Events sysEx (uint32 size)
{
    static const uint8 bytes[] = { 0x7e, 0x7f, 0x09, 0x01 };
    Vst::Event e {};
    e.type = Vst::Event::kDataEvent;
    e.data.type = Vst::DataEvent::kMidiSysEx;
    e.data.size = size;
    e.data.bytes = bytes;
    Events events;
    events.events.push_back (e);
    return events;
}

/** Notes on and off spread over a block of `blockLength`. */
Events notes (int count)
{
    Events events;

    for (int i = 0; i < count; ++i)
    {
        auto e = Events::noteOn ((int16) (36 + i % 48), (int32) ((int64) i * blockLength / count));

        if (i % 2 == 1)
            e.type = Vst::Event::kNoteOffEvent;

        events.events.push_back (e);
    }

    return events;
}

std::string plays (Plugin& plugin, Events events)
{
    Plugin::Output out (blockLength);
    return plugin.process (out, blockLength, &events) != kResultOk || ! out.isFinite() ? "the block does not play" : "";
}

/** Plays a block with `changes`; the work it asks of the host's lists must not grow with the counts
    they claim: at most one read of each queue and point the plug-in could use.
*/
std::string playsWithChanges (Plugin& plugin, Vst3RawHost::ParameterChanges& changes)
{
    Plugin::Output out (blockLength);

    if (plugin.process (out, blockLength, nullptr, &changes) != kResultOk || ! out.isFinite())
        return "the block does not play";

    constexpr int64_t mostReads = 1 << 16;
    auto reads = changes.queuesAsked;

    for (const auto& queue : changes.queues)
        reads += queue.pointsAsked;

    return reads > mostReads ? "read " + std::to_string (reads) + " queues and points" : "";
}

/** Prepares with `prepare` on this thread while another processes blocks of 4096 samples. Preparing
    for a new length frees the wrapper's scratch buffer; a block of the same size taken right after
    catches a block that goes on writing into the freed one.
*/
std::string prepareWhileProcessing (Plugin& plugin, const std::function<void (int)>& prepare)
{
    constexpr float untouched = 1234.5f;
    constexpr size_t scratchFloats = (2 * 4096 * sizeof (float) + 3 * sizeof (float*) + 32) / sizeof (float);
    std::atomic<bool> stop { false }, finite { true };
    std::thread audio (
        [&]
        {
            Plugin::Output out (4096);
            Events events;
            events.events.push_back (Events::noteOn (48));

            // A host's audio thread waits for the next period between blocks.
            while (! stop)
            {
                if (plugin.process (out, 4096, &events) == kResultOk && ! out.isFinite())
                    finite = false;

                std::this_thread::sleep_for (std::chrono::microseconds (100));
            }
        });

    std::vector<std::vector<float>> taken;

    for (int i = 0; i < 300; ++i)
    {
        prepare (i);
        taken.emplace_back (scratchFloats, untouched);
    }

    stop = true;
    audio.join();

    for (const auto& block : taken)
        if (std::any_of (block.begin(), block.end(), [] (float x) { return x != untouched; }))
            return "a block wrote into freed memory";

    return finite ? "" : "a block is not finite";
}

const std::vector<HostileCall>& hostileCalls()
{
    static const std::vector<HostileCall> calls {
        { "getParameterInfo (-1)",
          [] (Plugin& p)
          {
              Vst::ParameterInfo info {};
              return refused (p.controller->getParameterInfo (-1, info));
          } },
        { "getParameterInfo (getParameterCount())",
          [] (Plugin& p)
          {
              Vst::ParameterInfo info {};
              return refused (p.controller->getParameterInfo (p.controller->getParameterCount(), info));
          } },
        { "setupProcessing with maxSamplesPerBlock -5",
          [] (Plugin& p)
          {
              auto setup = Plugin::setup (48000.0, -5);
              return refused (p.processor->setupProcessing (setup));
          } },
        { "setupProcessing with maxSamplesPerBlock INT_MAX",
          [] (Plugin& p)
          {
              auto setup = Plugin::setup (48000.0, INT_MAX);
              return refused (p.processor->setupProcessing (setup));
          } },
        { "a bus of -1 channels",
          [] (Plugin& p)
          {
              Plugin::Output out (blockLength);
              out.bus.numChannels = -1;
              return refused (p.process (out, blockLength));
          } },
        { "-1 output buses",
          [] (Plugin& p)
          {
              Plugin::Output out (blockLength);
              Vst::ProcessData data {};
              data.symbolicSampleSize = Vst::kSample32;
              data.numSamples = blockLength;
              data.numOutputs = -1;
              data.outputs = &out.bus;
              return refused (p.processor->process (data));
          } },
        { "a SysEx of size 0xffffffff", [] (Plugin& p) { return plays (p, sysEx (0xffffffff)); } },
        { "a SysEx of size 0x80000000", [] (Plugin& p) { return plays (p, sysEx (0x80000000)); } },
        { "getParamStringByValue (any parameter, 1e300)",
          [] (Plugin& p)
          {
              for (const auto id : p.parameterIds())
              {
                  Vst::String128 text {};
                  p.controller->getParamStringByValue (id, 1e300, text);

                  if (std::find (std::begin (text), std::end (text), 0) == std::end (text))
                      return std::string ("a text without its end");
              }

              return std::string();
          } },
        { "getMidiControllerAssignment (0, 99, 7, id)",
          [] (Plugin& p)
          {
              Vst::ParamID id = 0;
              return refused (p.midiMapping->getMidiControllerAssignment (0, 99, 7, id));
          } },
        { "setBusArrangements (nullptr, 0, nullptr, 1)",
          [] (Plugin& p)
          {
              p.component->setActive (false);
              const auto result = refused (p.processor->setBusArrangements (nullptr, 0, nullptr, 1));
              p.component->setActive (true);
              return result;
          } },
        { "setupProcessing on another thread while process runs",
          [] (Plugin& p)
          {
              return prepareWhileProcessing (p,
                                             [&] (int i)
                                             {
                                                 auto setup = Plugin::setup (48000.0, i % 2 == 0 ? 32 : 4096);
                                                 p.processor->setupProcessing (setup);
                                             });
          } },
        { "setActive on another thread while process runs",
          [] (Plugin& p)
          {
              return prepareWhileProcessing (p,
                                             [&] (int i)
                                             {
                                                 auto setup = Plugin::setup (48000.0, i % 2 == 0 ? 32 : 4096);
                                                 p.processor->setupProcessing (setup);
                                                 p.component->setActive (false);
                                                 p.component->setActive (true);
                                             });
          } },
        { "setState with a stream that never ends",
          [] (Plugin& p)
          {
              auto stream = Vst3RawHost::Stream::endless();
              return refused (p.component->setState (&stream));
          } },
        { "getParameterCount () of INT_MAX, holding one queue",
          [] (Plugin& p)
          {
              Vst3RawHost::ParameterChanges changes;
              changes.add (p.parameterIds().front(), 0.5);
              changes.declaredCount = INT_MAX;
              return playsWithChanges (p, changes);
          } },
        { "a MIDI controller's queue claiming 1e9 points, holding one",
          [] (Plugin& p)
          {
              Vst::ParamID modWheel = 0;

              if (p.midiMapping->getMidiControllerAssignment (0, 0, 1, modWheel) != kResultOk)
                  return std::string ("no parameter for the modulation wheel");

              Vst3RawHost::ParameterChanges changes;
              changes.add (modWheel, 0.5);
              changes.queues.back().declaredCount = 1000000000;
              return playsWithChanges (p, changes);
          } },
        { "25 000 events in one block", [] (Plugin& p) { return plays (p, notes (25000)); } },
        { "100 000 events in one block", [] (Plugin& p) { return plays (p, notes (100000)); } },
        { "200 000 events in one block", [] (Plugin& p) { return plays (p, notes (200000)); } },
        { "a sample rate of 1e-40",
          [] (Plugin& p)
          {
              auto setup = Plugin::setup (1e-40, 512);
              const auto result = refused (p.processor->setupProcessing (setup));
              p.component->setActive (false);
              p.component->setActive (true);
              return result;
          } },
    };
    return calls;
}

/** Runs `c` on a started plug-in and leaves the process: code 0 when it ended in defined behaviour
    within the hang limit of processor time, with memory under 100 MB above the clean start, and
    the plug-in plays on.
*/
[[noreturn]] void runAndExit (const HostileCall& c)
{
    const auto fail = [] (const std::string& what)
    {
        std::fprintf (stderr, "%s\n", what.c_str());
        std::fflush (stderr);
        std::_Exit (1);
    };

    // What the unguarded calls did: hang for minutes, or allocate gigabytes before failing. The
    // process is stopped after 20 s of processor time, which a busy machine does not stretch, or
    // 300 s on the clock when it waits for something that never comes.
    const rlimit processorTime { 20, 21 };
    setrlimit (RLIMIT_CPU, &processorTime);
    alarm (300);
    const rlimit addressSpace { statusBytes ("VmSize") + (size_t { 2 } << 30), RLIM_INFINITY };
    setrlimit (RLIMIT_AS, &addressSpace);

    auto* factory = bundleFactory();

    if (factory == nullptr)
        fail ("no plug-in factory");

    Plugin plugin (*factory);

    if (! plugin.isReady() || ! plugin.start() || ! plugin.playsFiniteNote())
        fail ("the plug-in does not start");

    std::ofstream ("/proc/self/clear_refs") << "5"; // the peak starts again from here
    const auto cleanStart = statusBytes ("VmRSS");
    std::string problem;
    const auto seconds = TestLimits::cpuSecondsTaken ([&] { problem = c.call (plugin); });
    const auto grownBytes = statusBytes ("VmHWM") - std::min (cleanStart, statusBytes ("VmHWM"));

    if (! problem.empty())
        fail (problem);

    if (seconds > TestLimits::hangSeconds)
        fail ("took " + std::to_string (seconds) + " s");

    if (grownBytes > (size_t { 100 } << 20))
        fail ("grew by " + std::to_string (grownBytes >> 20) + " MB");

    if (! plugin.playsFiniteNote())
        fail ("the plug-in does not play on");

    std::_Exit (0);
}

/** Runs the module-exit host (tests/host/Vst3ModuleExitHost.cpp) with `arguments` and this process's
    environment; its wait status, or -1 when it could not be started or did not end within a
    minute (it is then killed).
*/
int runModuleExitHost (const std::vector<std::string>& arguments)
{
    std::vector<char*> argv { const_cast<char*> (VANTREL_MODULE_EXIT_HOST) };

    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));

    argv.push_back (nullptr);
    pid_t child = 0;

    if (posix_spawn (&child, argv.front(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes (1);
    int status = 0;

    while (waitpid (child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill (child, SIGKILL);
            waitpid (child, &status, 0);
            return -1;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    return status;
}
} // namespace

// Calls a sloppy host makes: before, each crashed the host (an exception from the SDK, a bad_alloc,
// a segmentation fault, heap corruption), hung it for seconds, or left it playing NaN.
TEST (Vst3RawHostTest, HostileCallsEndInDefinedBehaviour)
{
    ASSERT_TRUE (juce::File (VANTREL_VST3_LIBRARY).existsAsFile());
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    for (const auto& c : hostileCalls())
    {
        SCOPED_TRACE (c.name);
        EXPECT_EXIT (runAndExit (c), ::testing::ExitedWithCode (0), "");
    }
}

// The controller as a host reads it: each integer, choice and sync rate steps through its values and
// each switch has two (Ardour takes a step count above 0 as an integer, 1 as a toggle), the other
// parameters have no steps; each text getParamStringByValue gives, typed back through
// getParamValueByString, sets a value that shows it, and text that names no value sets the value
// the parameter holds.
TEST (Vst3RawHostTest, ParametersStepAsTheyCountAndTheirTextsReadBack)
{
    auto* factory = bundleFactory();
    ASSERT_NE (factory, nullptr);
    Plugin plugin (*factory);
    ASSERT_TRUE (plugin.isReady());
    auto& controller = *plugin.controller;

    std::map<juce::String, Vst::ParameterInfo> byTitle;

    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};

        if (controller.getParameterInfo (i, info) == kResultOk)
            byTitle[fromString128 (info.title)] = info;
    }

    const OrlanParameterList table;
    juce::StringArray failures;
    int total = 0;

    for (const auto* p : table.parametersInOrder)
    {
        SCOPED_TRACE (p->name);
        const auto found = byTitle.find (juce::String (p->name));
        ASSERT_NE (found, byTitle.end());
        const auto id = found->second.id;
        EXPECT_EQ (found->second.stepCount, std::max (ShownTexts::valueCount (*p) - 1, 0));

        const auto textAt = [&] (float normalised)
        {
            Vst::String128 text {};
            EXPECT_EQ (controller.getParamStringByValue (id, normalised, text), kResultOk);
            return fromString128 (text);
        };
        const auto typeBack = [&] (const juce::String& text)
        {
            Vst::String128 typed {};
            toString128 (text, typed);
            Vst::ParamValue value = -1.0;
            EXPECT_EQ (controller.getParamValueByString (id, typed, value), kResultOk);
            controller.setParamNormalized (id, value);
            return static_cast<float> (controller.getParamNormalized (id));
        };

        failures.addArray (ShownTexts::failingRoundTrips (
            *p, textAt,
            [&] (const ShownTexts::Shown& shown)
            {
                controller.setParamNormalized (id, shown.elsewhere);
                return typeBack (shown.text);
            },
            total));

        controller.setParamNormalized (id, 0.6);
        const auto before = textAt (0.6f);
        EXPECT_EQ (textAt (typeBack ("no value")), before);
    }

    EXPECT_TRUE (failures.isEmpty()) << failures.size() << " of " << total << ":\n" << failures.joinIntoString ("\n");
}

// A host may return fewer bytes than asked from each read of a state stream. The wrapper read each
// piece into the start of its buffer and restored nothing, silently.
TEST (Vst3RawHostTest, AStateStreamedInShortReadsIsRestoredWhole)
{
    auto* factory = bundleFactory();
    ASSERT_NE (factory, nullptr);
    Plugin first (*factory);
    ASSERT_TRUE (first.isReady());
    const auto ids = first.parameterIds();
    ASSERT_GE (ids.size(), 4u);

    for (size_t i = 0; i < 4; ++i)
        first.controller->setParamNormalized (ids[i], 0.2 + 0.15 * (double) i);

    const auto saved = first.getState();
    Plugin fresh (*factory);
    ASSERT_NE (parameterValues (fresh.getState()), parameterValues (saved)) << "the changes are in the state";

    for (const int bytesPerRead : { 1000, 3000, 1 })
    {
        SCOPED_TRACE (bytesPerRead);
        Plugin second (*factory);
        Vst3RawHost::Stream stream (saved, bytesPerRead);
        EXPECT_EQ (second.component->setState (&stream), kResultOk);
        EXPECT_EQ (parameterValues (second.getState()), parameterValues (saved));
    }
}

// A host's stream may store fewer bytes than offered from each write. The wrapper wrote the state in
// one call and answered success with 1000 of its 3 368 bytes stored; restoring those answered
// success too while the processor refused them. Both now write on or say that they failed.
TEST (Vst3RawHostTest, AStateWrittenInShortWritesIsSavedWholeAndARefusedOneIsReported)
{
    auto* factory = bundleFactory();
    ASSERT_NE (factory, nullptr);
    Plugin first (*factory);
    ASSERT_TRUE (first.isReady());
    first.controller->setParamNormalized (first.parameterIds().front(), 0.3);
    const auto saved = first.getState();

    for (const int bytesPerWrite : { 1000, 1 })
    {
        SCOPED_TRACE (bytesPerWrite);
        Vst3RawHost::Stream stream ({}, 1 << 30, bytesPerWrite);
        EXPECT_EQ (first.component->getState (&stream), kResultOk);
        EXPECT_EQ (stream.getData(), saved);
    }

    Vst3RawHost::Stream full ({}, 1 << 30, 0);
    EXPECT_NE (first.component->getState (&full), kResultOk);

    Plugin second (*factory);
    const auto fresh = second.getState();
    Vst3RawHost::Stream cut (juce::MemoryBlock (saved.getData(), 1000));
    EXPECT_EQ (second.component->setState (&cut), kResultFalse);
    EXPECT_EQ (parameterValues (second.getState()), parameterValues (fresh));

    Vst3RawHost::Stream whole (saved);
    EXPECT_EQ (second.component->setState (&whole), kResultOk);
    EXPECT_EQ (parameterValues (second.getState()), parameterValues (saved));
}

// A state a host saved, restored into another instance and saved again is the same bytes, JUCE's
// private data after it included, so that a host comparing them sees an untouched project as
// unchanged.
TEST (Vst3RawHostTest, ARestoredStateSavesTheBytesItWasRestoredFrom)
{
    auto* factory = bundleFactory();
    ASSERT_NE (factory, nullptr);
    Plugin first (*factory);
    ASSERT_TRUE (first.isReady());
    const auto saved = first.getState();

    Plugin second (*factory);
    Vst3RawHost::Stream stream (saved);
    ASSERT_EQ (second.component->setState (&stream), kResultOk);
    const auto again = second.getState();
    EXPECT_EQ (again.getSize(), saved.getSize());
    EXPECT_TRUE (again == saved);
}

// A host's NaN was stored: saved in the project as "nan" (reopened as defaults), returned by
// getParamNormalized and shown as "nandB". It is refused on both paths; the parameter keeps its
// value.
TEST (Vst3RawHostTest, NonFiniteValuesFromTheHostAreRefusedOnBothPaths)
{
    auto* factory = bundleFactory();
    ASSERT_NE (factory, nullptr);
    const auto stateHasNoNonFinite = [] (const juce::MemoryBlock& state)
    {
        const juce::String text (std::string (static_cast<const char*> (state.getData()), state.getSize()));
        return ! text.containsIgnoreCase ("\"nan\"") && ! text.containsIgnoreCase ("\"-nan\"") &&
               ! text.containsIgnoreCase ("\"inf\"") && ! text.containsIgnoreCase ("\"-inf\"");
    };
    const double nonFinite[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity() };

    {
        SCOPED_TRACE ("setParamNormalized");
        Plugin plugin (*factory);
        ASSERT_TRUE (plugin.isReady());

        for (const auto id : plugin.parameterIds())
        {
            const auto before = plugin.controller->getParamNormalized (id);

            for (const auto value : nonFinite)
            {
                EXPECT_NE (plugin.controller->setParamNormalized (id, value), kResultOk) << id;
                EXPECT_EQ (plugin.controller->getParamNormalized (id), before) << id;

                Vst::String128 text {};
                EXPECT_NE (plugin.controller->getParamStringByValue (id, value, text), kResultOk) << id;
            }

            Vst::String128 text {};
            ASSERT_EQ (plugin.controller->getParamStringByValue (id, before, text), kResultOk);
            EXPECT_FALSE (juce::String (juce::CharPointer_UTF16 (
                                            reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)))
                              .containsIgnoreCase ("nan"));
        }

        EXPECT_TRUE (stateHasNoNonFinite (plugin.getState()));
    }

    {
        SCOPED_TRACE ("process parameter changes");
        Plugin plugin (*factory);
        ASSERT_TRUE (plugin.isReady() && plugin.start());
        const auto before = plugin.getState();

        for (const auto value : nonFinite)
        {
            Vst3RawHost::ParameterChanges changes;

            for (const auto id : plugin.parameterIds())
                changes.add (id, value);

            Plugin::Output out (blockLength);
            EXPECT_EQ (plugin.process (out, blockLength, nullptr, &changes), kResultOk);
            EXPECT_TRUE (out.isFinite());
        }

        EXPECT_EQ (plugin.getState(), before);
        EXPECT_TRUE (plugin.playsFiniteNote());
    }
}

// With thousands of user presets an instance reads their categories on threads of its own for
// seconds. A host that released the instance without terminating it (its component and controller
// then hold each other) and called ModuleExit left that reading running while the process ended:
// the reading went on after ModuleExit in every run, and ended in a segmentation fault after main
// returned (in JUCE's string pool) in 3 to 6 of 10. Every order now ends with no reading left once
// ModuleExit returns, and the process ends cleanly, also without ModuleExit.
TEST (Vst3RawHostTest, AnInstancesPresetReadingEndsBeforeModuleExitReturnsWhateverTheHostReleases)
{
    const TemporaryHome home;
    home.getPresetFolder().createDirectory();
    const auto text = HostileXml::plist ("<key>Categories</key><array><string>bass</string></array>");

    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE (
            home.getPresetFolder().getChildFile ("User " + juce::String (i) + ".orprs").replaceWithText (text));

    const std::vector<std::vector<std::string>> hosts {
        { "controller-first" }, { "component-first" }, { "unterminated" }, { "unterminated", "without-module-exit" }
    };

    for (const auto& arguments : hosts)
    {
        SCOPED_TRACE (arguments.size() > 1 ? arguments[0] + " " + arguments[1] : arguments[0]);
        const auto status = runModuleExitHost (arguments);
        ASSERT_NE (status, -1) << "the host did not end within a minute";
        EXPECT_FALSE (WIFSIGNALED (status)) << "the host ended by signal " << WTERMSIG (status);
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0)
            << "exit code " << WEXITSTATUS (status) << " (3: reading after ModuleExit returned)";
    }
}

// The wrapper's bypass parameter, as a host drives it: a note struck, the bypass switched on, the
// key let go while bypassed, the bypass off. JUCE's own bypass dropped the note-off with the rest of
// the block's MIDI, and the note sounded on after the bypass (-20 dB RMS, as loud 2 s later).
TEST (Vst3RawHostTest, TheWrappersBypassLeavesNoNoteSoundingThatNoKeyHolds)
{
    const TemporaryHome home;
    auto* factory = bundleFactory();
    ASSERT_NE (factory, nullptr);
    Plugin plugin (*factory);
    ASSERT_TRUE (plugin.isReady());
    ASSERT_EQ (plugin.component->activateBus (Vst::kAudio, Vst::kOutput, 0, true), kResultOk);
    ASSERT_TRUE (plugin.start());

    std::optional<Vst::ParamID> bypass;
    for (int32 i = 0; i < plugin.controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (plugin.controller->getParameterInfo (i, info) == kResultOk &&
            (info.flags & Vst::ParameterInfo::kIsBypass) != 0)
            bypass = info.id;
    }
    ASSERT_TRUE (bypass.has_value());

    const auto playBlocks = [&plugin] (int count, Events* events, Vst3RawHost::ParameterChanges* changes)
    {
        double sum = 0.0;
        for (int b = 0; b < count; ++b)
        {
            Plugin::Output out (blockLength);
            EXPECT_EQ (plugin.process (out, blockLength, b == 0 ? events : nullptr, b == 0 ? changes : nullptr),
                       kResultOk);
            for (const auto x : out.left)
                sum += (double) x * x;
        }
        return 10.0 * std::log10 (std::max (sum / (count * blockLength), 1.0e-30));
    };
    const int second = 48000 / blockLength;

    Events noteOn;
    noteOn.events.push_back (Events::noteOn (60, 100));
    EXPECT_GT (playBlocks (second / 2, &noteOn, nullptr), -40.0) << "the note sounds";

    Vst3RawHost::ParameterChanges bypassOn;
    bypassOn.add (*bypass, 1.0);
    Events noteOff;
    Vst::Event off {};
    off.type = Vst::Event::kNoteOffEvent;
    off.sampleOffset = 200;
    off.noteOff.pitch = 60;
    off.noteOff.noteId = -1;
    noteOff.events.push_back (off);
    EXPECT_LT (playBlocks (second, &noteOff, &bypassOn), -40.0) << "the bypass is silent";

    Vst3RawHost::ParameterChanges bypassOff;
    bypassOff.add (*bypass, 0.0);
    playBlocks (second / 2, nullptr, &bypassOff);
    EXPECT_LT (playBlocks (second / 2, nullptr, nullptr), -120.0) << "the key let go while bypassed ended its note";
}
