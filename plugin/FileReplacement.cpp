#include "plugin/FileReplacement.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileReplacement
{
namespace
{
constexpr char temporarySuffix[] = ".saving";
constexpr size_t temporaryDigits = 16;

std::string folderOf (const std::string& path)
{
    const auto slash = path.rfind ('/');
    return slash == std::string::npos ? std::string (".") : slash == 0 ? std::string ("/") : path.substr (0, slash);
}

std::string nameOf (const std::string& path) { return path.substr (path.rfind ('/') + 1); }

/** The file that `path` names once the symbolic links of its last part are followed: the path
    itself when it is no link or when nothing stands there (a dangling link names a file to make).
    Nothing for a loop of links or a path that cannot be looked at.
*/
std::optional<std::string> linkedFile (std::string path)
{
    // As many as the system itself follows in one lookup.
    for (int followed = 0; followed <= 40; ++followed)
    {
        struct stat info = {};

        if (::lstat (path.c_str(), &info) != 0)
            return errno == ENOENT ? std::optional<std::string> (path) : std::nullopt;

        if (! S_ISLNK (info.st_mode))
            return path;

        char link[PATH_MAX];
        const auto length = ::readlink (path.c_str(), link, sizeof (link));

        if (length <= 0 || (size_t) length >= sizeof (link))
            return std::nullopt;

        const std::string named (link, (size_t) length);
        path = named.front() == '/' ? named : folderOf (path) + "/" + named;
    }

    return std::nullopt;
}

/** True when `name` in `folder` is the file `info` describes. */
bool names (int folder, const char* name, const struct stat& info)
{
    struct stat named = {};
    return ::fstatat (folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == info.st_dev &&
           named.st_ino == info.st_ino;
}

/** Removes the temporary files in `folder` that no writer holds, as the header describes. A
    writer holds its lock until after its rename; one that has not taken it yet finds its file
    gone and starts another.
*/
void removeLeftTemporaryFiles (int folder)
{
    const auto listed = ::dup (folder);
    auto* directory = listed >= 0 ? ::fdopendir (listed) : nullptr;

    if (directory == nullptr)
    {
        if (listed >= 0)
            ::close (listed);

        return;
    }

    const auto now = ::time (nullptr);

    while (const auto* entry = ::readdir (directory))
    {
        if (! isTemporaryFileName (entry->d_name))
            continue;

        const auto file = ::openat (folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

        if (file < 0)
            continue;

        struct stat info = {};

        if (::fstat (file, &info) == 0 && S_ISREG (info.st_mode) &&
            now - info.st_mtim.tv_sec >= staleTemporarySeconds && ::flock (file, LOCK_EX | LOCK_NB) == 0 &&
            names (folder, entry->d_name, info))
            ::unlinkat (folder, entry->d_name, 0);

        ::close (file);
    }

    ::closedir (directory);
}

/** This writer's temporary file in `folder`, locked while it exists and removed when it goes out
    of scope, unless it was renamed.
*/
class TemporaryFile
{
public:
    explicit TemporaryFile (int folderToUse)
        : folder (folderToUse)
    {
        // Another name after a clash, or after a sweep took the file before its lock was taken.
        for (int attempt = 0; attempt < 16 && fd < 0; ++attempt)
            if (! create())
                break;
    }

    ~TemporaryFile()
    {
        if (fd < 0)
            return;

        // Removed before the lock goes, so that no other writer's sweep meets it unlocked.
        if (! renamed && names (folder, name, info))
            ::unlinkat (folder, name, 0);

        ::close (fd);
    }

    bool isOpen() const noexcept { return fd >= 0; }

    bool write (const void* data, size_t numBytes)
    {
        const auto* bytes = static_cast<const char*> (data);

        while (numBytes > 0)
        {
            const auto written = ::write (fd, bytes, std::min (numBytes, (size_t) SSIZE_MAX));

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                return false;

            bytes += written;
            numBytes -= (size_t) written;
        }

        return true;
    }

    bool flush() { return ::fsync (fd) == 0; }

    bool renameTo (const std::string& targetName)
    {
        renamed = ::renameat (folder, name, folder, targetName.c_str()) == 0;
        return renamed;
    }

private:
    /** False when no temporary file can be made here at all. */
    bool create()
    {
        static std::atomic<juce::uint32> writes { 0 };
        const auto unique = ((juce::uint64)::getpid() << 32) ^ (juce::uint64) ++writes ^
                            ((juce::uint64) juce::Time::getHighResolutionTicks() << 16);
        std::snprintf (name, sizeof (name), ".%016llx%s", (unsigned long long) unique, temporarySuffix);

        const auto created =
            ::openat (folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);

        if (created < 0)
            return errno == EEXIST;

        auto locked = ::flock (created, LOCK_EX);

        while (locked != 0 && errno == EINTR)
            locked = ::flock (created, LOCK_EX);

        if (locked != 0 || ::fstat (created, &info) != 0)
        {
            ::unlinkat (folder, name, 0);
            ::close (created);
            return false;
        }

        if (! names (folder, name, info))
        {
            ::close (created);
            return true;
        }

        fd = created;
        return true;
    }

    const int folder;
    int fd = -1;
    char name[sizeof (temporarySuffix) + temporaryDigits + 1] = {};
    struct stat info = {};
    bool renamed = false;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFile)
};

bool replaceIn (int folder, const std::string& targetName, const void* data, size_t numBytes)
{
    removeLeftTemporaryFiles (folder);

    {
        TemporaryFile temporary (folder);

        if (! temporary.isOpen() || ! temporary.write (data, numBytes) || ! temporary.flush() ||
            ! temporary.renameTo (targetName))
            return false;
    }

    // A file system that cannot flush a folder says so with EINVAL: there is nothing more to do.
    return ::fsync (folder) == 0 || errno == EINVAL;
}
} // namespace

bool isTemporaryFileName (const char* name)
{
    const auto length = std::strlen (name);

    if (length != 1 + temporaryDigits + sizeof (temporarySuffix) - 1 || name[0] != '.' ||
        std::strcmp (name + 1 + temporaryDigits, temporarySuffix) != 0)
        return false;

    return std::all_of (name + 1, name + 1 + temporaryDigits,
                        [] (char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool replaceWithText (const juce::File& target, const juce::String& text)
{
    return replaceWithData (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool replaceWithData (const juce::File& target, const void* data, size_t numBytes)
{
    const auto path = target.getFullPathName();

    if (path.isEmpty())
        return false;

    const auto destination = linkedFile (path.toStdString());

    if (! destination.has_value())
        return false;

    const auto targetName = nameOf (*destination);

    if (targetName.empty() || targetName == "." || targetName == "..")
        return false;

    const auto folder = ::open (folderOf (*destination).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (folder < 0)
        return false;

    const auto replaced = replaceIn (folder, targetName, data, numBytes);
    ::close (folder);
    return replaced;
}
} // namespace FileReplacement
