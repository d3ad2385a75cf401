#include "plugin/SettingsFile.h"

#include "plugin/FileReplacement.h"
#include "plugin/NameCase.h"
#include "plugin/Platform.h"
#include "plugin/UserFileReader.h"
#include "plugin/Utf8.h"
#include "plugin/XmlReader.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace
{
using Values = std::map<juce::String, juce::String>;

const juce::String productTitle { "QUORIN Vantrel" };

// The layouts of JUCE's property files, which earlier versions of the plug-in wrote.
const int binaryMagic = (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P');
const int compressedMagic = (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');
const juce::String fileTag { "PROPERTIES" };
const juce::String valueTag { "VALUE" };

/** The values of the XML layout, or nothing for a document that is unreadable. Its elements are
    counted before it is read, so that a file of many values costs no document, and earlier versions
    of the plug-in read it through the XML library, so it must be safe for that too. Every child of
    the root is looked at for the one-line check, whatever its tag, since such a version writes
    every value's element again. Where the reading dropped characters that the library keeps,
    `writeAnew` is set: the library must not read those bytes.
*/
std::optional<Values> readXml (const char* bytes, size_t size, bool& writeAnew)
{
    if (std::count (bytes, bytes + size, '<') > SettingsFile::maxKeys * 8)
        return std::nullopt;

    XmlReader::DroppedReferences dropped;
    const auto document = XmlReader::parseLibraryFile (bytes, size, &dropped);
    writeAnew = dropped.any;

    if (document == nullptr || ! document->hasTagName (fileTag))
        return std::nullopt;

    Values values;

    for (auto* element : document->getChildIterator())
    {
        auto* first = element->getFirstChildElement();

        if (first != nullptr && ! XmlReader::writesAsOneLine (*first))
            return std::nullopt;

        const auto name = element->getStringAttribute ("name");

        if (! element->hasTagName (valueTag) || name.isEmpty())
            continue;

        values[name] = first != nullptr ? first->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                        : element->getStringAttribute ("val");

        if ((int) values.size() > SettingsFile::maxKeys)
            return std::nullopt;
    }

    return values;
}

/** One zero-terminated string of the binary layout from `position`, which it moves past it.
    Nothing when the data ends before its zero or it is not UTF-8.
*/
std::optional<juce::String> readString (const char* data, size_t size, size_t& position)
{
    const auto* start = data + position;
    const auto* zero = position < size ? static_cast<const char*> (std::memchr (start, 0, size - position)) : nullptr;
    const auto length = zero != nullptr ? (size_t) (zero - start) : 0;

    if (zero == nullptr || ! isValidUtf8 (start, length))
        return std::nullopt;

    position += length + 1;
    return juce::String::fromUTF8 (start, (int) length);
}

/** The values of the binary layout after its magic number: a count, then a key and a value per
    entry, each ended by a zero. A count beyond `maxKeys` is refused before anything is read, and
    so is a layout cut short: fewer entries than its count, or a last string without its end.
*/
std::optional<Values> readBinary (const char* data, size_t size)
{
    if (size < 4)
        return std::nullopt;

    const auto count = (int) juce::ByteOrder::littleEndianInt (data);

    if (count < 0 || count > SettingsFile::maxKeys)
        return std::nullopt;

    Values values;
    size_t position = 4;

    for (int i = 0; i < count; ++i)
    {
        const auto key = readString (data, size, position);
        const auto value = key.has_value() ? readString (data, size, position) : std::nullopt;

        if (! value.has_value())
            return std::nullopt;

        if (key->isNotEmpty())
            values[*key] = *value;
    }

    return values;
}

/** The compressed layout's content, or nothing when it is damaged, cut short or beyond
    `maxContentBytes`: it is inflated only that far, and only a stream that reaches its end counts.
*/
std::optional<juce::MemoryBlock> inflate (const char* data, size_t size)
{
    z_stream stream = {};

    if (inflateInit (&stream) != Z_OK)
        return std::nullopt;

    juce::MemoryOutputStream content;
    unsigned char buffer[16384];
    stream.next_in = reinterpret_cast<Bytef*> (const_cast<char*> (data));
    stream.avail_in = (uInt) size;
    auto result = Z_OK;

    while (result == Z_OK)
    {
        stream.next_out = buffer;
        stream.avail_out = (uInt) sizeof (buffer);
        result = ::inflate (&stream, Z_NO_FLUSH);
        const auto got = sizeof (buffer) - stream.avail_out;

        if (content.getDataSize() + got > SettingsFile::maxContentBytes)
            result = Z_MEM_ERROR;
        else
            content.write (buffer, got);
    }

    inflateEnd (&stream);

    if (result != Z_STREAM_END)
        return std::nullopt;

    return content.getMemoryBlock();
}

/** What reading the settings file gave. */
struct ReadSettings
{
    enum class Outcome
    {
        read,
        /** What was read is not a settings file this reader takes (see `SettingsFile`). */
        damaged,
        /** The file could not be opened or read: nothing is known of its content. */
        failed
    };

    Outcome outcome;
    Values values;
    /** The XML layout, read with characters dropped that the XML library keeps: it is written
        anew in the layout written here, so that an earlier version, which reads it through the
        library, reads what this one did.
    */
    bool writeAnew = false;
};

ReadSettings decode (const char* bytes, size_t size)
{
    const auto taken = [] (std::optional<Values> values)
    {
        return values.has_value() ? ReadSettings { ReadSettings::Outcome::read, std::move (*values) }
                                  : ReadSettings { ReadSettings::Outcome::damaged, {} };
    };

    if (size == 0)
        return { ReadSettings::Outcome::read, {} };

    if (size >= 4)
    {
        const auto magic = (int) juce::ByteOrder::littleEndianInt (bytes);

        if (magic == binaryMagic)
            return taken (readBinary (bytes + 4, size - 4));

        if (magic == compressedMagic)
        {
            const auto content = inflate (bytes + 4, size - 4);
            return taken (content.has_value()
                              ? readBinary (static_cast<const char*> (content->getData()), content->getSize())
                              : std::nullopt);
        }
    }

    auto writeAnew = false;
    auto read = taken (readXml (bytes, size, writeAnew));
    read.writeAnew = writeAnew && read.outcome == ReadSettings::Outcome::read;
    return read;
}

/** The values of the file: none when it is empty, or when opening it found nothing there (also a
    dangling link). Any other failure says nothing of what it holds: a file that failed to show
    once must not be taken for none, or a write would put this instance's changes alone in its place.
*/
ReadSettings readSettings (const juce::File& file)
{
    const auto read = UserFileReader::read (file);

    switch (read.outcome)
    {
        case UserFileReader::ReadResult::Outcome::read:
            return decode (static_cast<const char*> (read.bytes.getData()), read.bytes.getSize());
        case UserFileReader::ReadResult::Outcome::refused:
            return { ReadSettings::Outcome::damaged, {} };
        case UserFileReader::ReadResult::Outcome::failed:
            if (read.error == ENOENT)
                return { ReadSettings::Outcome::read, {} };

            break;
    }

    return { ReadSettings::Outcome::failed, {} };
}

/** The compressed binary layout of `values`. */
juce::MemoryBlock encode (const Values& values)
{
    juce::MemoryOutputStream out;
    out.writeInt (compressedMagic);

    {
        juce::GZIPCompressorOutputStream compressed (out, 9);
        compressed.writeInt ((int) values.size());

        for (const auto& [key, value] : values)
        {
            compressed.writeString (key);
            compressed.writeString (value);
        }
    }

    return out.getMemoryBlock();
}

std::optional<std::array<juce::int64, 5>> attributesOf (const juce::File& file)
{
    // The empty path of settings in memory only has none.
    struct stat info = {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return std::nullopt;

    return std::array<juce::int64, 5> { (juce::int64) info.st_dev, (juce::int64) info.st_ino,
                                        (juce::int64) info.st_size, (juce::int64) info.st_mtim.tv_sec,
                                        (juce::int64) info.st_mtim.tv_nsec };
}

/** Taken in place of the file's lock where the file system keeps none, so that the instances of
    one process still take turns.
*/
std::timed_mutex& lockOfThisProcess()
{
    static std::timed_mutex lock;
    return lock;
}

/** The lock that every instance takes to read, change and write the file in one step: an
    exclusive lock on a lock file beside it. Such a lock belongs to the open file, so that two
    instances of one process exclude each other too. Closing the file releases it. A lock file that
    cannot be opened as a regular file, or a lock not had in time, is no lock: nothing is written.
    Where the file system keeps no locks (`FileReplacement::isMissingLock`), a lock of this process
    stands in for it: the settings are still written, as everything else there is, and only
    instances in other processes may then cross.
*/
class FileLock
{
public:
    FileLock (const juce::File& file, int waitMilliseconds)
    {
        const auto path = file.getFullPathName() + ".lock";
        descriptor = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
        struct stat info = {};

        if (descriptor >= 0 && (::fstat (descriptor, &info) != 0 || ! S_ISREG (info.st_mode)))
        {
            ::close (descriptor);
            descriptor = -1;
        }

        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) waitMilliseconds;

        while (descriptor >= 0 && ! held)
        {
            held = ::flock (descriptor, LOCK_EX | LOCK_NB) == 0;

            if (! held && FileReplacement::isMissingLock (errno))
            {
                heldInProcess = lockOfThisProcess().try_lock_for (std::chrono::milliseconds (waitMilliseconds));
                held = heldInProcess;
                break;
            }

            if (held || (errno != EWOULDBLOCK && errno != EINTR) || juce::Time::getMillisecondCounter() >= deadline)
                break;

            juce::Thread::sleep (2);
        }
    }

    ~FileLock()
    {
        if (heldInProcess)
            lockOfThisProcess().unlock();

        if (descriptor >= 0)
            ::close (descriptor);
    }

    bool isHeld() const noexcept { return held; }

private:
    int descriptor = -1;
    bool held = false;
    bool heldInProcess = false;

    JUCE_DECLARE_NON_COPYABLE (FileLock)
};
} // namespace

//==============================================================================
SettingsFile::SettingsFile (const juce::File& fileToUse)
    : file (fileToUse)
{
    if (isInMemoryOnly())
        return;

    rememberFileOnDisk();
    auto read = readSettings (file);
    std::optional<FileLock> fileLock;

    // What looks damaged is read again under the lock before it is moved aside: another instance
    // may have moved it aside and written a fresh file since it was read. Without the lock it is
    // left where it is, for the next write to move aside.
    if (read.outcome == ReadSettings::Outcome::damaged)
    {
        fileLock.emplace (file, lockWaitMilliseconds);

        if (! fileLock->isHeld())
            return;

        rememberFileOnDisk();
        read = readSettings (file);
    }

    switch (read.outcome)
    {
        case ReadSettings::Outcome::read:
            values = std::move (read.values);

            // A write reads it again under the lock and writes it in the layout written here.
            if (read.writeAnew)
            {
                fileLock.reset();
                write (lockWaitMilliseconds);
            }

            return;
        case ReadSettings::Outcome::failed:
            // Left as it is: the settings start in memory and nothing is written until it reads.
            readFailed = true;
            return;
        case ReadSettings::Outcome::damaged:
            break;
    }

    // Kept, byte for byte, for the user; the settings start fresh. One that cannot be moved stays
    // where it is, and each write tries again: until one can, the changes stay pending.
    FileReplacement::moveAside (file);
    rememberFileOnDisk();
}

SettingsFile::~SettingsFile()
{
    const std::lock_guard<std::mutex> guard (lock);

    if (! unwritten.empty())
        write (closingLockWaitMilliseconds);
}

juce::String SettingsFile::getValue (const juce::String& key, const juce::String& defaultValue) const
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto found = values.find (key);
    return found != values.end() ? found->second : defaultValue;
}

bool SettingsFile::containsKey (const juce::String& key) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return values.count (key) > 0;
}

