// The module's readings at the process's exit, in a child that fork made.

#include "plugin/BackgroundReading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
/** Starts a task on `reading` that runs until the reading stops, and waits until it runs. */
bool startLongTask (BackgroundReading& reading)
{
    auto running = std::make_shared<std::atomic<bool>> (false);

    if (! reading.start (
            [&reading, running]
            {
                *running = true;

                while (! reading.isStopping())
                    reading.pause (1000);
            }))
        return false;

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000.0;

    while (! *running && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::Thread::sleep (1);

    return *running;
}

/** The child's exit status, or -1 when it has not ended within the limit (it is then killed). */
int waitForChild (pid_t child, double limitSeconds)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + limitSeconds * 1000.0;
    int status = 0;

    while (::waitpid (child, &status, WNOHANG) == 0)
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
        {
            ::kill (child, SIGKILL);
            ::waitpid (child, &status, 0);
            return -1;
        }

        juce::Thread::sleep (5);
    }

    return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
}
} // namespace

// A host's scanner or helper forks while an instance reads its presets, and the child calls
// exit(): the child has none of its parent's threads, and its exit handler waited for them for
// ever. It now leaves the parent's readings alone, and still stops and joins one it started
// itself before its code goes.
TEST (BackgroundReadingTest, AChildOfForkThatExitsNeverWaitsForItsParentsThreads)
{
    for (const auto childReads : { false, true })
    {
        SCOPED_TRACE (childReads ? "the child reads too" : "the parent reads");
        BackgroundReading reading;
        ASSERT_TRUE (startLongTask (reading));

        const auto child = ::fork();
        ASSERT_GE (child, 0);

        if (child == 0)
        {
            if (childReads && ! startLongTask (*new BackgroundReading()))
                std::_Exit (3);

            std::exit (0);
        }

        // Far beyond a child's exit; a hung child is killed.
        EXPECT_EQ (waitForChild (child, 30.0), 0) << "-1: the child hung in its exit";
        reading.stop();
    }
}
