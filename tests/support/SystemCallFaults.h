#pragma once

#include <functional>
#include <string>
#include <vector>

/** Failing system calls on demand, for the program that links `SystemCallFaults.cpp`. It defines
    the C library's file calls that the product and JUCE make (`open`, `openat`, `write`, `fsync`,
    `rename`, `renameat`, `access`, `flock`, `unlink`, `mkdir`, `fchown`, `fsetxattr`) and its wall
    clocks (`time`, `gettimeofday`, `clock_gettime`) in the program itself, so that every call in it, the
    product's and JUCE's alike, passes through them on its way to the C library. Outside a `Scope`, and
    in a child process forked meanwhile, they only pass the call on.
*/
namespace SystemCallFaults
{
enum class Call
{
    open,
    write,
    fsync,
    rename,
    access,
    flock,
    unlink,
    mkdir,
    chown,
    /** Setting an extended attribute: the path it acts on is the file's, a space and the
        attribute's name.
    */
    setAttribute
};

/** What the path a call acts on was and, for a rename, where it came from. Paths of descriptors
    are the system's names for them (links resolved).
*/
struct Seen
{
    std::string path;
    std::string from;
};

struct Fault
{
    Call call;
    /** The end of the path the call acts on: the file opened, written, flushed, locked, removed or
        looked at, or the path a rename renames to.
    */
    std::string pathEnding;
    /** The error the call fails with, without being made; 0 makes the call. */
    int error = 0;
    /** Runs before the call is made or failed; system calls it makes pass unchanged. */
    std::function<void (const Seen&)> before = {};
    /** How many matching calls it acts on. */
    int times = 1;
    /** For a write made (`error` 0): when not 0, it writes at most this many bytes, as a write that
        a signal or a full pipe cuts short does.
    */
    size_t writesAtMost = 0;
};

/** Applies `faults` for its lifetime and records the calls made meanwhile, one at a time. */
class Scope
{
public:
    explicit Scope (std::vector<Fault> faults = {});
    ~Scope();

    /** The calls made since the scope began, in order: "write <path>", "fsync <path>",
        "rename <from> <path>", "open <path>", "access <path>", "flock <path>", "unlink <path>",
        "mkdir <path>", "chown <path>", "setxattr <path> <name>".
    */
    std::vector<std::string> calls() const;

    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;
};

/** Whether one of `calls` (as `Scope::calls` gives them) acted on `path`: what this process
    itself did there, whatever other programs do beside it.
*/
bool touched (const std::vector<std::string>& calls, const std::string& path);

/** Moves this process's wall clock ahead by `seconds` (0: back to the system's). */
void setClockAheadSeconds (long seconds);
} // namespace SystemCallFaults
