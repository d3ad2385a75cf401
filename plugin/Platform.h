#pragma once

#include <juce_core/juce_core.h>

/** The few operating-system services the plug-in uses directly, in one place so that a port
    changes only this header. Everything here is safe to call from any thread except the audio
    thread.
*/
namespace Platform
{
/** The current user's home folder: HOME when it names an existing folder by an absolute path.
    An empty file when it does not (unset, empty, relative, missing): the plug-in then has no user
    folders and makes none, rather than making them at the root or in the host's working folder.
*/
juce::File getHomeFolder();

/** The current user's documents folder (the base of the user preset folders): the folder that
    "XDG_DOCUMENTS_DIR" in the home's ".config/user-dirs.dirs" names when that is an absolute path
    or one under "$HOME" and an existing folder, otherwise "Documents" in the home folder. The
    file is read through `UserFileReader`, so a FIFO, a device or a huge file there reads as no
    file. An empty file when there is no home folder.
*/
juce::File getDocumentsFolder();

/** The current user's desktop folder (the start folder of file choosers), found as the documents
    folder is, from "XDG_DESKTOP_DIR" or "Desktop" in the home folder.
*/
juce::File getDesktopFolder();

/** A monotonic millisecond clock with sub-millisecond resolution. */
inline double getMillisecondCounterHiRes() { return juce::Time::getMillisecondCounterHiRes(); }

/** Suspends the calling thread; used by background tasks to yield between work items. */
inline void sleepMilliseconds (int milliseconds) { juce::Thread::sleep (milliseconds); }

inline bool isFolder (const juce::File& file) { return file.isDirectory(); }

/** The folder that one "XDG_..._DIR" entry of a user-dirs.dirs text names, read as the format's
    own lookup reads it: comments and other lines skipped, the value in double quotes, starting
    with "$HOME" (taken relative to `home`) or "/", backslash escapes taken literally, the last
    matching line winning. An empty file when no line names one.
*/
juce::File readUserDirsEntry (const void* data, size_t size, const char* key, const juce::File& home);
} // namespace Platform
