#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

/** The one settings file that every instance of the plug-in shares, whichever format hosts it:
    text values under text keys.

    Every instance reads and writes the same file, so a write never stores the whole of one
    instance's view: under the file's lock (a lock file beside it, which also keeps two instances
    of one process apart) it reads what is on disk, applies the changes this instance made since
    it last wrote, and writes the result. An instance that changed nothing writes nothing, and
    nothing is ever written without the lock (but where the file system keeps none) or over a file
    that could not be read: such a write keeps its changes pending (`hasUnwrittenChanges`) for the
    next one, and a reload applies them over what it reads.

    The file is read by a reader of our own, bounded in every form it can take: JUCE's compressed
    binary layout (the one written here), its plain binary layout and its XML layout. A file
    beyond `maxKeys` keys or `maxContentBytes` of content, one that is no regular file of a sane
    size (`UserFileReader`), one that is damaged or cut short and one that the XML library could
    hang on is damaged, and so is a link that loops: it is moved aside (renamed, not deleted; a
    link as itself) when the settings are made or written, and later reads leave the values as
    they are. A file that could not be opened or read at all (no free descriptor, no permission)
    is not damaged and is left alone.

    Thread-safe; never to be used on the audio thread.
*/
class SettingsFile
{
public:
    /** Far above the few keys the plug-in writes. */
    static constexpr int maxKeys = 1000;
    /** The content of the file once decompressed, far above a settings file with thousands of
        favourites; the file itself is capped by `UserFileReader::maxFileBytes`.
    */
    static constexpr size_t maxContentBytes = 4 * 1024 * 1024;
    /** How long a write waits for another instance to finish its own before it keeps its changes
        pending; far beyond one write of a small file.
    */
    static constexpr int lockWaitMilliseconds = 250;
    /** How long the last write, when the settings are destroyed, waits for the lock. */
    static constexpr int closingLockWaitMilliseconds = 5000;

    /** Settings kept in `file`, read from it when it exists. A damaged file is moved aside
        first, under the file's lock and when it still reads as damaged there (without the lock,
        or when it cannot be moved, the settings start empty and each write tries again, its
        changes pending until one succeeds). An empty `file` keeps the settings in memory only.
    */
    explicit SettingsFile (const juce::File& file);
    /** Writes what this instance changed and could not write yet. */
    ~SettingsFile();

    /** The file the settings live in; empty when they live in memory only. */
    const juce::File& getFile() const noexcept { return file; }

    juce::String getValue (const juce::String& key, const juce::String& defaultValue = {}) const;
    bool containsKey (const juce::String& key) const;

    /** Changes a value in memory; `saveIfNeeded` writes it. Setting the value a key has is no change. */
    void setValue (const juce::String& key, const juce::String& value);

    /** Writes the changes not written yet over what is on disk now. True when nothing was pending,
        the write succeeded or the settings live in memory only; on false the changes stay pending.
    */
    bool saveIfNeeded();

    /** Sets `key` to `change` of the value it holds and writes it as `saveIfNeeded` does. Until
        written, the change stays pending and is applied again to whatever the file holds when it
        is written or reloaded, so it must give the same result when applied twice.
    */
    bool changeValue (const juce::String& key, const std::function<juce::String (const juce::String&)>& change);

    /** Reads the file again: every value becomes the file's, with the changes not written yet
        applied over it. False, leaving the values as they are, when the file is damaged or could
        not be read.
    */
    bool reload();

    /** True when the file on disk is no longer the one this instance last read or wrote (another
        instance wrote it). Looks at its attributes only.
    */
    bool hasChangedOnDisk() const;

    /** True when changes wait to be written (the disk was full, the lock or the file could not be
        had), or when the file could not be read the last time it was tried: a later
        `saveIfNeeded` and `reload` try again.
    */
    bool needsRetry() const;

    /** True when changes wait to be written. */
    bool hasUnwrittenChanges() const;

private:
    using Values = std::map<juce::String, juce::String>;
    using Change = std::function<juce::String (const juce::String&)>;

    /** True when the settings have no file (no usable home): nothing is read or written. */
    bool isInMemoryOnly() const noexcept { return file == juce::File(); }
    bool write (int lockWait);
    void applyUnwritten (Values& target) const;
    void rememberFileOnDisk();

    juce::File file;
    mutable std::mutex lock;
    Values values;
    /** Changes not yet written, in the order they were made. */
    std::vector<std::pair<juce::String, Change>> unwritten;
    /** Set when the file could not be opened or read; cleared by the next read that succeeds. */
    bool readFailed = false;
    /** The file's device, inode, size and modification time when it was last read or written. */
    std::optional<std::array<juce::int64, 5>> seenOnDisk;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};

/** Makes the settings file in its place under the user's home (reading an existing one), writes
    the product title into it and saves it when that changed anything. With no usable home
    (`Platform::getHomeFolder`) the settings live in memory and nothing is written.
*/
std::unique_ptr<SettingsFile> createSettingsFile();

/** The favourites text `onDisk` with the change from `before` to `after` applied: lines that
    `before` has and `after` lacks are removed, a mark line with the lines that name the same
    preset as an earlier version stored it (`NameCase::StoredNames`) unless `after` has them;
    lines that `after` adds are appended; every other line stays, also those of presets that this
    instance does not list. File lines ("folder/name/file name", see
    `PresetManager::buildFavouritesText`) keep their mark line: a mark removed here stays while
    another instance's file line needs it, and a file line whose mark is gone goes. Removing a
    file line under a mark that had none (it marked every preset of its name) stores the file
    lines `after` keeps under it.
*/
juce::String mergeFavourites (const juce::String& onDisk, const juce::String& before, const juce::String& after);

juce::String buildSettingsFolderName();
juce::String buildSettingsFileSuffix();
juce::String buildSettingsLibrarySubFolder();
juce::String buildProductTitleKey();
juce::String buildFavouritesKey();