void SettingsFile::setValue (const juce::String& key, const juce::String& value)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (const auto found = values.find (key); found != values.end() && found->second == value)
        return;

    values[key] = value;

    if (isInMemoryOnly())
        return;

    // A value set replaces every earlier change of its key.
    unwritten.erase (
        std::remove_if (unwritten.begin(), unwritten.end(), [&] (const auto& pending) { return pending.first == key; }),
        unwritten.end());
    unwritten.emplace_back (key, [value] (const juce::String&) { return value; });
}

bool SettingsFile::saveIfNeeded()
{
    const std::lock_guard<std::mutex> guard (lock);
    return unwritten.empty() || write (lockWaitMilliseconds);
}

bool SettingsFile::changeValue (const juce::String& key,
                                const std::function<juce::String (const juce::String&)>& change)
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto found = values.find (key);
    values[key] = change (found != values.end() ? found->second : juce::String());

    // Settings in memory only have no file to write: the change is all there is to do.
    if (isInMemoryOnly())
        return true;

    unwritten.emplace_back (key, change);
    return write (lockWaitMilliseconds);
}

void SettingsFile::applyUnwritten (Values& target) const
{
    for (const auto& [key, change] : unwritten)
    {
        const auto found = target.find (key);
        target[key] = change (found != target.end() ? found->second : juce::String());
    }
}

