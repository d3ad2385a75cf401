#include "plugin/FileReplacement.h"

#include <algorithm>
#include <atomic>
#include <cctype>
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
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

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
    gone and starts another. Where the file system keeps no locks none can be taken, and every
    file is left.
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

/** The access control list, whose entries for the file's owner and group stand for whoever owns
    the file: carried to a file of another owner or group, it would give them those rights.
*/
constexpr char accessListName[] = "system.posix_acl_access";

/** An extended attribute of a replaced file that its replacement keeps. */
struct Attribute
{
    std::string name;
    std::vector<char> value;
};

/** Calls `get` (the size asked for, 0 for the size needed) until `bytes` holds all it gives: an
    attribute may grow between the two calls. False with errno set when it fails.
*/
template <typename Get>
bool readGrowing (std::vector<char>& bytes, Get get)
{
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto needed = get (nullptr, 0);

        if (needed < 0)
            return false;

        bytes.resize ((size_t) needed);

        if (needed == 0)
            return true;

        const auto got = get (bytes.data(), bytes.size());

        if (got >= 0)
        {
            bytes.resize ((size_t) got);
            return true;
        }

        if (errno != ERANGE)
            return false;
    }

    errno = ERANGE;
    return false;
}

/** The attributes of the file at `path` that its replacement must keep: its access control list
    and the user's own ("user."). Others are the system's: a security label is given to every new
    file by the system's policy, and "trusted." attributes belong to privileged programs. Nothing
    when they cannot be read: without them the replacement might be open to more accounts, or to
    fewer, than the file.
*/
std::optional<std::vector<Attribute>> attributesToKeep (const std::string& path)
{
    std::vector<char> names;

    if (! readGrowing (names, [&] (char* list, size_t size) { return ::llistxattr (path.c_str(), list, size); }))
        return errno == ENOTSUP ? std::optional<std::vector<Attribute>> (std::vector<Attribute>()) : std::nullopt;

    std::vector<Attribute> kept;

    for (size_t at = 0; at < names.size();)
    {
        const std::string name (names.data() + at, ::strnlen (names.data() + at, names.size() - at));
        at += name.size() + 1;

        if (name != accessListName && name.rfind ("user.", 0) != 0)
            continue;

        Attribute attribute { name, {} };

        if (! readGrowing (attribute.value, [&] (char* value, size_t size)
                           { return ::lgetxattr (path.c_str(), name.c_str(), value, size); }))
        {
            // Removed since the listing: there is nothing to keep.
            if (errno == ENODATA)
                continue;

            return std::nullopt;
        }

        kept.push_back (std::move (attribute));
    }

    return kept;
}

bool holdsAccessList (const std::vector<Attribute>& attributes)
{
    return std::any_of (attributes.begin(), attributes.end(),
                        [] (const Attribute& attribute) { return attribute.name == accessListName; });
}

/** This writer's temporary file in `folder`, locked while it exists (where the file system
    keeps locks) and removed when it goes out of scope, unless it was renamed. In place of
    `replaced`, when given, it takes its owner (where the process may set it), its mode and the
    attributes `kept` before it holds any data, and it is never more open than that file
    meanwhile. It is not open when it cannot take them all.
*/
class TemporaryFile
{
public:
    TemporaryFile (int folderToUse, const struct stat* replaced, const std::vector<Attribute>& kept)
        : folder (folderToUse)
    {
        // Another name after a clash, or after a sweep took the file before its lock was taken.
        for (int attempt = 0; attempt < 16 && fd < 0; ++attempt)
            if (! create (replaced != nullptr ? 0600 : 0644))
                break;

        if (fd >= 0 && replaced != nullptr && ! takeAccessOf (*replaced, kept))
            remove();
    }

    ~TemporaryFile() { remove(); }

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
    void remove()
    {
        if (fd < 0)
            return;

        // Removed before the lock goes, so that no other writer's sweep meets it unlocked.
        if (! renamed && names (folder, name, info))
            ::unlinkat (folder, name, 0);

        ::close (fd);
        fd = -1;
    }

