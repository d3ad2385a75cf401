#include "plugin/PresetManager.h"

#include "plugin/FactoryPresetListing.h"
#include "plugin/FileReplacement.h"
#include "plugin/NameCase.h"
#include "plugin/Platform.h"
#include "plugin/UserFileReader.h"
#include "plugin/UserPresetFolders.h"
#include "plugin/Utf8.h"
#include "plugin/XmlReader.h"

#include <VantrelBinaryData.h>

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace
{
const juce::String presetsSubFolder { "Presets" };

juce::Image decodeImage (const void* data, size_t size) { return juce::ImageFileFormat::loadFrom (data, size); }

bool isUsableFolder (const juce::File& folder)
{
    return folder.getFullPathName().isNotEmpty() && Platform::isFolder (folder);
}

template <typename Object>
std::vector<Object*> rawPointers (const std::vector<std::unique_ptr<Object>>& owned)
{
    std::vector<Object*> result;
    result.reserve (owned.size());

    for (const auto& object : owned)
        result.push_back (object.get());

    return result;
}

/** The entries of a folder whose names end in the extension, also links (dangling or looping
    ones too), FIFOs and devices: the listing keeps only what `UserFileReader::isReadable` passes.
*/
juce::Array<juce::File> findPresetFiles (const juce::File& folder, const std::string& extension)
{
    return UserFileReader::findEntries (folder, juce::String (extension));
}

/** What a user preset's file holds for the list. */
struct ReadCategories
{
    std::vector<juce::String> categories;
    bool readable = false;
};

ReadCategories readCategories (const juce::File& file)
{
    const auto document = XmlReader::readPropertyListFile (file);
    return { readPresetCategories (document.get()), isPresetDocument (document.get()) };
}
} // namespace

PresetManager::PresetManager (std::string extension, const void* archiveData, size_t archiveSize,
                              std::string defaultName, std::unique_ptr<PresetParser> presetParser,
                              bool permanentArchive)
    : parser (std::move (presetParser))
    , presetExtension (std::move (extension))
    , defaultPresetName (std::move (defaultName))
    , factoryArchive (archiveData)
    , factoryArchiveSize (archiveSize)
    , archiveIsPermanent (permanentArchive)
{
    directories.push_back (std::make_unique<PresetDirectory> (PresetFolderType::allFolder, juce::String()));
    directories.push_back (std::make_unique<PresetDirectory> (PresetFolderType::favouritesFolder, juce::String()));
    directories.push_back (std::make_unique<PresetDirectory> (PresetFolderType::userFolder, juce::String()));
    userDirectory = directories.back().get();
}

PresetManager::~PresetManager()
{
    categoryReading.stop();

    currentPreset = nullptr;
    selectedPreset = nullptr;
    folderFilter = nullptr;

    // Each preset takes itself out of its folder's list: emptied first, that costs nothing, where
    // tens of thousands of user presets would each search the list.
    for (auto& directory : directories)
        directory->presets.clear();

    presets.clear();
    directories.clear();
    parser.reset();
    archive.reset();
    archiveStream.reset();
}

void PresetManager::initialise (PresetManagerDelegate* presetDelegate, DSPKernel* kernel, juce::ValueTree initialState)
{
    delegate = presetDelegate;
    defaultState = std::move (initialState);
    onInitialise (kernel);

    if (factoryArchive != nullptr && factoryArchiveSize > 0)
    {
        archiveStream = std::make_unique<juce::MemoryInputStream> (factoryArchive, factoryArchiveSize, false);
        archive = std::make_unique<juce::ZipFile> (*archiveStream);
        addZipPresets();
    }

    addDefaultPreset();
    rescanUserPresets();
    onPresetListBuilt();
    onPresetListReady();

    userDirectory->packInfo.packName = "User Presets";
    userDirectory->packInfo.description = "Your own amazing presets!";
    userDirectory->setImageSource (
        [] {
            return decodeImage (VantrelBinaryData::userFolderImage_png,
                                (size_t) VantrelBinaryData::userFolderImage_pngSize);
        });

    if (! defaultPresetName.empty())
        selectPresetByName (juce::String (defaultPresetName), true);

    startCategoryLoader();
}