bool SettingsFile::write (int lockWait)
{
    // The lock file lies beside the settings file: its folder is made first, so that even the
    // first write in a fresh home takes the lock.
    if (! file.getParentDirectory().createDirectory().wasOk())
        return false;

    const FileLock fileLock (file, lockWait);

    if (! fileLock.isHeld())
        return false;

    // Another instance's write since this one last looked must still show as a change afterwards,
    // so that its values are read back.
    const auto sawLatest = attributesOf (file) == seenOnDisk;
    auto read = readSettings (file);
    Values merged;

    switch (read.outcome)
    {
        case ReadSettings::Outcome::failed:
            readFailed = true;
            return false;
        case ReadSettings::Outcome::read:
            merged = std::move (read.values);
            applyUnwritten (merged);
            break;
        case ReadSettings::Outcome::damaged:
            // Replaced by something damaged since it was read: kept aside as at the start, and
            // this instance's view, which holds its changes, written in its place.
            if (! FileReplacement::moveAside (file))
                return false;

            merged = values;
            break;
    }

    readFailed = false;
    values = merged;
    const auto data = encode (merged);

    if (! FileReplacement::replaceWithData (file, data.getData(), data.getSize()))
        return false;

    unwritten.clear();

    if (sawLatest)
        rememberFileOnDisk();

    return true;
}

