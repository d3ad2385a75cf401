#pragma once

#include <juce_core/juce_core.h>

/** The user's preset folders: "QUORIN/QUORIN Vantrel" under the documents folder, where the
    sub-folder "Presets" holds the saved presets and the product folder itself is an older
    location whose preset files are still listed and cleaned up.
*/

/** The product folder, or its child `subPath` when that is not empty, created level by level when
    missing. An empty file when a level can neither be found nor made.
*/
juce::File getUserFolder (const juce::String& subPath);

/** True when something (a folder or a file) exists at the folder's path, or when the folder and
    any missing parents could be made.
*/
bool ensureFolderExists (const juce::File& folder);

namespace UserPresetFiles
{
/** The file name (without extension) that a typed preset name becomes: the name trimmed, or an
    empty string when it cannot be one plain file name in the preset folder (empty, a path
    separator, "..", a leading "." or a control character).
*/
juce::String legalFileName (const juce::String& typedName);

/** A temporary file that `replaceFileWithText` left behind (the writer was killed) is removed
    when that folder is next written, once it is this old: a younger one may still be another
    writer's.
*/
constexpr int staleTemporarySeconds = 60;

/** Writes `text` to `target` through a temporary file beside it and then replaces the target.
    Returns false, leaving any earlier target untouched, when any step fails or the temporary file
    does not hold every byte. The temporary file's name is short and hidden (".<16 hex digits>.saving"),
    so that any target name the file system takes can be written.
*/
bool replaceFileWithText (const juce::File& target, const juce::String& text);

/** `replaceFileWithText` for `numBytes` bytes of `data`. */
bool replaceFileWithData (const juce::File& target, const void* data, size_t numBytes);

/** True for the name of a temporary file that `replaceFileWithText` writes, now or in earlier
    versions (".<name>.saving").
*/
bool isTemporaryFileName (const char* name);
} // namespace UserPresetFiles
