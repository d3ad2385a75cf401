#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

/** The one settings file that every instance of the plug-in shares, whichever format hosts it:
    text values under text keys.

    Every instance reads and writes the same file, so a write never stores the whole of one
    instance's view: under the file's lock (a lock file beside it, which also keeps two instances
    of one process apart) it reads what is on disk, changes only the keys this instance changed
    since it last read or wrote them, and writes the result. An instance that changed nothing
    writes nothing.

    The file is read by a reader of our own, bounded in every form it can take: JUCE's compressed
    binary layout (the one written here), its plain binary layout and its XML layout. A file
    beyond `maxKeys` keys or `maxContentBytes` of content, one that is no regular file of a sane
    size (`UserFileReader`), one that is damaged and one that the XML library could hang on is
    unreadable: it is moved aside (renamed, not deleted) when the settings are made, and later
    reads leave the values as they are.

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

    /** Settings kept in `file`, read from it when it exists. An unreadable file is moved aside
        first; one that cannot be moved is not used, and an empty file, too, keeps the settings in
        memory only.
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

    /** Writes the keys changed since the file was last read or written over what is on disk now.
        True when nothing was changed, the write succeeded or the settings live in memory only;
        on false the changes stay to be written by the next write, unless a reload drops them
        first.
    */
    bool saveIfNeeded();

    /** Under the file's lock: reads the file, sets `key` to `change` of the value it holds there
        (empty when absent; after this instance's unwritten changes), and writes the result, as
        `saveIfNeeded` does.
    */
    bool changeValue (const juce::String& key, const std::function<juce::String (const juce::String&)>& change);

    /** Reads the file again: every value becomes the file's, and changes not written yet are
        dropped. False, leaving the values as they are, when the file is unreadable.
    */
    bool reload();

    /** True when the file on disk is no longer the one this instance last read or wrote (another
        instance wrote it). Looks at its attributes only.
    */
    bool hasChangedOnDisk() const;

private:
    using Values = std::map<juce::String, juce::String>;

    bool write (const std::function<void (Values&)>& change);
    void rememberFileOnDisk();

    juce::File file;
    mutable std::mutex lock;
    Values values;
    /** Changes not yet written, by key. */
    Values unwritten;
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
    `before` has and `after` lacks are removed, lines that `after` adds are appended, every other
    line stays, also those of presets that this instance does not list.
*/
juce::String mergeFavourites (const juce::String& onDisk, const juce::String& before, const juce::String& after);

juce::String buildSettingsFolderName();
juce::String buildSettingsFileSuffix();
juce::String buildSettingsLibrarySubFolder();
juce::String buildProductTitleKey();
juce::String buildFavouritesKey();
