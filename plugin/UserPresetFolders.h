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
} // namespace UserPresetFiles
