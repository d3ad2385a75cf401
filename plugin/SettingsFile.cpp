#include "plugin/SettingsFile.h"

#include "plugin/Platform.h"
#include "plugin/UserFileReader.h"
#include "plugin/UserPresetFolders.h"
#include "plugin/Utf8.h"
#include "plugin/XmlSafety.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Values = std::map<juce::String, juce::String>;

const juce::String productTitle { "QUORIN Vantrel" };

// The layouts of JUCE's property files, which earlier versions of the plug-in wrote.
const int binaryMagic = (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P');
const int compressedMagic = (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');
const juce::String fileTag { "PROPERTIES" };
const juce::String valueTag { "VALUE" };

/** How long a write waits for another instance to finish its own; far beyond one write of a
    small file. A lock held longer (a stuck process) does not stop this instance from writing.
*/
constexpr int lockWaitMilliseconds = 1000;

/** The values of the XML layout, or nothing for a document that is unreadable. Its elements are
    counted before it is read, so that a file of many values costs no document, and earlier versions
    of the plug-in read it through the XML library, so it must be safe for that too. Every child of
    the root is looked at for the one-line check, whatever its tag, since such a version writes
    every value's element again.
*/
std::optional<Values> readXml (const char* bytes, size_t size)
{
    if (std::count (bytes, bytes + size, '<') > SettingsFile::maxKeys * 8 ||
        ! XmlSafety::isSafeAsLibraryFile (bytes, size))
        return std::nullopt;

    const auto document = XmlSafety::parseDocument (bytes, size);

    if (document == nullptr || ! document->hasTagName (fileTag))
        return std::nullopt;

    Values values;

    for (auto* element : document->getChildIterator())
    {
        auto* first = element->getFirstChildElement();

        if (first != nullptr && ! XmlSafety::writesAsOneLine (*first))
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

/** One zero-terminated string of the binary layout from `position`, which it moves past it; the
    end of the data ends the last one, as in the library's reader. Nothing when it is not UTF-8.
*/
std::optional<juce::String> readString (const char* data, size_t size, size_t& position)
{
    const auto* start = data + position;
    const auto* zero = static_cast<const char*> (std::memchr (start, 0, size - position));
    const auto length = zero != nullptr ? (size_t) (zero - start) : size - position;

    if (! isValidUtf8 (start, length))
        return std::nullopt;

    position += length + (zero != nullptr ? 1 : 0);
    return juce::String::fromUTF8 (start, (int) length);
}

/** The values of the binary layout after its magic number: a count, then a key and a value per
    entry. A count beyond `maxKeys` is refused before anything is read.
*/
std::optional<Values> readBinary (const char* data, size_t size)
{
    if (size < 4)
        return Values {};

    const auto count = (int) juce::ByteOrder::littleEndianInt (data);

    if (count > SettingsFile::maxKeys)
        return std::nullopt;

    Values values;
    size_t position = 4;

    for (int i = 0; i < count && position < size; ++i)
    {
        const auto key = readString (data, size, position);
        const auto value = position < size ? readString (data, size, position) : juce::String();

        if (! key.has_value() || ! value.has_value())
            return std::nullopt;

        if (key->isNotEmpty())
            values[*key] = *value;
    }

    return values;
}

/** The compressed layout's content, or nothing when it is damaged or beyond `maxContentBytes`:
    it is inflated only that far.
*/
std::optional<juce::MemoryBlock> inflate (const char* data, size_t size)
{
    juce::MemoryInputStream compressed (data, size, false);
    juce::GZIPDecompressorInputStream inflater (compressed);
    juce::MemoryOutputStream content;
    char buffer[16384];

    for (;;)
    {
        const auto got = inflater.read (buffer, (int) sizeof (buffer));

        if (got <= 0)
            break;

        if (content.getDataSize() + (size_t) got > SettingsFile::maxContentBytes)
            return std::nullopt;

        content.write (buffer, (size_t) got);
    }

    return content.getMemoryBlock();
}

/** The values of the file: none when it does not exist (also a dangling link) or is empty;
    nothing when it is unreadable (see `SettingsFile`).
*/
std::optional<Values> readSettings (const juce::File& file)
{
    if (! file.exists())
        return Values {};

    const auto read = UserFileReader::readBytes (file);

    if (! read.has_value())
        return std::nullopt;

    const auto* bytes = static_cast<const char*> (read->getData());
    const auto size = read->getSize();

    if (size == 0)
        return Values {};

    if (size >= 4)
    {
        const auto magic = (int) juce::ByteOrder::littleEndianInt (bytes);

        if (magic == binaryMagic)
            return readBinary (bytes + 4, size - 4);

        if (magic == compressedMagic)
        {
            const auto content = inflate (bytes + 4, size - 4);
            return content.has_value() ? readBinary (static_cast<const char*> (content->getData()), content->getSize())
                                       : std::nullopt;
        }
    }

    return readXml (bytes, size);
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
    struct stat info = {};

    if (file == juce::File() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return std::nullopt;

    return std::array<juce::int64, 5> { (juce::int64) info.st_dev, (juce::int64) info.st_ino,
                                        (juce::int64) info.st_size, (juce::int64) info.st_mtim.tv_sec,
                                        (juce::int64) info.st_mtim.tv_nsec };
}

bool moveAside (const juce::File& file)
{
    return file.moveFileTo (file.getSiblingFile (file.getFileName() + ".unreadable").getNonexistentSibling (false));
}

/** The lock that every instance takes to read, change and write the file in one step: an
    exclusive lock on a lock file beside it. Such a lock belongs to the open file, so that two
    instances of one process exclude each other too. Closing the file releases it. A lock file that
    cannot be opened as a regular file, or a lock not had in time, leaves the write unlocked rather
    than lost.
*/
class FileLock
{
public:
    explicit FileLock (const juce::File& file)
    {
        const auto path = file.getFullPathName() + ".lock";
        descriptor = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
        struct stat info = {};

        if (descriptor >= 0 && (::fstat (descriptor, &info) != 0 || ! S_ISREG (info.st_mode)))
        {
            ::close (descriptor);
            descriptor = -1;
        }

        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) lockWaitMilliseconds;

        while (descriptor >= 0 && ::flock (descriptor, LOCK_EX | LOCK_NB) != 0 &&
               (errno == EWOULDBLOCK || errno == EINTR) && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (2);
    }

    ~FileLock()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

private:
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (FileLock)
};
} // namespace

//==============================================================================
SettingsFile::SettingsFile (const juce::File& fileToUse)
    : file (fileToUse)
{
    if (file == juce::File())
        return;

    rememberFileOnDisk();

    if (auto read = readSettings (file))
    {
        values = std::move (*read);
        return;
    }

    // Kept, byte for byte, for the user; the settings start fresh. One that cannot be moved is
    // never read or written: the settings then live in memory only.
    if (! moveAside (file))
        file = juce::File();

    rememberFileOnDisk();
}

SettingsFile::~SettingsFile()
{
    const std::lock_guard<std::mutex> guard (lock);

    if (! unwritten.empty())
        write ([] (Values&) {});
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
    unwritten[key] = value;
}

bool SettingsFile::saveIfNeeded()
{
    const std::lock_guard<std::mutex> guard (lock);
    return unwritten.empty() || write ([] (Values&) {});
}

bool SettingsFile::changeValue (const juce::String& key,
                                const std::function<juce::String (const juce::String&)>& change)
{
    const std::lock_guard<std::mutex> guard (lock);

    return write (
        [&] (Values& merged)
        {
            const auto found = merged.find (key);
            const auto changed = change (found != merged.end() ? found->second : juce::String());
            merged[key] = changed;
            values[key] = changed;
            unwritten[key] = changed;
        });
}

bool SettingsFile::write (const std::function<void (Values&)>& change)
{
    // Settings in memory only have no file to write: the change is all there is to do.
    if (file == juce::File())
    {
        change (values);
        return true;
    }

    const FileLock fileLock (file);
    // Another instance's write since this one last looked must still show as a change afterwards,
    // so that its values are read back.
    const auto sawLatest = attributesOf (file) == seenOnDisk;
    auto merged = readSettings (file);

    // Replaced by something unreadable since it was read: kept aside as at the start, and this
    // instance's view written in its place.
    if (! merged.has_value())
    {
        if (! moveAside (file))
        {
            change (values);
            return false;
        }

        merged = values;
    }

    for (const auto& [key, value] : unwritten)
        (*merged)[key] = value;

    change (*merged);
    const auto data = encode (*merged);

    if (! file.getParentDirectory().createDirectory().wasOk() ||
        ! UserPresetFiles::replaceFileWithData (file, data.getData(), data.getSize()))
        return false;

    values = std::move (*merged);
    unwritten.clear();

    if (sawLatest)
        rememberFileOnDisk();

    return true;
}

bool SettingsFile::reload()
{
    const std::lock_guard<std::mutex> guard (lock);

    if (file == juce::File())
        return true;

    // Looked at before reading, so that a write after it shows as a change the next time.
    rememberFileOnDisk();
    auto read = readSettings (file);

    if (! read.has_value())
        return false;

    values = std::move (*read);
    unwritten.clear();
    return true;
}

void SettingsFile::rememberFileOnDisk() { seenOnDisk = attributesOf (file); }

bool SettingsFile::hasChangedOnDisk() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return attributesOf (file) != seenOnDisk;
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

    const auto previous = linesOf (before);
    const auto next = linesOf (after);
    auto lines = linesOf (onDisk);

    for (const auto& line : previous)
        if (! next.contains (line))
            lines.removeString (line);

    for (const auto& line : next)
        if (! previous.contains (line) && ! lines.contains (line))
            lines.add (line);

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
