#include "plugin/UserFileReader.h"

#include "plugin/Utf8.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UserFileReader
{
namespace
{
bool isRegularOfSaneSize (const struct stat& info)
{
    return S_ISREG (info.st_mode) && info.st_size >= 0 && info.st_size <= maxFileBytes;
}

/** Closes the descriptor when it goes out of scope. */
struct Descriptor
{
    explicit Descriptor (int fileDescriptor)
        : fd (fileDescriptor)
    {
    }
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }

    const int fd;

    JUCE_DECLARE_NON_COPYABLE (Descriptor)
};
} // namespace

namespace
{
FileIdentity identityFrom (const struct stat& info)
{
    return { info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim };
}

/** Calls `add` with each entry of `findEntries` (or of `findReadableEntries` when `readableOnly`)
    and, for a readable one, what it is.
*/
template <typename Add>
void listEntries (const juce::File& folder, const juce::String& extension, bool readableOnly, Add add)
{
    const auto path = folder.getFullPathName();

    if (path.isEmpty())
        return;

    // Listed here rather than through the library, which makes every name a string before any
    // check, and whose string constructor overflows the heap on some invalid names.
    auto* directory = ::opendir (path.toRawUTF8());

    if (directory == nullptr)
        return;

    const auto suffix = ("." + extension).toLowerCase().toStdString();

    while (const auto* entry = ::readdir (directory))
    {
        const auto length = std::strlen (entry->d_name);

        if (length <= suffix.size() || ! isValidUtf8 (entry->d_name, length) ||
            ::strcasecmp (entry->d_name + length - suffix.size(), suffix.c_str()) != 0)
            continue;

        // Looked up from the open folder: a walk of the whole path per entry took most of the
        // time a folder of tens of thousands of presets needed.
        struct stat info = {};

        if (readableOnly &&
            (::fstatat (::dirfd (directory), entry->d_name, &info, 0) != 0 || ! isRegularOfSaneSize (info) ||
             ::faccessat (::dirfd (directory), entry->d_name, R_OK, 0) != 0))
            continue;

        if (const auto file = childOf (folder, juce::String::fromUTF8 (entry->d_name, (int) length));
            file != juce::File())
            add (file, info);
    }

    ::closedir (directory);
}
} // namespace

juce::Array<juce::File> findEntries (const juce::File& folder, const juce::String& extension)
{
    juce::Array<juce::File> found;
    listEntries (folder, extension, false, [&] (const juce::File& file, const struct stat&) { found.add (file); });
    return found;
}

std::vector<Entry> findReadableEntries (const juce::File& folder, const juce::String& extension)
{
    std::vector<Entry> found;
    listEntries (folder, extension, true,
                 [&] (const juce::File& file, const struct stat& info) {
                     found.push_back ({ file, identityFrom (info) });
                 });
    return found;
}

juce::File childOf (const juce::File& folder, const juce::String& name)
{
    const auto path = folder.getFullPathName();

    if (path.isEmpty() || name.isEmpty() || name == "." || name == ".." || name.containsChar ('/'))
        return {};

    return juce::File::createFileWithoutCheckingPath (path + "/" + name);
}

bool isReadable (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat info = {};

    return path.isNotEmpty() && ::stat (path.toRawUTF8(), &info) == 0 && isRegularOfSaneSize (info) &&
           ::access (path.toRawUTF8(), R_OK) == 0;
}

bool FileIdentity::operator== (const FileIdentity& other) const noexcept
{
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

std::optional<FileIdentity> identityOf (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat info = {};

    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
        return std::nullopt;

    return identityFrom (info);
}

ReadResult read (const juce::File& file)
{
    using Outcome = ReadResult::Outcome;
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return {};

    // Without O_NONBLOCK, opening a FIFO waits for a writer; the type is checked on what was
    // opened, so a file swapped after a check cannot slip through.
    const Descriptor descriptor (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));

    // A loop of links or a socket is what stands there; every other error (no descriptor free, no
    // permission, an interrupted open) is the process's, not the file's.
    if (descriptor.fd < 0)
        return { errno == ELOOP || errno == ENXIO || errno == ENODEV ? Outcome::refused : Outcome::failed, {}, errno };

    struct stat info = {};

    if (::fstat (descriptor.fd, &info) != 0)
        return { Outcome::failed, {}, errno };

    if (! isRegularOfSaneSize (info))
        return { Outcome::refused, {} };

    // A file growing while it is read is read up to the cap and refused beyond it.
    ReadResult result { Outcome::read, juce::MemoryBlock ((size_t) info.st_size + 1) };
    auto& data = result.bytes;
    size_t total = 0;

    for (;;)
    {
        if (total == data.getSize())
        {
            if ((juce::int64) total > maxFileBytes)
                return { Outcome::refused, {} };

            data.setSize (std::min ((size_t) maxFileBytes + 1, total * 2 + 1));
        }

        const auto got = ::read (descriptor.fd, static_cast<char*> (data.getData()) + total, data.getSize() - total);

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
            return { Outcome::failed, {}, errno };

        if (got == 0)
            break;

        total += (size_t) got;
    }

    if ((juce::int64) total > maxFileBytes)
        return { Outcome::refused, {} };

    data.setSize (total);
    return result;
}

std::optional<juce::MemoryBlock> readBytes (const juce::File& file)
{
    auto result = read (file);

    if (result.outcome != ReadResult::Outcome::read)
        return std::nullopt;

    return std::move (result.bytes);
}
} // namespace UserFileReader
