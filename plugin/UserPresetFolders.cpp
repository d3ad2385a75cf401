#include "plugin/UserPresetFolders.h"

#include "plugin/Platform.h"

juce::File getUserFolder (const juce::String& subPath)
{
    juce::StringArray levels { "QUORIN", "QUORIN Vantrel" };

    if (subPath.isNotEmpty())
        levels.add (subPath);

    auto folder = Platform::getDocumentsFolder();

    // Without a home there is no documents folder: a child of the empty file is one at the root.
    if (folder == juce::File())
        return {};

    for (const auto& level : levels)
    {
        folder = folder.getChildFile (level);

        if (! ensureFolderExists (folder))
            return {};
    }

    return folder;
}

bool ensureFolderExists (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty())
        return false;

    if (folder.exists())
        return true;

    return folder.createDirectory().wasOk();
}

//==============================================================================
namespace UserPresetFiles
{
juce::String legalFileName (const juce::String& typedName)
{
    const auto name = typedName.trim();

    // A leading dot would make a hidden file, which the preset list never shows.
    if (name.isEmpty() || name.startsWithChar ('.') || name.containsAnyOf ("/\\") || name.contains (".."))
        return {};

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c < 0x20 || c == 0x7f)
            return {};
    }

    return name;
}
} // namespace UserPresetFiles
