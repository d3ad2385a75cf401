/*
 * Builds the objects behind the preset browser's lists, orders them and picks a user preset to
 * save over. A preset adds its own pointer to its folder's `presets` list when constructed and
 * erases it when destroyed, so the folder's list follows the presets' lifetimes without owning
 * them. A folder's image is either set outright or produced once by a stored source on the first
 * `getImage`. `findPresetToSaveOver` matches a typed name against user presets' file names, and
 * the two comparators give the sort orders of presets and folders.
 */
#include "plugin/Preset.h"

#include "plugin/NameCase.h"
#include "plugin/UserPresetFolders.h"

#include <algorithm>

PresetObject::PresetObject (juce::String nameToUse)
    : name (std::move (nameToUse))
{
}

//==============================================================================
namespace
{
// Only a pack folder keeps the given name; ALL, USER and FAVOURITES always get their fixed names
// whatever is passed.
juce::String fixedFolderName (PresetFolderType type, juce::String givenName)
{
    switch (type)
    {
        case PresetFolderType::allFolder:
            return PresetFolderNames::all;
        case PresetFolderType::userFolder:
            return PresetFolderNames::user;
        case PresetFolderType::favouritesFolder:
            return PresetFolderNames::favourites;
        case PresetFolderType::packFolder:
            return givenName;
    }
    // Reached only for a value outside the listed enumerators, which then keeps the given name.
    return givenName;
}
} // namespace

PresetDirectory::PresetDirectory (PresetFolderType type, juce::String folderName)
    : PresetObject (fixedFolderName (type, std::move (folderName)))
{
    isFolder = true;
    packInfo.folderType = type;
}

const juce::Image& PresetDirectory::getImage()
{
    // The source is dropped after its first call, so a decode that yields a null image is not
    // retried; later calls return that null image.
    if (imageSource != nullptr)
    {
        image = imageSource();
        imageSource = nullptr;
    }
    return image;
}

void PresetDirectory::setImage (juce::Image newImage)
{
    image = std::move (newImage);
    imageSource = nullptr;
}

void PresetDirectory::setImageSource (std::function<juce::Image()> decode)
{
    // Cleared so that `getImage` returns what the new source decodes rather than an image set
    // earlier.
    image = {};
    imageSource = std::move (decode);
}

//==============================================================================
Preset::Preset (juce::String presetName, PresetDirectory* folder, std::vector<juce::String> extraFolderNames,
                std::vector<juce::String> presetCategories)
    : Preset (juce::File(), std::move (presetName), folder, std::move (extraFolderNames), std::move (presetCategories))
{
}

Preset::Preset (juce::File file, juce::String presetName, PresetDirectory* folder,
                std::vector<juce::String> extraFolderNames, std::vector<juce::String> presetCategories)
    : PresetObject (std::move (presetName))
    , directory (folder)
    , categories (std::move (presetCategories))
{
    path = std::move (file);
    // Room for "ALL", the extra names and one "FAVOURITES" that `setFavourite` may append later.
    folderNames.reserve (extraFolderNames.size() + 2);
    folderNames.push_back (PresetFolderNames::all);
    folderNames.insert (folderNames.end(), extraFolderNames.begin(), extraFolderNames.end());

    // A preset made without a folder, such as DEFAULT, is in no folder's list.
    if (directory != nullptr)
        directory->presets.push_back (this);
}

Preset::~Preset()
{
    if (directory != nullptr)
    {
        auto& list = directory->presets;
        // Removes every copy of the pointer, not only the first.
        list.erase (std::remove (list.begin(), list.end(), this), list.end());
    }
}

void Preset::setFavourite (bool on)
{
    favourite = on;

    if (on)
        folderNames.push_back (PresetFolderNames::favourites);
    else
        folderNames.erase (std::remove (folderNames.begin(), folderNames.end(), PresetFolderNames::favourites),
                           folderNames.end());
}

std::unique_ptr<Preset> makeUserPreset (juce::File file, juce::String name, PresetDirectory* userFolder,
                                        std::vector<juce::String> categories)
{
    auto preset =
        std::make_unique<Preset> (std::move (file), std::move (name), userFolder,
                                  std::vector<juce::String> { PresetFolderNames::user }, std::move (categories));
    preset->kind = PresetKind::userPreset;
    return preset;
}

// Other names are already upper case, so only a preset renamed to its file name changes: a file
// "Café" with `sharesName` set is stored as "CAFÉ".
juce::String Preset::storedName() const { return sharesName ? NameCase::toUpperCase (name) : name; }

juce::String Preset::fileName() const
{
    // Empty for factory and DEFAULT presets, so those never match a typed name below.
    return kind == PresetKind::userPreset ? path.getFileNameWithoutExtension() : juce::String();
}

const Preset* findPresetToSaveOver (const std::vector<Preset*>& presets, const Preset* selected,
                                    const juce::String& typedName)
{
    const auto fileName = UserPresetFiles::legalFileName (typedName);

    // A typed name that yields no legal file name has nothing to save over.
    if (fileName.isEmpty())
        return nullptr;

    const auto upperName = NameCase::toUpperCase (fileName);
    const auto isNamed = [&] (const Preset* preset)
    {
        return preset != nullptr && preset->kind == PresetKind::userPreset &&
               NameCase::toUpperCase (preset->fileName()) == upperName;
    };
    const Preset* only = nullptr;
    auto named = 0;

    for (const auto* preset : presets)
    {
        if (preset == nullptr || preset->kind != PresetKind::userPreset)
            continue;

        // An exact file-name match wins at once, ahead of `selected`.
        if (preset->fileName() == fileName)
            return preset;

        // Counts case-insensitive matches and keeps the first. With files "Café" and "café" and
        // the typed name "CAFÉ", neither matches exactly and `named` reaches 2, so the result is
        // `selected` if it is one of them, else null.
        if (isNamed (preset) && ++named == 1)
            only = preset;
    }

    if (isNamed (selected))
        return selected;

    return named == 1 ? only : nullptr;
}

//==============================================================================
bool comparePresets (const Preset* a, const Preset* b)
{
    const bool aIsDefault = a->kind == PresetKind::defaultPreset;
    const bool bIsDefault = b->kind == PresetKind::defaultPreset;

    if (aIsDefault != bIsDefault)
        return aIsDefault;

    // juce::String::compare walks code points, so this is the code-point order. Presets listed
    // under their files' own names ("Café", "CAFÉ") sort together, where the upper-cased name
    // would put them.
    if (a->sharesName || b->sharesName)
        if (const auto order = a->storedName().compare (b->storedName()); order != 0)
            return order < 0;

    // Also breaks ties between presets whose stored names are equal, ordering them by their own
    // file names.
    return a->name.compare (b->name) < 0;
}

bool compareDirectories (const PresetDirectory* a, const PresetDirectory* b)
{
    // The enum's values give the listing order: ALL, USER, FAVOURITES, then packs.
    const auto typeA = static_cast<int> (a->packInfo.folderType);
    const auto typeB = static_cast<int> (b->packInfo.folderType);

    if (typeA != typeB)
        return typeA < typeB;

    // Among folders of the same type, maker packs come first.
    if (a->packInfo.isMakerPack != b->packInfo.isMakerPack)
        return a->packInfo.isMakerPack;

    return a->name.compare (b->name) < 0;
}
