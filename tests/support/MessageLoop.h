#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// JUCE's own message dispatch step (juce_events, Linux), which runDispatchLoopUntil wraps; that
// wrapper exists only in a JUCE built with modal loops, which neither the plug-in nor a test
// host is.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace testsupport
{
/** Dispatches messages on the calling (message) thread until `done` holds or the timeout passes;
    false on the timeout.
*/
inline bool runMessageLoopUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

/** Dispatches the messages already waiting, without sleeping: what was posted has run when it
    returns.
*/
inline void runPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
} // namespace testsupport
