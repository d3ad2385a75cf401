#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <sys/types.h>
#include <vector>

/** The files an instance reads on threads of its own (its user presets' categories): the tasks,
    the stop request they watch, and their pauses.

    A task must not outlive its instance, nor the module's code and JUCE's static objects that it
    runs on. A host may let an instance live past the module's exit (one that releases the plug-in's
    component and controller without terminating them leaves them holding each other), and then
    the process ends under the running task. So every reading in the module is listed, and
    `stopAll` stops and joins them all: the module's exit calls it, and so does the process's exit
    when the module's was never called.

    A reading belongs to the process that made it. A child that fork made of it (a host's scanner
    or helper) has none of its threads: there the reading starts no task and its stop waits for
    none, so that a child's exit never waits for its parent's threads.
*/
class BackgroundReading
{
public:
    BackgroundReading();
    /** Stops and joins the tasks. */
    ~BackgroundReading();

    /** Runs `task` on a thread of its own. False when the reading was stopped or no thread could
        be had; the task then never runs.
    */
    bool start (std::function<void()> task);
    /** Asks the tasks to stop and waits until they have; none starts afterwards. Any thread. */
    void stop();

    /** Whether a task still runs. */
    bool isBusy();

    /** Whether the tasks are asked to stop; a task asks between two files. */
    bool isStopping() const noexcept { return stopping.load(); }
    /** Waits `milliseconds`, or less when the tasks are asked to stop meanwhile. */
    void pause (int milliseconds);

    /** Stops and joins the reading of every instance of the module. */
    static void stopAll();

    /** The name of the reading threads, as the system lists them. */
    static constexpr const char* threadName = "Preset reading";

private:
    bool isOwnedHere() const noexcept;

    const pid_t owner;
    std::atomic<bool> stopping { false };
    juce::WaitableEvent stopSignal { true };
    std::mutex tasksLock;
    std::vector<std::future<void>> tasks;

    JUCE_DECLARE_NON_COPYABLE (BackgroundReading)
};