//==============================================================================
void PresetManager::addZipPresets()
{
    factoryListing = archiveIsPermanent
                         ? FactoryPresetListing::shared (factoryArchive, factoryArchiveSize, presetExtension, *parser)
                         : std::make_shared<const FactoryPresetListing> (factoryArchive, factoryArchiveSize,
                                                                         presetExtension, *parser);
    const auto& listing = *factoryListing;
    std::vector<PresetDirectory*> packFolders;

    for (size_t p = 0; p < listing.packs.size(); ++p)
    {
        const auto& pack = listing.packs[p];
        directories.push_back (std::make_unique<PresetDirectory> (PresetFolderType::packFolder, pack.name));
        auto* folder = directories.back().get();
        // Copied by construction: JUCE 7.0.5's MemoryBlock copy-assignment (inside each URL) hands
        // memcpy a null pointer when the block is empty.
        if (pack.hasInfo)
            folder->packInfo = PresetPackInfo (pack.info);
        if (pack.imageEntry >= 0)
            folder->setImageSource ([shared = factoryListing, p] { return shared->packImage (p); });
        packFolders.push_back (folder);
    }

    for (const auto& entry : listing.presets)
    {
        auto* folder = packFolders[entry.pack];
        auto preset =
            std::make_unique<Preset> (entry.name, folder, std::vector<juce::String> { folder->name }, entry.categories);
        preset->kind = PresetKind::archivePreset;
        preset->archiveEntryIndex = entry.archiveEntry;
        presets.push_back (std::move (preset));
    }
}

std::unique_ptr<juce::XmlElement> PresetManager::readArchiveEntryDocument (int entryIndex) const
{
    return archive != nullptr ? ::readArchiveEntryDocument (*archive, entryIndex) : nullptr;
}

void PresetManager::addDefaultPreset()
{
    std::sort (directories.begin(), directories.end(),
               [] (const auto& a, const auto& b) { return compareDirectories (a.get(), b.get()); });
    sortPresets();

    // DEFAULT refers to the ALL folder without registering with it.
    auto preset = std::make_unique<Preset> (PresetFolderNames::defaultPreset, nullptr, std::vector<juce::String>(),
                                            std::vector<juce::String>());
    preset->directory = directories.front().get();
    presets.insert (presets.begin(), std::move (preset));
}

void PresetManager::sortPresets()
{
    std::sort (presets.begin(), presets.end(),
               [] (const auto& a, const auto& b) { return comparePresets (a.get(), b.get()); });
}

//==============================================================================
void PresetManager::forgetUserPresetSelection()
{
    // The user presets are about to be destroyed; the caller selects the re-created one by name.
    if (selectedPreset != nullptr && selectedPreset->kind == PresetKind::userPreset)
        selectedPreset = nullptr;

    if (currentPreset != nullptr && currentPreset->kind == PresetKind::userPreset)
        setCurrentPreset (nullptr);
}

