#pragma once

#include <ctime>
#include <utility>

namespace TestLimits
{
/** How long a hostile input may keep the thread that reads it working before a test calls it a
    hang. Such inputs used to take ten seconds or more, or never end; today they end in well under
    a second. Measured as the thread's processor time (`cpuSecondsTaken`), which a busy machine
    does not stretch as it stretches the time on the clock: speed itself is measured in bench/. A
    wait that the product bounds itself (a lock's, a thread's end) is timed on the clock against the
    same limit, twenty times its bound or more.
*/
inline constexpr double hangSeconds = 5.0;

/** The processor time the calling thread spends in `call`, in seconds: what the call works, not
    how long it waits for a processor or for another thread.
*/
template <typename Call>
double cpuSecondsTaken (Call&& call)
{
    const auto now = []
    {
        timespec time {};
        ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
        return (double) time.tv_sec + (double) time.tv_nsec * 1.0e-9;
    };
    const auto start = now();
    std::forward<Call> (call)();
    return now() - start;
}
} // namespace TestLimits
