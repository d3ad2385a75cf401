#include "plugin/BackgroundReading.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <unistd.h>

namespace
{
bool hasEnded (const std::future<void>& task)
{
    return task.wait_for (std::chrono::seconds (0)) == std::future_status::ready;
}

/** Every live reading of the module. */
class Readings
{
public:
    static Readings& get()
    {
        static Readings readings;
        return readings;
    }

    void add (BackgroundReading* reading)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        live.push_back (reading);
    }

    /** Waits while `stopAll` runs, so that the reading is not destroyed under it. */
    void remove (BackgroundReading* reading)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        live.erase (std::remove (live.begin(), live.end(), reading), live.end());
    }

    void stopAll()
    {
        // In a child that fork made, a thread of the parent may have held the lock: it is never
        // let go there, and the child goes on without it.
        std::unique_lock<std::mutex> lock (mutex, std::defer_lock);

        if (::getpid() == owner)
            lock.lock();
        else if (! lock.try_lock())
            return;

        for (auto* reading : live)
            reading->stop();
    }

private:
    Readings()
    {
        // The tasks read XML into JUCE's string pool, a static object of its own: made before this
        // one, it is destroyed after it, so the process's exit stops the tasks while it is there.
        juce::StringPool::getGlobalPool();
    }

    // The process's exit, for a host that never called the module's.
    ~Readings() { stopAll(); }

    std::mutex mutex;
    std::vector<BackgroundReading*> live;
    const pid_t owner = ::getpid();
};
} // namespace

BackgroundReading::BackgroundReading()
    : owner (::getpid())
{
    Readings::get().add (this);
}

BackgroundReading::~BackgroundReading()
{
    Readings::get().remove (this);
    stop();
}

bool BackgroundReading::start (std::function<void()> task)
{
    if (! isOwnedHere())
        return false;

    const std::lock_guard<std::mutex> lock (tasksLock);

    if (isStopping())
        return false;

    // Each rescan of a large folder starts a task: the finished ones are let go.
    tasks.erase (std::remove_if (tasks.begin(), tasks.end(), hasEnded), tasks.end());

    try
    {
        tasks.push_back (std::async (std::launch::async,
                                     [task = std::move (task)]
                                     {
                                         juce::Thread::setCurrentThreadName (threadName);
                                         task();
                                     }));
    }
    catch (const std::system_error&)
    {
        return false;
    }

    return true;
}

bool BackgroundReading::isBusy()
{
    const std::lock_guard<std::mutex> lock (tasksLock);
    return ! std::all_of (tasks.begin(), tasks.end(), hasEnded);
}

void BackgroundReading::stop()
{
    stopping = true;

    // Its tasks, and the locks they may hold, stayed in the process that started them.
    if (! isOwnedHere())
        return;

    stopSignal.signal();

    const std::lock_guard<std::mutex> lock (tasksLock);

    for (auto& task : tasks)
        task.wait();
}

void BackgroundReading::pause (int milliseconds)
{
    if (milliseconds > 0)
        stopSignal.wait (milliseconds);
}

bool BackgroundReading::isOwnedHere() const noexcept { return ::getpid() == owner; }

void BackgroundReading::stopAll() { Readings::get().stopAll(); }