void PresetManager::rescanUserPresets()
{
    forgetUserPresetSelection();
    // What the tasks read so far counts for this listing; they stop at the next file.
    applyLoadedCategories();
    ++scanGeneration;

    // The categories each preset showed, kept while its file is read again.
    std::unordered_map<juce::String, ReadCategories> shown;

    for (auto& preset : presets)
        if (preset->kind == PresetKind::userPreset)
            shown.emplace (preset->path.getFullPathName(),
                           ReadCategories { std::move (preset->categories), ! preset->unreadable });

    // Every user preset leaves the USER folder's list; emptied first, it is not searched once per preset.
    userDirectory->presets.clear();
    presets.erase (std::remove_if (presets.begin(), presets.end(),
                                   [] (const auto& preset) { return preset->kind == PresetKind::userPreset; }),
                   presets.end());

    const auto folder = getUserFolder (presetsSubFolder);
    auto previouslyListed = std::move (listedFiles);
    listedFiles.clear();

    // Without a preset folder there is nothing to list. A plain file standing in its place holds no
    // presets, but the older location is still listed and its favourites read back, so that they
    // are not dropped from the settings file the next time the favourites are written.
    if (folder.getFullPathName().isEmpty() || ! folder.exists())
        return;

    std::unordered_set<juce::String> listedNames;
    std::vector<FileToRead> unread;
    size_t filesRead = 0;
    juce::int64 bytesRead = 0;

    // Only a file that changed since it was read is read again. A folder of ordinary size is read
    // whole here; beyond that its presets are named at once and read in the background, so that
    // creating the plug-in never waits for a large folder.
    const auto add =
        [&] (const juce::File& file, const UserFileReader::FileIdentity& identity, const juce::String& presetName)
    {
        const auto path = file.getFullPathName();
        const auto known = previouslyListed.find (path);
        auto& listing = listedFiles[path];
        listing.identity = identity;
        listing.read = known != previouslyListed.end() && known->second.read && known->second.identity == identity;
        const auto before = shown.find (path);
        auto categories = before != shown.end() ? before->second : ReadCategories { {}, true };

        if (! listing.read && filesRead < presetsReadWhileListing && bytesRead < bytesReadWhileListing)
        {
            ++filesRead;
            bytesRead += identity.size;
            categories = readCategories (file);
            listing.read = true;
        }

        if (! listing.read)
            unread.push_back ({ file, identity, false });

        addUserPreset (file, presetName, std::move (categories.categories), ! categories.readable);
    };

    // The list holds only files it can load: a dangling link, a FIFO, a device or a huge file
    // would be a preset that loads as nothing and that DELETE could not remove.
    for (const auto& [file, identity] : UserFileReader::findReadableEntries (folder, juce::String (presetExtension)))
    {
        const auto presetName = NameCase::toUpperCase (file.getFileNameWithoutExtension());
        add (file, identity, presetName);
        listedNames.insert (presetName);
    }

    const auto legacyFolder = getUserFolder ({});

    if (isUsableFolder (legacyFolder))
    {
        for (const auto& [file, identity] :
             UserFileReader::findReadableEntries (legacyFolder, juce::String (presetExtension)))
        {
            const auto presetName = NameCase::toUpperCase (file.getFileNameWithoutExtension());

            if (listedNames.count (presetName) == 0)
                add (file, identity, presetName);
        }
    }

    nameUserPresetsApart();
    sortPresets();
    startReadingCategories (std::move (unread), 0);

    if (delegate != nullptr)
        delegate->reloadFavourites();
}

void PresetManager::addUserPreset (const juce::File& file, const juce::String& presetName,
                                   std::vector<juce::String> categories, bool unreadable)
{
    presets.push_back (makeUserPreset (file, presetName, userDirectory, std::move (categories)));
    presets.back()->unreadable = unreadable;
}

void PresetManager::nameUserPresetsApart()
{
    // Files whose names upper-case alike ("Café", "CAFÉ") are listed under their own names: under
    // one name, a state, a favourite or a save could not tell which of them the user chose.
    std::unordered_map<juce::String, int> named;

    for (const auto& preset : presets)
        if (preset->kind == PresetKind::userPreset)
            ++named[preset->name];

    for (const auto& preset : presets)
    {
        if (preset->kind == PresetKind::userPreset && named[preset->name] > 1)
        {
            preset->sharesName = true;
            preset->name = preset->fileName();
        }
    }
}

void PresetManager::deleteLegacyUserPresetFile (const juce::String& fileName)
{
    const auto legacyFolder = getUserFolder ({});

    if (! isUsableFolder (legacyFolder))
        return;

    // Only the file of exactly that name: another that differs in case is a preset of its own.
    for (const auto& file : findPresetFiles (legacyFolder, presetExtension))
        if (! file.isDirectory() && file.getFileNameWithoutExtension() == fileName)
            file.deleteFile();
}

//==============================================================================
bool PresetManager::loadPreset (Preset* preset)
{
    if (preset == nullptr)
        return false;

    selectedPreset = preset;

    if (preset == currentPreset)
        return false;

    PresetParseResult result;
    const auto read = [&] (std::unique_ptr<juce::XmlElement> document)
    {
        preset->unreadable = ! isPresetDocument (document.get());
        result = parser->readPreset (defaultState, document.get(), delegate->getParameterList());
    };

    switch (preset->kind)
    {
        case PresetKind::userPreset:
            read (XmlReader::readPropertyListFile (preset->path));
            break;
        case PresetKind::defaultPreset:
            result.state = defaultState.createCopy();
            break;
        case PresetKind::archivePreset:
            read (readArchiveEntryDocument (preset->archiveEntryIndex));
            break;
    }

    delegate->loadState (result.state);
    presetModified = false;
    presetDisplayChanged = true;
    onPresetLoaded (preset, result);
    setCurrentPreset (selectedPreset);
    return true;
}

