/*
 * Defines C library file and clock functions under their own names in the test program, so that
 * while a Scope lives, each open, write, fsync, rename, flock, unlink, mkdir, fchown, fsetxattr
 * and access call is recorded as a verb and path. The first matching Fault can fail that call with
 * an error or, for a write, shorten it. Each wrapper builds what it saw, asks judge for a verdict
 * under the shared mutex, and otherwise forwards to the real function found through dlsym. The
 * Scope constructor installs the faults and clears the record before raising the active flag, and
 * its destructor lowers the flag first. The wall-clock calls are shifted by setClockAheadSeconds
 * whether or not a scope is active.
 */
#include "support/SystemCallFaults.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace SystemCallFaults
{
namespace
{
// Faults and the record of calls, guarded together by lock, since any thread may make a watched
// call.
struct State
{
    std::mutex lock;
    std::vector<Fault> faults;
    std::vector<std::string> calls;
};

// A function-local static, so the state is built on first use even when a wrapped call arrives
// before this file's namespace-scope objects would have been constructed.
State& state()
{
    static State shared;
    return shared;
}

std::atomic<bool> active { false };
/** The process whose scope is active: a child that it forks passes every call on, since a lock
    that another thread held at the fork is never released in the child.
*/
std::atomic<pid_t> scopeProcess { 0 };
// Seconds added to the wall-clock time calls; zero leaves them unchanged.
std::atomic<long> clockAhead { 0 };
/** Set while a call is looked at: the calls made meanwhile (and by a fault's `before`) pass. */
thread_local bool inside = false;

/** The C library's own function `name`. */
template <typename Function>
Function next (const char* name)
{
    // RTLD_NEXT finds the next definition after this program's, so forwarding reaches the C
    // library and does not re-enter the wrapper.
    return reinterpret_cast<Function> (::dlsym (RTLD_NEXT, name));
}

std::string pathOf (int descriptor)
{
    char path[PATH_MAX];
    const auto link = "/proc/self/fd/" + std::to_string (descriptor);
    // readlink adds no terminator, so the returned length builds the string; a failed lookup gives
    // an empty path.
    const auto length = ::readlink (link.c_str(), path, sizeof (path));
    return length > 0 ? std::string (path, (size_t) length) : std::string();
}

std::string pathAt (int folder, const char* path)
{
    // A relative path is made absolute against the folder's descriptor, or the working directory
    // for AT_FDCWD, so a fault's ending matches whichever form the call used: folder /tmp/p with
    // path "a.orprs" gives /tmp/p/a.orprs.
    if (path[0] == '/')
        return path;

    if (folder != AT_FDCWD)
        return pathOf (folder) + "/" + path;

    char working[PATH_MAX];
    return std::string (::getcwd (working, sizeof (working)) != nullptr ? working : "") + "/" + path;
}

bool endsWith (const std::string& text, const std::string& ending)
{
    // An empty ending matches every path.
    return text.size() >= ending.size() && text.compare (text.size() - ending.size(), ending.size(), ending) == 0;
}

/** What a call is to do: fail with `error`, or, when it is 0, be made (a write of at most
    `writesAtMost` bytes when that is not 0).
*/
struct Verdict
{
    int error = 0;
    size_t writesAtMost = 0;
};

/** Records the call and applies the first fault that matches it. */
template <typename MakeSeen>
Verdict judge (Call call, const char* verb, MakeSeen makeSeen)
{
    // Any of the three conditions lets the call through with a zero verdict, which means it is
    // made in full.
    if (! active.load() || inside || ::getpid() != scopeProcess.load())
        return {};

    inside = true;
    const Seen seen = makeSeen();
    std::function<void (const Seen&)> before;
    Verdict verdict;

    {
        const std::lock_guard<std::mutex> guard (state().lock);
        // A record reads the verb, then the source path for a rename, then the path, each after
        // one space, as in "rename /a/old /a/new"; touched relies on that spacing.
        state().calls.push_back (verb + (seen.from.empty() ? std::string() : " " + seen.from) + " " + seen.path);

        for (auto& fault : state().faults)
        {
            // Faults are tried in list order. The first one of this call whose times remain and
            // whose path ending matches is spent once, so a fault with times 2 fails the first two
            // matching calls and then lets later ones pass.
            if (fault.call == call && fault.times > 0 && endsWith (seen.path, fault.pathEnding))
            {
                --fault.times;
                before = fault.before;
                verdict = { fault.error, fault.writesAtMost };
                break;
            }
        }
    }

    // before runs after the lock is released, so it may read calls() or touch files; its own calls
    // pass because inside is still set.
    if (before)
        before (seen);

    inside = false;
    return verdict;
}

/** The error to fail the call with, or 0 to make it. */
template <typename MakeSeen>
int lookAt (Call call, const char* verb, MakeSeen makeSeen)
{
    return judge (call, verb, makeSeen).error;
}

mode_t modeOf (int flags, va_list arguments)
{
    // The mode argument is passed only with O_CREAT or O_TMPFILE, so it is read only then.
    // O_TMPFILE is compared as a whole because its bits include the directory flag's.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg (arguments, mode_t) : 0;
}

template <typename Result>
Result failWith (int error)
{
    // Sets errno and returns -1, the C library's failure convention.
    errno = error;
    return (Result) -1;
}

template <typename Open>
int openUnlessFailed (int folder, const char* path, Open open)
{
    // Both open and openat are recorded and faulted as "open".
    const auto error = lookAt (Call::open, "open", [&] { return Seen { pathAt (folder, path), {} }; });
    return error != 0 ? failWith<int> (error) : open();
}
} // namespace

Scope::Scope (std::vector<Fault> faults)
{
    {
        const std::lock_guard<std::mutex> guard (state().lock);
        // Each scope replaces the faults rather than adding to them, and starts an empty record.
        state().faults = std::move (faults);
        state().calls.clear();
    }

    // The process and faults are set before active, so a thread that sees active already finds
    // them in place.
    scopeProcess = ::getpid();
    active = true;
}

Scope::~Scope()
{
    // Lowered before the faults are cleared, so calls stop being judged before the list empties.
    active = false;
    const std::lock_guard<std::mutex> guard (state().lock);
    state().faults.clear();
}

std::vector<std::string> Scope::calls() const
{
    const std::lock_guard<std::mutex> guard (state().lock);
    // A copy taken under the lock, so the caller can read it while other threads keep recording.
    return state().calls;
}

bool touched (const std::vector<std::string>& calls, const std::string& path)
{
    // The path matches only as a whole field: it must follow a space and be followed by a space or
    // the record's end, so "/a/b" does not match "/a/bc". Scanning every occurrence finds a whole
    // match after a partial one.
    const auto spaced = " " + path;

    for (const auto& call : calls)
        for (auto at = call.find (spaced); at != std::string::npos; at = call.find (spaced, at + 1))
            if (at + spaced.size() == call.size() || call[at + spaced.size()] == ' ')
                return true;

    return false;
}

// Applies to the time calls at once, with or without a scope.
void setClockAheadSeconds (long seconds) { clockAhead = seconds; }
} // namespace SystemCallFaults

