#pragma once

#include <juce_core/juce_core.h>

#include <ctime>
#include <optional>
#include <sys/types.h>
#include <vector>

/** Reads the files that the user's folders hold (user presets, the settings file), which anything
    may have put there: a FIFO blocks a plain read forever, a link to a device never ends, a huge
    file takes seconds and hundreds of megabytes. Only a regular file (after resolving links) of at
    most `maxFileBytes` is read; anything else is refused, and its callers treat it as a damaged
    file. Never blocks: a FIFO is opened without waiting for a writer and then refused.
*/
namespace UserFileReader
{
/** Far above a real preset (a few kilobytes) or settings file (a few hundred kilobytes with
    thousands of favourites).
*/
constexpr juce::int64 maxFileBytes = 4 * 1024 * 1024;

/** True when `file`, after resolving links, is a regular file of at most `maxFileBytes` that this
    process may read. Opens nothing.
*/
bool isReadable (const juce::File& file);

/** The entries of `folder` (not its sub-folders) whose names end in "." and `extension`, in any
    case, whatever they are (files, links, FIFOs, devices, folders): `isReadable` tells which can be
    read. Names that are not valid UTF-8 are left out: the text library cannot hold them safely
    (see `isValidUtf8`), nor could they be shown.
*/
juce::Array<juce::File> findEntries (const juce::File& folder, const juce::String& extension);

/** The entry `name` of `folder`, or an empty file when `name` is not one plain name in it (empty,
    "." or "..", or holding a "/"). Built from the folder's full path: the library's `getChildFile`
    takes a name that starts with "~" for a path in some home folder, which may not exist and then
    stands for a file of the working folder.
*/
juce::File childOf (const juce::File& folder, const juce::String& name);

/** One state of a file, told from another without reading it: the file itself (a replace writes a
    new one), its size and its times of change. A file rewritten in place within the same tick of
    the file system's clock (a few milliseconds) at the same size keeps it.
*/
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified = {};
    struct timespec changed = {};

    bool operator== (const FileIdentity& other) const noexcept;
    bool operator!= (const FileIdentity& other) const noexcept { return ! operator== (other); }
};

/** The identity of the file `file` names (its links followed); nothing when nothing can be
    looked at there.
*/
std::optional<FileIdentity> identityOf (const juce::File& file);

/** A readable entry of a folder, and the identity of the file it names, as the listing saw it. */
struct Entry
{
    juce::File file;
    FileIdentity identity;
};

/** The entries of `findEntries` that `isReadable` passes. */
std::vector<Entry> findReadableEntries (const juce::File& folder, const juce::String& extension);

/** What reading a file gave: its bytes, or why there are none. */
struct ReadResult
{
    enum class Outcome
    {
        /** `bytes` holds the whole file. */
        read,
        /** What stands there is no regular file of a sane size (also a link that loops or a
            socket): something the file's readers take as damage.
        */
        refused,
        /** The file could not be opened or read (no free descriptor, no permission, an input
            error): this says nothing about what it holds, and it must be left as it is.
        */
        failed
    };

    Outcome outcome = Outcome::failed;
    juce::MemoryBlock bytes;
    /** Why it `failed`: the error of the call that failed (ENOENT: nothing stands there). */
    int error = 0;
};

/** Reads the file whole, telling a file that is not to be read from one that could not be. */
ReadResult read (const juce::File& file);

/** The file's bytes, or nothing when it is not `isReadable` or cannot be read whole. */
std::optional<juce::MemoryBlock> readBytes (const juce::File& file);

} // namespace UserFileReader
