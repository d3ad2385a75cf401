#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <vector>

/** The objects behind the preset browser's two lists: folders on the left, presets on the right.
    The preset manager owns them all and makes, changes and destroys them on the message thread.
*/

/** The common base that a browser row points to. */
class PresetObject
{
public:
    explicit PresetObject (juce::String nameToUse);
    virtual ~PresetObject() = default;

    /** Preset names and pack folder names are upper case: their creators upper-case them. */
    juce::String name;
    bool isFolder = false;
    /** The file of a user preset; empty for every other object. */
    juce::File path;

    JUCE_DECLARE_NON_COPYABLE (PresetObject)
};

/** Folder types, in the order the browser lists them. */
enum class PresetFolderType : int
{
    allFolder = 0,
    userFolder = 1,
    favouritesFolder = 2,
    packFolder = 3
};

/** What a pack information file says about its pack (plain, copyable). */
struct PresetPackInfo
{
    PresetFolderType folderType = PresetFolderType::allFolder;
    juce::String packName;
    juce::String description;
    juce::URL webURL;
    juce::URL packageURL;
    /** One of the maker's own packs; these sort before the other packs. */
    bool isMakerPack = false;
};

class Preset;

/** One folder of the browser with its pack information and pack image. Pack folders and the USER
    folder list their presets in `presets`; ALL and FAVOURITES list none there.
*/
class PresetDirectory : public PresetObject
{
public:
    /** ALL, USER and FAVOURITES take their fixed names; a pack folder takes the given one. */
    PresetDirectory (PresetFolderType type, juce::String folderName);
    ~PresetDirectory() override = default;

    /** The pack image, or a null image when the folder has none. It is decoded on first use, so
        that listing the presets decodes no picture. Message thread only.
    */
    const juce::Image& getImage();
    void setImage (juce::Image newImage);
    /** Makes the image come from `decode`, called once on the first `getImage`. */
    void setImageSource (std::function<juce::Image()> decode);

    PresetPackInfo packInfo;
    /** The presets that registered themselves with this folder, in registration order; not owned. */
    std::vector<Preset*> presets;

private:
    juce::Image image;
    std::function<juce::Image()> imageSource;
};

enum class PresetKind : int
{
    userPreset = 1,
    defaultPreset = 2,
    archivePreset = 3
};

/** One preset: where its values come from, its folder, favourite mark, the folders that list it
    and its categories.
*/
class Preset : public PresetObject
{
public:
    /** Registers itself with `folder` (when there is one); `folderNames` = "ALL" + extra names. */
    Preset (juce::String presetName, PresetDirectory* folder, std::vector<juce::String> extraFolderNames,
            std::vector<juce::String> presetCategories);
    Preset (juce::File file, juce::String presetName, PresetDirectory* folder,
            std::vector<juce::String> extraFolderNames, std::vector<juce::String> presetCategories);
    /** Removes every occurrence of this preset from its folder's list. */
    ~Preset() override;

    /** Adds "FAVOURITES" to `folderNames` when on (even when already there) and removes every
        "FAVOURITES" when off.
    */
    void setFavourite (bool on);

    PresetKind kind = PresetKind::defaultPreset;
    PresetDirectory* directory = nullptr;
    bool favourite = false;
    /** "ALL" first, then the preset's folder (pack and user presets), then "FAVOURITES" while marked. */
    std::vector<juce::String> folderNames;
    /** Lower case, in file order. */
    std::vector<juce::String> categories;
    /** The preset's entry in the factory archive; -1 for presets outside it. */
    int archiveEntryIndex = -1;
    /** Set when the preset's file or entry held no preset the last time it was read (loaded, or
        read for its categories): it loaded as the default state.
    */
    bool unreadable = false;
    /** Set on a user preset whose file name another listed user preset's upper-cases alike ("Café"
        and "CAFÉ"): each is listed under its file's own name, so that one shown name is one file.
    */
    bool sharesName = false;

    /** The name states and favourite lines carry: `name`, upper-cased where `sharesName` is set. */
    juce::String storedName() const;
    /** A user preset's file name without its extension; empty for every other preset. */
    juce::String fileName() const;
};

/** A user preset stored in `file`, listed in the USER folder. */
std::unique_ptr<Preset> makeUserPreset (juce::File file, juce::String name, PresetDirectory* userFolder,
                                        std::vector<juce::String> categories);

/** The user preset that saving under `typedName` writes over: the one whose file has exactly the
    name the typed name becomes (`UserPresetFiles::legalFileName`), else `selected` when it is a
    user preset whose file name upper-cases alike, else the only such user preset. Null when there
    is none, or several and neither of the first two: the save then makes a file of its own, as
    guessing one would write over a file the user did not choose.
*/
const Preset* findPresetToSaveOver (const std::vector<Preset*>& presets, const Preset* selected,
                                    const juce::String& typedName);

/** True when a sorts before b: DEFAULT first, then by name in code-point order (case-sensitive);
    presets that share a name (`Preset::sharesName`) by that name first, then by their own.
*/
bool comparePresets (const Preset* a, const Preset* b);

/** True when a sorts before b: by folder type, then maker packs first, then by name. */
bool compareDirectories (const PresetDirectory* a, const PresetDirectory* b);

namespace PresetFolderNames
{
inline const juce::String all { "ALL" };
inline const juce::String user { "USER" };
inline const juce::String favourites { "FAVOURITES" };
inline const juce::String defaultPreset { "DEFAULT" };
} // namespace PresetFolderNames
