#include "plugin/UserPresetFolders.h"

#include "plugin/Platform.h"

#include <atomic>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace
{
/** Removes the temporary files of `folder` that are older than `staleTemporarySeconds`. */
void removeStaleTemporaryFiles (const juce::File& folder)
{
    auto* directory = ::opendir (folder.getFullPathName().toRawUTF8());

    if (directory == nullptr)
        return;

    const auto now = juce::Time::getCurrentTime().toMilliseconds() / 1000;

    while (const auto* entry = ::readdir (directory))
    {
        struct stat info = {};

        if (isTemporaryFileName (entry->d_name) &&
            ::fstatat (::dirfd (directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG (info.st_mode) &&
            now - (juce::int64) info.st_mtim.tv_sec >= staleTemporarySeconds)
            ::unlinkat (::dirfd (directory), entry->d_name, 0);
    }

    ::closedir (directory);
}
} // namespace

bool isTemporaryFileName (const char* name)
{
    static constexpr char suffix[] = ".saving";
    const auto length = std::strlen (name);
    return name[0] == '.' && length > sizeof (suffix) &&
           std::strcmp (name + length - (sizeof (suffix) - 1), suffix) == 0;
}

bool replaceFileWithData (const juce::File& target, const void* data, size_t numBytes)
{
    const auto folder = target.getParentDirectory();
    removeStaleTemporaryFiles (folder);

    // A hidden name with another extension, so that a scan never lists a half-written preset, and
    // a short one, so that the target's name may take all the room a name has.
    // Unique to this process and this write, so that writers in several processes never meet.
    static std::atomic<juce::uint32> writes { 0 };
    const auto unique = ((juce::uint64)::getpid() << 32) ^ (juce::uint64) ++writes ^
                        ((juce::uint64) juce::Time::getHighResolutionTicks() << 16);
    const auto scratch = folder.getNonexistentChildFile (
        "." + juce::String::toHexString ((juce::int64) unique).paddedLeft ('0', 16), ".saving", false);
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
