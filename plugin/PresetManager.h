#pragma once

#include "plugin/BackgroundReading.h"
#include "plugin/Preset.h"
#include "plugin/PresetManagerDelegate.h"
#include "plugin/PresetParser.h"
#include "plugin/UserFileReader.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class DSPKernel;
class FactoryPresetListing;

/** The centre of the preset system: the preset list (factory presets read from the embedded
    archive, DEFAULT, the user's presets), the browser's folders and filters, the current preset,
    saving and deleting user presets, favourites, and a background task that re-reads the
    categories of the presets stored as files whose files changed since they were listed. A large
    user folder is named at once and its presets' categories read by a background task of their
    own (see `presetsReadWhileListing`): the browser lists them again as they arrive
    (`presetListChanged`). Listed again (a save, a delete), the folder's files are looked at, and
    only those that changed since they were read are read again (`FileIdentity`); meanwhile every
    preset keeps the categories it showed.

    Threads: everything runs on the message thread except the category tasks, which read files
    from their own snapshot of paths and hand their results back through `updateOnMessageThread`.
    The flags are atomics that the processor and the editor read and clear from their threads.
    The archive is read in place from the program's memory and never unpacked to disk.
*/
class PresetManager
{
public:
    /** `archiveData` must outlive the manager; no copy of it is made. An archive that lives as long
        as the program (`permanentArchive`, embedded data) is listed once per process, and the listing
        and pack pictures are shared by every manager of it.
    */
    PresetManager (std::string extension, const void* archiveData, size_t archiveSize, std::string defaultName,
                   std::unique_ptr<PresetParser> presetParser, bool permanentArchive = false);
    /** Stops the category tasks and waits for them, then frees the presets before the folders. */
    virtual ~PresetManager();

    /** Lists the archive, DEFAULT and the user presets, loads the default preset and starts the
        category task. Called once, by the processor's constructor.
    */
    void initialise (PresetManagerDelegate* presetDelegate, DSPKernel* kernel, juce::ValueTree initialState);

    /** Makes the preset selected and, unless it is already current, loads it through the delegate.
        A file or entry that holds no preset loads as the default state and marks the preset
        `unreadable`. False for a null preset and for the current one.
    */
    virtual bool loadPreset (Preset* preset);
    /** Finds the preset `findPresetNamed` finds and loads it, or only makes it current and
        selected. False when no preset has that name.
    */
    bool selectPresetByName (const juce::String& presetName, bool load);
    /** The preset that a name finds: the user preset stored in `fileName` (a state's) when its
        name upper-cases as `presetName` does; else the one listed under exactly `presetName` (the
        selected one first); else the one that `presetName` upper-cased names as a stored name
        (`NameCase::StoredNames`, against `Preset::storedName`): the selected preset when it has
        that name, else the first in the list, so that a user preset just saved under a factory
        preset's name stays the one selected. Null when no preset has that name.
    */
    Preset* findPresetNamed (const juce::String& presetName, const juce::String& fileName = {}) const;
    /** Takes the preset name and file name of a restored host state: the preset they name (see
        `findPresetNamed`) becomes current and selected without being loaded, its file read again
        for whether it holds a preset (`Preset::unreadable`). When they name no preset, none is
        current or selected and the names themselves are the current ones, so that the header
        shows the name and the next state saved keeps both. Flags `presetListChanged`, so that the
        browser shows the selection as after a load.
    */
    void selectStatePreset (const juce::String& presetName, const juce::String& fileName = {});
    /** The presets, in list order, that pass the folder, category and search filters. */
    std::vector<Preset*> getFilteredPresets() const;

    /** Saves the current state as a user preset. The typed name must be one legal file name; the
        user preset that `findPresetToSaveOver` finds is overwritten in its own file (moved into
        the preset folder when it lay in the older location). `savedOver`, the user preset that
        SAVE saves over, is written in its own file, whichever others share its name. The file is
        written through a temporary file and replaced only when the write succeeded; false leaves
        every file and the lists as they were. The saved preset becomes the current and selected
        one, unmodified. Holds `getListLock`.
    */
    bool savePreset (const juce::String& presetName, std::vector<juce::String> presetCategories,
                     const Preset* savedOver = nullptr);
    /** Deletes a user preset's file (and an older copy of it in the product folder), lists the
        user presets again and writes the favourites. False for presets that are not user presets
        and when the file cannot be deleted, leaving the lists as they were; false also when the
        file was gone already (another instance deleted it), but the lists are then made again
        without it, as after a delete. Holds `getListLock`.
    */
    bool deletePreset (Preset* preset);

    /** The user preset that SAVE AS... under `typedName` writes over (`::findPresetToSaveOver`
        among the listed presets, with the selected one), or null.
    */
    const Preset* findPresetToSaveOver (const juce::String& typedName) const;

    /** The favourites text of the marks: "folder/name\n" per marked preset (`Preset::storedName`,
        once per line), in list order. A marked user preset that shares its upper-cased name with
        another (`Preset::sharesName`) adds "folder/name/file name\n": the first line, which
        earlier versions read, marks every preset of that name; the file lines under it narrow it
        to their files.
    */
    juce::String buildFavouritesText() const;
    /** Builds the favourites text and stores it. */
    void saveFavourites();
    /** Sets every preset's favourite mark from a favourites text. */
    void applyFavourites (const juce::String& text);

    /** The work that the processor's timer does on the message thread: take up the category
        task's results, and on the first call sort the list, reload the favourites and flag the
        list as changed.
    */
    void updateOnMessageThread();