using namespace SystemCallFaults;

extern "C"
{
    int open (const char* path, int flags, ...)
    {
        // Looked up once, on the first call; a function-local static is initialised thread-safely.
        static const auto real = next<int (*) (const char*, int, ...)> ("open");
        va_list arguments;
        va_start (arguments, flags);
        const auto mode = modeOf (flags, arguments);
        va_end (arguments);
        // The real open gets the mode read from the variable arguments, or 0 when none was passed,
        // which it ignores without O_CREAT or O_TMPFILE.
        return openUnlessFailed (AT_FDCWD, path, [&] { return real (path, flags, mode); });
    }

    int openat (int folder, const char* path, int flags, ...)
    {
        static const auto real = next<int (*) (int, const char*, int, ...)> ("openat");
        va_list arguments;
        va_start (arguments, flags);
        const auto mode = modeOf (flags, arguments);
        va_end (arguments);
        return openUnlessFailed (folder, path, [&] { return real (folder, path, flags, mode); });
    }

    ssize_t write (int descriptor, const void* data, size_t size)
    {
        static const auto real = next<ssize_t (*) (int, const void*, size_t)> ("write");

        const auto verdict = judge (Call::write, "write", [&] { return Seen { pathOf (descriptor), {} }; });

        if (verdict.error != 0)
            return failWith<ssize_t> (verdict.error);

        // With writesAtMost set, only that many bytes are passed on. A limit of 4 on a 10-byte
        // write writes and returns 4, a short write the caller must continue itself.
        return real (descriptor, data, verdict.writesAtMost != 0 ? std::min (size, verdict.writesAtMost) : size);
    }

    int fsync (int descriptor)
    {
        static const auto real = next<int (*) (int)> ("fsync");

        if (const auto error = lookAt (Call::fsync, "fsync", [&] { return Seen { pathOf (descriptor), {} }; }))
            return failWith<int> (error);

        return real (descriptor);
    }

    int rename (const char* from, const char* to) __THROW
    {
        static const auto real = next<int (*) (const char*, const char*)> ("rename");

        // Judged on the destination path, with the source kept as from, so a fault's ending
        // matches where the file is going.
        if (const auto error = lookAt (Call::rename, "rename",
                                       [&] {
                                           return Seen { pathAt (AT_FDCWD, to), pathAt (AT_FDCWD, from) };
                                       }))
            return failWith<int> (error);

        return real (from, to);
    }

    int renameat (int fromFolder, const char* from, int toFolder, const char* to) __THROW
    {
        static const auto real = next<int (*) (int, const char*, int, const char*)> ("renameat");

        // Recorded under the same verb and Call as rename, so one fault covers both forms.
        if (const auto error = lookAt (Call::rename, "rename",
                                       [&] {
                                           return Seen { pathAt (toFolder, to), pathAt (fromFolder, from) };
                                       }))
            return failWith<int> (error);

        return real (fromFolder, from, toFolder, to);
    }

    int flock (int descriptor, int operation) __THROW
    {
        static const auto real = next<int (*) (int, int)> ("flock");

        if (const auto error = lookAt (Call::flock, "flock", [&] { return Seen { pathOf (descriptor), {} }; }))
            return failWith<int> (error);

        return real (descriptor, operation);
    }

    int unlink (const char* path) __THROW
    {
        static const auto real = next<int (*) (const char*)> ("unlink");

        if (const auto error = lookAt (Call::unlink, "unlink", [&] { return Seen { pathAt (AT_FDCWD, path), {} }; }))
            return failWith<int> (error);

        return real (path);
    }

    int mkdir (const char* path, mode_t mode) __THROW
    {
        static const auto real = next<int (*) (const char*, mode_t)> ("mkdir");

        if (const auto error = lookAt (Call::mkdir, "mkdir", [&] { return Seen { pathAt (AT_FDCWD, path), {} }; }))
            return failWith<int> (error);

        return real (path, mode);
    }

    int fchown (int descriptor, uid_t owner, gid_t group) __THROW
    {
        static const auto real = next<int (*) (int, uid_t, gid_t)> ("fchown");

        if (const auto error = lookAt (Call::chown, "chown", [&] { return Seen { pathOf (descriptor), {} }; }))
            return failWith<int> (error);

        return real (descriptor, owner, group);
    }

    int fsetxattr (int descriptor, const char* name, const void* value, size_t size, int flags) __THROW
    {
        static const auto real = next<int (*) (int, const char*, const void*, size_t, int)> ("fsetxattr");

        if (const auto error = lookAt (Call::setAttribute, "setxattr",
                                       [&] {
                                           // The attribute name follows the path after a space, so
                                           // a fault's ending can pick out one attribute.
                                           return Seen { pathOf (descriptor) + " " + name, {} };
                                       }))
            return failWith<int> (error);

        return real (descriptor, name, value, size, flags);
    }

    int access (const char* path, int mode) __THROW
    {
        static const auto real = next<int (*) (const char*, int)> ("access");

        if (const auto error = lookAt (Call::access, "access", [&] { return Seen { pathAt (AT_FDCWD, path), {} }; }))
            return failWith<int> (error);

        return real (path, mode);
    }

    time_t time (time_t* result) __THROW
    {
        static const auto real = next<time_t (*) (time_t*)> ("time");
        // The real time is asked without a result pointer, so only the shifted value is stored in
        // *result.
        const auto now = real (nullptr) + (time_t) clockAhead.load();

        if (result != nullptr)
            *result = now;

        return now;
    }

    int gettimeofday (struct timeval* __restrict now, void* __restrict zone) __THROW
    {
        static const auto real = next<int (*) (struct timeval*, void*)> ("gettimeofday");
        const auto result = real (now, zone);

        // Only a successful call has a filled timeval to shift.
        if (result == 0)
            now->tv_sec += (time_t) clockAhead.load();

        return result;
    }

    int clock_gettime (clockid_t clock, struct timespec* now) __THROW
    {
        static const auto real = next<int (*) (clockid_t, struct timespec*)> ("clock_gettime");
        const auto result = real (clock, now);

        // Only the wall clocks move. Monotonic and processor-time clocks, such as the thread
        // processor time that cpuSecondsTaken reads, stay true.
        if (result == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE))
            now->tv_sec += (time_t) clockAhead.load();

        return result;
    }
}