Preset* PresetManager::findPresetNamed (const juce::String& presetName, const juce::String& fileName) const
{
    const auto first = [&] (auto&& matches) -> Preset*
    {
        if (selectedPreset != nullptr && matches (*selectedPreset))
            return selectedPreset;

        const auto found = std::find_if (presets.begin(), presets.end(), [&] (const auto& p) { return matches (*p); });
        return found != presets.end() ? found->get() : nullptr;
    };
    const auto upperName = NameCase::toUpperCase (presetName);

    // A state names its user preset's file too: of two files that upper-case alike, the one chosen.
    if (fileName.isNotEmpty() && NameCase::toUpperCase (fileName) == upperName)
        if (auto* preset = first ([&] (const Preset& p) { return p.fileName() == fileName; }))
            return preset;

    if (auto* preset = first ([&] (const Preset& p) { return p.name == presetName; }))
        return preset;

    // Upper-cased, as states carry names; a name an earlier version stored, upper-cased by the
    // locale of its process, by its stored-name key.
    const NameCase::StoredNames stored (juce::StringArray (upperName),
                                        [this] (const juce::String& name) {
                                            return std::any_of (presets.begin(), presets.end(),
                                                                [&] (const auto& p)
                                                                { return p->storedName() == name; });
                                        });
    return first ([&] (const Preset& p) { return stored.names (p.storedName()); });
}

bool PresetManager::selectPresetByName (const juce::String& presetName, bool load)
{
    auto* preset = findPresetNamed (presetName);

    if (preset == nullptr)
        return false;

    if (load)
    {
        loadPreset (preset);
    }
    else
    {
        setCurrentPreset (preset);
        selectedPreset = preset;
    }

    return true;
}

void PresetManager::selectStatePreset (const juce::String& presetName, const juce::String& fileName)
{
    stateName = presetName;
    // The browser shows the state's preset, or none, as it shows one loaded from it.
    presetListChanged = true;

    if (auto* preset = findPresetNamed (presetName, fileName))
    {
        setCurrentPreset (preset);
        selectedPreset = preset;

        // Read again, as a load from the browser reads it: the header and SAVE then say whether
        // its file holds a preset now, not when it was last listed.
        if (currentPreset->kind == PresetKind::userPreset)
            currentPreset->unreadable =
                ! isPresetDocument (XmlReader::readPropertyListFile (currentPreset->path).get());

        return;
    }

    // The restored values belong to no listed preset: one left current would show its name beside
    // them, and saving over it would store them under that name.
    setCurrentPreset (nullptr);
    selectedPreset = nullptr;
    std::lock_guard<std::mutex> lock (currentNameLock);
    currentPresetName = presetName;
    currentStateNames = { presetName, fileName };
}

Preset* PresetManager::findUserPreset (const juce::File& file) const
{
    const auto found = std::find_if (presets.begin(), presets.end(),
                                     [&] (const auto& preset)
                                     { return preset->kind == PresetKind::userPreset && preset->path == file; });
    return found != presets.end() ? found->get() : nullptr;
}

void PresetManager::setCurrentPreset (Preset* preset)
{
    currentPreset = preset;
    std::lock_guard<std::mutex> lock (currentNameLock);
    currentPresetName = preset != nullptr ? preset->name : juce::String();
    currentStateNames = preset != nullptr ? StateNames { preset->storedName(), preset->fileName() } : StateNames {};
}

juce::String PresetManager::getCurrentPresetName() const
{
    std::lock_guard<std::mutex> lock (currentNameLock);
    return currentPresetName;
}

PresetManager::StateNames PresetManager::getStateNames() const
{
    std::lock_guard<std::mutex> lock (currentNameLock);
    return currentStateNames;
}

