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

bool replaceFileWithText (const juce::File& target, const juce::String& text)
{
    return replaceFileWithData (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool replaceFileWithData (const juce::File& target, const void* data, size_t numBytes)
{
    // A hidden name with another extension, so that a scan never lists a half-written preset.
    const auto scratch = target.getParentDirectory().getNonexistentChildFile ("." + target.getFileName(), ".saving");
    juce::TemporaryFile temporary (target, scratch);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.write (data, numBytes))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // The stream ignores a short write (a full disk, a size limit), so count what arrived.
    if (temporary.getFile().getSize() != (juce::int64) numBytes)
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace UserPresetFiles