    /** False when no temporary file can be made here at all. */
    bool create (mode_t mode)
    {
        static std::atomic<juce::uint32> writes { 0 };
        const auto unique = ((juce::uint64)::getpid() << 32) ^ (juce::uint64) ++writes ^
                            ((juce::uint64) juce::Time::getHighResolutionTicks() << 16);
        std::snprintf (name, sizeof (name), ".%016llx%s", (unsigned long long) unique, temporarySuffix);

        const auto created =
            ::openat (folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);

        if (created < 0)
            return errno == EEXIST;

        auto locked = ::flock (created, LOCK_EX);

        while (locked != 0 && errno == EINTR)
            locked = ::flock (created, LOCK_EX);

        if ((locked != 0 && ! isMissingLock (errno)) || ::fstat (created, &info) != 0)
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

    /** Takes the owner and mode of `replaced`, then the attributes `kept`. False when an
        attribute cannot be set, or when the file holds an access control list and its owner or
        group cannot be kept: the replacement would then be open to other accounts than the file,
        whether by losing the list (its mask would become the group's bits, and the accounts it
        names would lose the file) or by keeping it under another owner.
    */
    bool takeAccessOf (const struct stat& replaced, const std::vector<Attribute>& kept)
    {
        // A list's mask stands in the mode's group bits: given before the list, they would open
        // the file to the whole group. The list, set after the mode (which would change its mask),
        // gives them.
        const auto listed = holdsAccessList (kept);

        if (! takeOwnerAndMode (replaced, listed ? S_IRWXG : 0) && listed)
            return false;

        return std::all_of (kept.begin(), kept.end(),
                            [this] (const Attribute& attribute) {
                                return ::fsetxattr (fd, attribute.name.c_str(), attribute.value.data(),
                                                    attribute.value.size(), 0) == 0;
                            });
    }

    /** Gives the file the owner and group of `replaced` (true when it has them) and its mode
        less the bits `withheld`. Failures are let be: a file system that keeps its own owners and
        modes (FAT, some network file systems) refuses them, and the file then has the mode it was
        made with or stricter.
    */
    bool takeOwnerAndMode (const struct stat& replaced, mode_t withheld)
    {
        auto mode = replaced.st_mode & 07777 & ~withheld;
        const auto ownedAlike = (info.st_uid == replaced.st_uid && info.st_gid == replaced.st_gid) ||
                                ::fchown (fd, replaced.st_uid, replaced.st_gid) == 0;

        // Only root may give a file away; a member of the file's group may still keep that.
        if (! ownedAlike && ::fchown (fd, (uid_t) -1, replaced.st_gid) != 0)
        {
            // Readable by another group than the file's, it would be open to accounts that could
            // not read the file.
            mode &= ~(mode_t) (S_ISGID | S_IRWXG);
        }

        ::fchmod (fd, mode);
        return ownedAlike;
    }

    const int folder;
    int fd = -1;
    char name[sizeof (temporarySuffix) + temporaryDigits + 1] = {};
    struct stat info = {};
    bool renamed = false;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFile)
};

bool replaceIn (int folder, const std::string& targetPath, const void* data, size_t numBytes)
{
    const auto targetName = nameOf (targetPath);
    struct stat replaced = {};
    const auto exists = ::fstatat (folder, targetName.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0;

    if (! exists && errno != ENOENT)
        return false;

    const auto keepsMode = exists && S_ISREG (replaced.st_mode);

    // The rename asks for the folder's permission alone. A file that no one may write (a preset
    // the user made read-only) or this process may not is kept, as writing it in place would be.
    if (keepsMode &&
        ((replaced.st_mode & 0222) == 0 || ::faccessat (folder, targetName.c_str(), W_OK, AT_EACCESS) != 0))
        return false;

    const auto kept = keepsMode ? attributesToKeep (targetPath) : std::vector<Attribute>();

    if (! kept.has_value())
        return false;

    removeLeftTemporaryFiles (folder);

    {
        TemporaryFile temporary (folder, keepsMode ? &replaced : nullptr, *kept);

        if (! temporary.isOpen() || ! temporary.write (data, numBytes) || ! temporary.flush() ||
            ! temporary.renameTo (targetName))
            return false;
    }

    // Renamed, the file holds the new content and the save is done. A folder that then fails to
    // flush (a network file system's EIO, or EINVAL where folders cannot be flushed) may lose the
    // rename in a power cut, but a failure reported now would be taken for a file left as it was.
    ::fsync (folder);
    return true;
}
} // namespace

bool isMissingLock (int error) noexcept
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

bool moveAside (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    const auto folder = folderOf (path);
    const auto stem = nameOf (path);
    constexpr char suffix[] = ".unreadable";

    if (stem.empty())
        return false;

    // The names JUCE's free-sibling lookup gives ("name.unreadable", "name2.unreadable", ...), but
    // looked at as entries, so that a dangling or looping link there counts as taken.
    for (int number = 1; number < 1000; ++number)
    {
        const auto aside =
            folder + "/" + stem +
            (number == 1 ? std::string()
                         : (std::isdigit ((unsigned char) stem.back()) ? "_" : "") + std::to_string (number)) +
            suffix;
        struct stat info = {};

        if (::lstat (aside.c_str(), &info) == 0)
            continue;

        return errno == ENOENT && ::rename (path.c_str(), aside.c_str()) == 0;
    }

    return false;
}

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

    const auto replaced = replaceIn (folder, *destination, data, numBytes);
    ::close (folder);
    return replaced;
}
} // namespace FileReplacement
