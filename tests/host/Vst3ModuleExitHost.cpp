// A raw host's whole life with the built VST3 bundle, as a program of its own, so that what runs on
// after its last call is seen: it opens the module, makes an instance, plays a note for a second,
// saves the state, terminates and releases every interface, calls ModuleExit and returns from
// main, which ends the process under whatever the plug-in left running. Its one argument is how the
// host lets the instance go, and a second argument "without-module-exit" leaves ModuleExit uncalled:
// - "controller-first": disconnected, controller then component, as most hosts do;
// - "component-first": the component terminated and released before the controller;
// - "unterminated": released without terminate, which leaves the component and the controller
//   holding each other, so that the instance outlives the module's exit.
// Exit codes: 0 when ModuleExit returned with no preset reading left running, 3 when one still ran,
// 2 when the host could not get that far.

#include "host/Vst3RawHost.h"
#include "plugin/BackgroundReading.h"

#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
using namespace Steinberg;
using Vst3RawHost::Events;
using Vst3RawHost::Plugin;

int fail (const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    return 2;
}

/** Lets the instance go in `order`, leaving `plugin` holding nothing. */
void release (Plugin& plugin, const std::string& order)
{
    if (order == "controller-first")
        return; // the plug-in's destructor does it

    const auto terminated = order == "component-first";

    for (FUnknown* object :
         { (FUnknown*) plugin.midiMapping, (FUnknown*) plugin.componentPoint, (FUnknown*) plugin.controllerPoint })
        object->release();

    plugin.processor->release();

    if (terminated)
        plugin.component->terminate();

    plugin.component->release();

    if (terminated)
        plugin.controller->terminate();

    plugin.controller->release();
    plugin.midiMapping = nullptr;
    plugin.componentPoint = plugin.controllerPoint = nullptr;
    plugin.processor = nullptr;
    plugin.component = nullptr;
    plugin.controller = nullptr;
}

/** Whether a thread of the plug-in's preset reading runs in this process. */
bool presetReadingRuns()
{
    for (const auto& entry : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        std::string name;
        std::getline (std::ifstream (entry.getChildFile ("comm").getFullPathName().toStdString()), name);

        if (name == BackgroundReading::threadName)
            return true;
    }

    return false;
}
} // namespace

int main (int argc, char** argv)
{
    const std::string order = argc > 1 ? argv[1] : "controller-first";
    auto* library = dlopen (VANTREL_VST3_LIBRARY, RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
        return fail (dlerror());

    auto* entry = reinterpret_cast<bool (*) (void*)> (dlsym (library, "ModuleEntry"));
    auto* exit = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit"));
    auto* getFactory = reinterpret_cast<IPluginFactory*(PLUGIN_API*) ()> (dlsym (library, "GetPluginFactory"));

    if (entry == nullptr || exit == nullptr || getFactory == nullptr || ! entry (library))
        return fail ("the module does not start");

    auto* factory = getFactory();

    if (factory == nullptr)
        return fail ("no factory");

    {
        Plugin plugin (*factory);

        if (! plugin.isReady() || ! plugin.start())
            return fail ("the plug-in does not start");

        constexpr int32 block = 480;
        Plugin::Output out (block);

        for (int i = 0; i < 100; ++i)
        {
            Events events;

            if (i == 0)
                events.events.push_back (Events::noteOn (60));

            if (plugin.process (out, block, &events) != kResultOk || ! out.isFinite())
                return fail ("the note does not play");
        }

        if (plugin.getState().getSize() == 0)
            return fail ("no state saved");

        plugin.processor->setProcessing (false);
        plugin.component->setActive (false);
        release (plugin, order);
    }

    factory->release();

    if (argc > 2 && std::string (argv[2]) == "without-module-exit")
        return 0;

    if (! exit())
        return fail ("ModuleExit failed");

    if (presetReadingRuns())
    {
        std::fprintf (stderr, "the preset reading runs on after ModuleExit returned\n");
        return 3;
    }

    return 0;
}