std::vector<Preset*> PresetManager::getFilteredPresets() const
{
    const auto folderName = folderFilter != nullptr ? folderFilter->name : PresetFolderNames::all;
    const auto search = NameCase::toLowerCase (searchText);
    std::vector<Preset*> result;

    for (const auto& preset : presets)
    {
        const auto& names = preset->folderNames;

        if (std::find (names.begin(), names.end(), folderName) == names.end())
            continue;

        if (! categoryFilter.empty())
        {
            const auto& categories = preset->categories;
            const auto matches =
                std::any_of (categoryFilter.begin(), categoryFilter.end(),
                             [&] (const auto& c)
                             { return std::find (categories.begin(), categories.end(), c) != categories.end(); });

            if (! matches)
                continue;
        }

        if (search.isNotEmpty() && ! NameCase::toLowerCase (preset->name).contains (search))
            continue;

        result.push_back (preset.get());
    }

    return result;
}

std::vector<PresetDirectory*> PresetManager::getDirectories() const { return rawPointers (directories); }

//==============================================================================
bool PresetManager::savePreset (const juce::String& presetName, std::vector<juce::String> presetCategories,
                                const Preset* savedOver)
{
    const std::lock_guard<std::mutex> lock (listAccess);
    const auto folder = getUserFolder (presetsSubFolder);

    if (! isUsableFolder (folder))
        return false;

    if (savedOver == nullptr || savedOver->kind != PresetKind::userPreset)
        savedOver = findPresetToSaveOver (presetName);

    // A preset saved over keeps its own file name, also when it moves from the older location.
    const auto fileName = savedOver != nullptr ? savedOver->fileName() : UserPresetFiles::legalFileName (presetName);

    if (fileName.isEmpty())
        return false;

    const auto target = savedOver != nullptr && savedOver->path.getParentDirectory() == folder
                            ? savedOver->path
                            : UserFileReader::childOf (folder, fileName + "." + juce::String (presetExtension));

    if (target.getParentDirectory() != folder)
        return false;

    const auto document =
        parser->writePreset (delegate->copyState(), delegate->getParameterList(), std::move (presetCategories));

    if (! FileReplacement::replaceWithText (target, document->toString()))
        return false;

    deleteLegacyUserPresetFile (target.getFileNameWithoutExtension());
    rescanUserPresets();

    // The state is now this preset's: select it by its file, since a factory preset may share
    // its name.
    if (auto* saved = findUserPreset (target))
    {
        setCurrentPreset (saved);
        selectedPreset = saved;
        presetModified = false;
        presetDisplayChanged = true;
    }

    return true;
}

bool PresetManager::deletePreset (Preset* preset)
{
    const std::lock_guard<std::mutex> lock (listAccess);

    if (preset == nullptr || preset->kind != PresetKind::userPreset)
        return false;

    const auto file = preset->path;
    const auto presetName = preset->name;
    const auto storedName = preset->storedName();
    const auto deletesCurrent = preset == currentPreset;

    // Another preset in use stays current and selected. Factory presets outlive the rescan; it
    // re-creates the user presets, so those are found again by their files.
    const auto userFileOf = [] (const Preset* p)
    { return p != nullptr && p->kind == PresetKind::userPreset ? p->path : juce::File(); };
    const auto factoryOnly = [] (Preset* p) { return p != nullptr && p->kind == PresetKind::userPreset ? nullptr : p; };
    const auto keptCurrentFile = deletesCurrent ? juce::File() : userFileOf (currentPreset);
    const auto keptSelectedFile = selectedPreset == preset ? juce::File() : userFileOf (selectedPreset);
    auto* keptCurrent = deletesCurrent ? nullptr : factoryOnly (currentPreset);
    auto* keptSelected = selectedPreset == preset ? nullptr : factoryOnly (selectedPreset);
    const auto keptModified = presetModified.load();

    // The entry itself goes (a link, not what it names). One that another instance removed first is
    // not this one's to report deleted, but the lists lose it as for a delete. A file that is
    // still there (a link the folder would not let go) was not deleted.
    const auto removed = ::unlink (file.getFullPathName().toRawUTF8()) == 0;

    if ((! removed && errno != ENOENT) || file.exists() || file.isSymbolicLink())
        return false;

    // Stored while the preset is still listed, so that its line leaves the stored favourites: the
    // favourites are written as the change of this instance's marks.
    if (preset->favourite)
    {
        preset->setFavourite (false);
        saveFavourites();
    }

    // A copy in the older location was hidden by this file; it must not come back.
    if (file.getParentDirectory() == getUserFolder (presetsSubFolder))
        deleteLegacyUserPresetFile (file.getFileNameWithoutExtension());

    rescanUserPresets();
    const auto refind = [this] (Preset* keptFactory, const juce::File& keptUserFile)
    { return keptUserFile != juce::File() ? findUserPreset (keptUserFile) : keptFactory; };
    setCurrentPreset (refind (keptCurrent, keptCurrentFile));
    selectedPreset = refind (keptSelected, keptSelectedFile);

    if (currentPreset != nullptr)
        presetModified = keptModified;

    // The sound stays as it was, now stored under no name: it keeps the deleted preset's name,
    // marked modified, in the header and in the host state alike.
    if (deletesCurrent)
    {
        {
            std::lock_guard<std::mutex> nameLock (currentNameLock);
            currentPresetName = presetName;
            currentStateNames = { storedName, {} };
        }

        presetModified = true;
        presetDisplayChanged = true;
    }

    saveFavourites();
    return removed;
}

