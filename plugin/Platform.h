#pragma once

#include <juce_core/juce_core.h>

/** The few operating-system services the plug-in uses directly, in one place so that a port
    changes only this header. Everything here is safe to call from any thread except the audio
    thread.
*/
namespace Platform
{
/** The current user's documents folder (the base of the user preset folders). */
inline juce::File getDocumentsFolder() { return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory); }

/** The current user's desktop folder (the start folder of file choosers). */
inline juce::File getDesktopFolder() { return juce::File::getSpecialLocation (juce::File::userDesktopDirectory); }

/** A monotonic millisecond clock with sub-millisecond resolution. */
inline double getMillisecondCounterHiRes() { return juce::Time::getMillisecondCounterHiRes(); }

/** Suspends the calling thread; used by background tasks to yield between work items. */
inline void sleepMilliseconds (int milliseconds) { juce::Thread::sleep (milliseconds); }

inline bool isFolder (const juce::File& file) { return file.isDirectory(); }
} // namespace Platform
