#pragma once

#include "plugin/PresetManager.h"

#include <utility>
#include <vector>

/** The preset manager's lists as the browser reaches them, for tests that look up a preset or a
    folder whatever the browser's filters are.
*/
namespace PresetLists
{
/** Every preset in list order: what the browser lists in ALL with no category or search. The
    filters are as they were afterwards.
*/
inline std::vector<Preset*> all (PresetManager& manager)
{
    auto* const folder = std::exchange (manager.folderFilter, nullptr);
    const auto categories = std::exchange (manager.categoryFilter, {});
    const auto search = std::exchange (manager.searchText, {});
    auto presets = manager.getFilteredPresets();
    manager.folderFilter = folder;
    manager.categoryFilter = categories;
    manager.searchText = search;
    return presets;
}

/** The USER folder, as the browser lists it; null when the manager has none. */
inline PresetDirectory* userFolder (const PresetManager& manager)
{
    for (auto* folder : manager.getDirectories())
        if (folder->packInfo.folderType == PresetFolderType::userFolder)
            return folder;

    return nullptr;
}
} // namespace PresetLists