//==============================================================================
const Preset* PresetManager::findPresetToSaveOver (const juce::String& typedName) const
{
    return ::findPresetToSaveOver (rawPointers (presets), selectedPreset, typedName);
}

juce::String PresetManager::buildFavouritesText() const
{
    juce::String text;
    std::unordered_set<juce::String> written;

    for (const auto& preset : presets)
    {
        if (! preset->favourite || preset->directory == nullptr)
            continue;

        const auto line = preset->directory->name + "/" + preset->storedName();

        if (written.insert (line).second)
            text << line << "\n";

        if (preset->sharesName)
            text << line << "/" << preset->fileName() << "\n";
    }

    return text;
}

void PresetManager::saveFavourites()
{
    if (delegate != nullptr)
        delegate->storeFavourites (buildFavouritesText());
}

void PresetManager::applyFavourites (const juce::String& text)
{
    // A damaged settings file can hand over bytes that are not UTF-8, which the text library
    // cannot split safely; such a text reads as no favourites and the marks stay as they are.
    if (! isValidUtf8 (text))
        return;

    // Quotes are ordinary characters: names may hold them, and a quote taken as a quote mark
    // would join the lines up to the next one, losing every favourite on them.
    juce::StringArray marks;
    std::unordered_set<juce::String> fileLines;
    std::unordered_set<juce::String> narrowedMarks;
    juce::StringArray lines;
    lines.addTokens (text, "\n", "");

    for (const auto& line : lines)
    {
        juce::StringArray parts;
        parts.addTokens (line, "/", "");

        if (parts.size() == 2)
        {
            marks.add (line);
        }
        else if (parts.size() == 3)
        {
            fileLines.insert (line);
            narrowedMarks.insert (parts[0] + "/" + parts[1]);
        }
    }

    const auto lineOf = [] (const Preset& preset)
    { return (preset.directory != nullptr ? preset.directory->name : juce::String()) + "/" + preset.storedName(); };

    // The marks that name a listed preset as they are.
    const std::unordered_set<juce::String> markSet (marks.begin(), marks.end());
    std::unordered_set<juce::String> listedMarks;
    std::vector<juce::String> presetLines;
    presetLines.reserve (presets.size());

    for (const auto& preset : presets)
        if (markSet.count (presetLines.emplace_back (lineOf (*preset))) != 0)
            listedMarks.insert (presetLines.back());

    // A line as an earlier version stored it marks the preset of its key (see `NameCase::StoredNames`);
    // file lines under a mark narrow it to their files.
    const NameCase::StoredNames stored (marks,
                                        [&] (const juce::String& line) { return listedMarks.count (line) != 0; });

    for (size_t i = 0; i < presets.size(); ++i)
    {
        auto& preset = presets[i];
        // Unmarked first: marking adds the folder name again, also when it is there.
        preset->setFavourite (false);
        const auto& line = presetLines[i];

        if (stored.names (line) &&
            (narrowedMarks.count (line) == 0 || fileLines.count (line + "/" + preset->fileName()) != 0))
            preset->setFavourite (true);
    }
}

