#pragma once

#include "HostileXml.h"
#include "plugin/OrlanProcessor.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

/** Makes and destroys `cycles` instances on a thread of their own, as hosts on Linux do, each
    living a few milliseconds, while the calling thread (JUCE's message thread, started) runs their
    timers, with `presets` user presets in `presetFolder`: with a few thousand, each instance's
    first timer callback sorts the list for a while. Returns the instances made and destroyed.
*/
inline int makeAndDestroyInstancesWhileTheirTimersRun (const juce::File& presetFolder, int presets, int cycles)
{
    presetFolder.createDirectory();
    const auto text = HostileXml::plist ("<key>Volume</key><real>-3</real>");

    for (int i = 0; i < presets; ++i)
        std::ofstream (
            presetFolder.getChildFile ("User " + juce::String (i) + ".orprs").getFullPathName().toStdString())
            << text;

    auto made = 0;
    std::thread host (
        [&]
        {
            for (int i = 0; i < cycles; ++i)
            {
                auto instance = std::make_unique<OrlanProcessor>();
                std::this_thread::sleep_for (std::chrono::milliseconds (i % 12 * 4));
                instance.reset();
                ++made;
            }

            juce::MessageManager::getInstance()->stopDispatchLoop();
        });

    juce::MessageManager::getInstance()->runDispatchLoop();
    host.join();
    return made;
}