bool SettingsFile::reload()
{
    const std::lock_guard<std::mutex> guard (lock);

    if (isInMemoryOnly())
        return true;

    // Looked at before reading, so that a write after it shows as a change the next time.
    rememberFileOnDisk();
    auto read = readSettings (file);

    if (read.outcome != ReadSettings::Outcome::read)
    {
        readFailed = read.outcome == ReadSettings::Outcome::failed;
        return false;
    }

    readFailed = false;
    values = std::move (read.values);
    applyUnwritten (values);

    if (read.writeAnew)
        write (lockWaitMilliseconds);

    return true;
}

void SettingsFile::rememberFileOnDisk() { seenOnDisk = attributesOf (file); }

bool SettingsFile::hasChangedOnDisk() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return attributesOf (file) != seenOnDisk;
}

bool SettingsFile::needsRetry() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return ! unwritten.empty() || readFailed;
}

bool SettingsFile::hasUnwrittenChanges() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return ! unwritten.empty();
}

//==============================================================================
juce::String mergeFavourites (const juce::String& onDisk, const juce::String& before, const juce::String& after)
{
    const auto linesOf = [] (const juce::String& text)
    {
        juce::StringArray lines;
        lines.addTokens (text, "\n", "");
        lines.removeEmptyStrings (false);
        return lines;
    };

    // The mark line that a file line ("folder/name/file name") narrows; empty for a mark line.
    const auto markOf = [] (const juce::String& line)
    {
        juce::StringArray parts;
        parts.addTokens (line, "/", "");
        return parts.size() == 3 ? parts[0] + "/" + parts[1] : juce::String();
    };

    const auto previous = linesOf (before);
    const auto next = linesOf (after);
    auto lines = linesOf (onDisk);
    const auto narrows = [&] (const juce::String& mark)
    { return std::any_of (lines.begin(), lines.end(), [&] (const auto& line) { return markOf (line) == mark; }); };
    juce::StringArray removedMarks;

    for (const auto& line : previous)
    {
        if (next.contains (line))
            continue;

        if (const auto mark = markOf (line); mark.isNotEmpty())
        {
            // A mark stored with no file line under it marked every preset of its name: those still
            // marked here keep theirs.
            if (lines.contains (mark) && ! narrows (mark))
                for (const auto& kept : next)
                    if (markOf (kept) == mark && ! lines.contains (kept))
                        lines.add (kept);

            lines.removeString (line);
            continue;
        }

        // The mark read from a line in an earlier spelling is stored in the listed one: removing
        // only that would leave the earlier line to mark the preset again.
        const NameCase::StoredNames removed (juce::StringArray (line),
                                             [&] (const juce::String& name) { return next.contains (name); });

        for (int i = lines.size(); --i >= 0;)
            if (markOf (lines[i]).isEmpty() && removed.names (lines[i]) && ! next.contains (lines[i]))
                lines.remove (i);

        removedMarks.add (line);
    }

    for (const auto& line : next)
        if (! previous.contains (line) && ! lines.contains (line))
            lines.add (line);

    // A file line needs its mark: one that another instance still holds keeps the mark this one
    // removed, and one whose mark went elsewhere (an earlier version unmarked it) goes too.
    for (int i = lines.size(); --i >= 0;)
    {
        if (const auto mark = markOf (lines[i]); mark.isNotEmpty() && ! lines.contains (mark))
        {
            if (removedMarks.contains (mark))
                lines.add (mark);
            else
                lines.remove (i);
        }
    }

    juce::String text;

    for (const auto& line : lines)
        text << line << "\n";

    return text;
}

juce::String buildSettingsFolderName() { return "QUORIN"; }

juce::String buildSettingsFileSuffix() { return "settings"; }

juce::String buildSettingsLibrarySubFolder() { return "Application Support"; }

juce::String buildProductTitleKey() { return "ProductTitle"; }

juce::String buildFavouritesKey() { return "Favourites"; }

std::unique_ptr<SettingsFile> createSettingsFile()
{
    // Where earlier versions kept it: JUCE's property file for these names lies in the home. With
    // no usable home the settings live in memory; the library's own lookup would put them at the
    // root or in the account's home instead.
    const auto home = Platform::getHomeFolder();
    const auto file = home == juce::File() ? juce::File()
                                           : home.getChildFile (buildSettingsFolderName())
                                                 .getChildFile (productTitle)
                                                 .getChildFile (productTitle + "." + buildSettingsFileSuffix());

    auto settings = std::make_unique<SettingsFile> (file);
    settings->setValue (buildProductTitleKey(), productTitle);
    settings->saveIfNeeded();
    return settings;
}