//==============================================================================
void PresetManager::updateOnMessageThread()
{
    applyLoadedCategories();

    if (presetListNeedsSort)
    {
        sortPresets();

        if (delegate != nullptr)
            delegate->reloadFavourites();

        presetListChanged = true;
        presetListNeedsSort = false;
    }
}

void PresetManager::startCategoryLoader()
{
    // The task gets its own snapshot of paths, so that it never touches a preset object that a
    // rescan may destroy; factory presets and DEFAULT have no file to read. It reads only the
    // files that changed since the listing read them: those it did not read are being read.
    std::vector<FileToRead> files;
    files.reserve (presets.size());

    for (const auto& preset : presets)
    {
        const auto listed = preset->kind == PresetKind::userPreset ? listedFiles.find (preset->path.getFullPathName())
                                                                   : listedFiles.end();
        files.push_back (listed != listedFiles.end() && listed->second.read
                             ? FileToRead { preset->path, listed->second.identity, true }
                             : FileToRead {});
    }

    startReadingCategories (std::move (files), categoryPauseMilliseconds);
}

void PresetManager::startReadingCategories (std::vector<FileToRead> files, int pauseMilliseconds)
{
    if (files.empty())
        return;

    const auto generation = scanGeneration.load();

    // Without a thread the categories read while listing stay as they are.
    categoryReading.start ([this, files = std::move (files), generation, pauseMilliseconds]
                           { loadCategories (files, generation, pauseMilliseconds); });
}

void PresetManager::loadCategories (const std::vector<FileToRead>& files, int generation, int pauseMilliseconds)
{
    for (const auto& [file, listed, read] : files)
    {
        // Looked at before it is read, so that a change meanwhile is read again by a later listing.
        const auto found = UserFileReader::identityOf (file).value_or (UserFileReader::FileIdentity());

        // A file that has gone since the listing reads as no categories, like an unreadable one.
        if (file != juce::File() && ! (read && found == listed))
        {
            auto [categories, readable] = readCategories (file);
            std::lock_guard<std::mutex> lock (loadedCategoriesLock);
            loadedCategories.push_back ({ file, listed, found, std::move (categories), readable });
        }

        // The pause between two files; a stop ends it at once.
        categoryReading.pause (pauseMilliseconds);

        // A rescan drops what was read for the list before it.
        if (categoryReading.isStopping() || generation != scanGeneration)
            return;
    }
}

void PresetManager::applyLoadedCategories()
{
    std::vector<LoadedCategories> results;

    {
        std::lock_guard<std::mutex> lock (loadedCategoriesLock);
        results.swap (loadedCategories);
    }

    if (results.empty())
        return;

    // By path, so that a folder read in the background costs one look-up per preset.
    std::unordered_map<juce::String, Preset*> userPresets;

    for (const auto& preset : presets)
        if (preset->kind == PresetKind::userPreset)
            userPresets.emplace (preset->path.getFullPathName(), preset.get());

    for (auto& result : results)
    {
        const auto path = result.file.getFullPathName();
        const auto listed = listedFiles.find (path);
        const auto found = userPresets.find (path);

        // Read for a state of the file that the list no longer holds: the listing since read it,
        // or gives it to a task of its own.
        if (listed == listedFiles.end() || listed->second.identity != result.listed || found == userPresets.end())
            continue;

        listed->second = { result.found, true };

        auto& preset = *found->second;

        if (preset.categories != result.categories)
        {
            preset.categories = std::move (result.categories);
            // The browser lists again, for its category filter.
            presetListChanged = true;
        }

        if (preset.unreadable == result.readable)
        {
            preset.unreadable = ! result.readable;
            presetListChanged = true;
            presetDisplayChanged = true;
        }
    }
}

//==============================================================================
void PresetManager::onInitialise (DSPKernel*) {}

void PresetManager::onPresetLoaded (Preset*, PresetParseResult) {}

void PresetManager::onPresetListBuilt() {}

void PresetManager::onPresetListReady() {}
