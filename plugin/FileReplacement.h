#pragma once

#include <juce_core/juce_core.h>

/** Replaces a file of the user's (a user preset, the settings file) whole or not at all.

    The new content goes into a temporary file beside the file, every write is checked, the data
    is flushed to disk, and the temporary file is renamed over the file in one step; the folder is
    flushed after it. Nothing is deleted first and nothing is copied. When the file is a symbolic
    link, the file it names is replaced and the link stays. The replaced file keeps its mode, its
    access control list and the user's own extended attributes ("user.") and, where the process
    may set it, its owner; a file that no one may write, or this process may not, is kept and the
    replace fails. So is a file whose attributes cannot be carried over (read or set), or whose
    access control list would pass to another owner or group: the replacement is never open to
    more accounts than the file, nor to fewer.

    Each writer holds an exclusive lock (`flock`) on its temporary file from before its first byte
    until after the rename. A temporary file left behind by a writer that was killed is removed by
    a later write into that folder: only a file of the exact name written here, at least
    `staleTemporarySeconds` old, and only when its lock can be taken, so that a file still in use
    is never removed, whatever the clocks of the writers say. On a file system that keeps no locks
    (`isMissingLock`) a writer writes without one, and since no lock can be taken there, no
    temporary file is ever removed by another writer's sweep: each writer removes its own when its
    write fails, and one killed between its first byte and its rename leaves a hidden file behind.
*/
namespace FileReplacement
{
/** The age below which a temporary file is never removed: writers of earlier versions took no
    lock on theirs.
*/
constexpr int staleTemporarySeconds = 60;

/** Writes `numBytes` of `data` in place of `target`. False, leaving an earlier file byte for byte
    as it was and no temporary file behind, when any step up to the rename fails. Once renamed the
    content is in place and the replace is done, also when the folder cannot be flushed after it.
*/
bool replaceWithData (const juce::File& target, const void* data, size_t numBytes);

/** `replaceWithData` for `text` as UTF-8. */
bool replaceWithText (const juce::File& target, const juce::String& text);

/** True for the errors with which `flock` says that the file system keeps no locks: ENOLCK (an NFS
    home whose lock manager cannot be reached), EOPNOTSUPP, ENOSYS and EINVAL. Saving then goes on
    without the lock.
*/
bool isMissingLock (int error) noexcept;

/** Renames `file` itself, whatever it is (also a link, never what it names, so that a link that
    loops moves too), to its name followed by ".unreadable", or by a number and ".unreadable" when
    that is taken. Keeps a damaged file of the user's, byte for byte, out of the way.
*/
bool moveAside (const juce::File& file);

/** True for the name of a temporary file that `replaceWithData` writes: "." followed by 16
    lower-case hexadecimal digits and ".saving", short so that a target may take all the room a
    name has, and hidden so that no folder scan lists it.
*/
bool isTemporaryFileName (const char* name);
} // namespace FileReplacement