    /** Whether a background task still reads user presets for their categories; tests and
        benchmarks wait for it.
    */
    bool isReadingCategories() { return categoryReading.isBusy(); }

    /** The name of the current preset, or an empty string when there is none; safe from any
        thread.
    */
    juce::String getCurrentPresetName() const;

    /** What a host state stores of the current preset: its name as states carry it
        (`Preset::storedName`; empty when there is none) and its file's name when it is a user
        preset. Safe from any thread.
    */
    struct StateNames
    {
        juce::String name;
        juce::String file;
    };
    StateNames getStateNames() const;

    /** Held while the preset list is rebuilt or re-sorted (saving, deleting, the first sort) and
        while a host's state restore selects its preset: a host may restore on its own thread.
    */
    std::mutex& getListLock() noexcept { return listAccess; }

    std::vector<PresetDirectory*> getDirectories() const;
    PresetParser& getParser() noexcept { return *parser; }

    // Hooks for a product; empty here.
    virtual void onInitialise (DSPKernel* kernel);
    virtual void onPresetLoaded (Preset* preset, PresetParseResult result);
    virtual void onPresetListBuilt();
    virtual void onPresetListReady();

    std::atomic<bool> presetModified { false };
    std::atomic<bool> presetDisplayChanged { true };
    std::atomic<bool> presetListChanged { false };
    std::atomic<bool> presetListNeedsSort { true };
    /** Set while favourite marks wait to be stored (the settings file could not be written); the
        browser says so.
    */
    std::atomic<bool> favouritesUnsaved { false };
    /** The preset name restored from the host state. */
    juce::String stateName;

    /** Categories selected in the browser (lower case); empty means no category filter. */
    std::vector<juce::String> categoryFilter;
    juce::String searchText;
    /** The preset whose values were loaded last. */
    Preset* currentPreset = nullptr;
    /** The preset last asked for; the browser highlights it. */
    Preset* selectedPreset = nullptr;
    /** The folder selected in the browser; null means ALL. */
    PresetDirectory* folderFilter = nullptr;

private:
    /** What the listing knows of a user preset's file: the state it was listed in, and whether
        the preset's categories were read from that state (else a background task reads them).
    */
    struct ListedFile
    {
        UserFileReader::FileIdentity identity;
        bool read = false;
    };

    /** A file for a category task: read unless `read` and it is still in the state `listed`. */
    struct FileToRead
    {
        juce::File file;
        UserFileReader::FileIdentity listed;
        bool read = false;
    };

    struct LoadedCategories
    {
        juce::File file;
        /** The state the file was listed in when the task was given it. */
        UserFileReader::FileIdentity listed;
        /** The state the task found it in before reading it (none when it had gone). */
        UserFileReader::FileIdentity found;
        std::vector<juce::String> categories;
        bool readable = true;
    };

    void addZipPresets();
    std::unique_ptr<juce::XmlElement> readArchiveEntryDocument (int entryIndex) const;
    void addDefaultPreset();
    void rescanUserPresets();
    void addUserPreset (const juce::File& file, const juce::String& presetName, std::vector<juce::String> categories,
                        bool unreadable);
    void deleteLegacyUserPresetFile (const juce::String& fileName);
    /** Lists user presets whose names upper-case alike under their files' own names. */
    void nameUserPresetsApart();
    void sortPresets();
    void setCurrentPreset (Preset* preset);
    void forgetUserPresetSelection();

    /** The listed user preset stored in that file, or null. */
    Preset* findUserPreset (const juce::File& file) const;
    void startCategoryLoader();
    void startReadingCategories (std::vector<FileToRead> files, int pauseMilliseconds);
    void loadCategories (const std::vector<FileToRead>& files, int generation, int pauseMilliseconds);
    void applyLoadedCategories();

    /** User presets read for their categories while listing, until they reach
        `bytesReadWhileListing` in all (some hundred ordinary presets); the rest are read in the
        background.
    */
    static constexpr size_t presetsReadWhileListing = 256;
    static constexpr juce::int64 bytesReadWhileListing = juce::int64 { 4 } << 20;
    static constexpr int categoryPauseMilliseconds = 4;

    PresetDirectory* userDirectory = nullptr;
    std::vector<std::unique_ptr<PresetDirectory>> directories;
    std::vector<std::unique_ptr<Preset>> presets;
    std::unique_ptr<PresetParser> parser;
    PresetManagerDelegate* delegate = nullptr;
    juce::ValueTree defaultState;
    std::string presetExtension;
    std::string defaultPresetName;
    const void* factoryArchive = nullptr;
    size_t factoryArchiveSize = 0;
    bool archiveIsPermanent = false;
    std::shared_ptr<const FactoryPresetListing> factoryListing;
    std::unique_ptr<juce::MemoryInputStream> archiveStream;
    std::unique_ptr<juce::ZipFile> archive;

    std::mutex listAccess;
    mutable std::mutex currentNameLock;
    juce::String currentPresetName;
    StateNames currentStateNames;

    /** The user preset files of the last listing, by full path; message thread only. */
    std::unordered_map<juce::String, ListedFile> listedFiles;

    // Results of the category task, tagged with the state of the file they were read for, so that
    // a result read for a state that a rescan no longer lists is dropped. A rescan stops the tasks
    // of the scan before it (`scanGeneration`) and gives what they had not read to its own.
    std::mutex loadedCategoriesLock;
    std::vector<LoadedCategories> loadedCategories;
    std::atomic<int> scanGeneration { 0 };
    BackgroundReading categoryReading;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
