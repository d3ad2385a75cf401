/*
 * Appends destinations in index order with only name, depth and clamp range set, and finds a
 * destination's index by name through a linear scan.
 */
#include "engine/ModulationDestinationList.h"

#include <utility>

void ModulationDestinationList::add (std::string name, float depth, float minValue, float maxValue)
{
    ModulationDestination entry;
    entry.name = std::move (name);
    entry.depth = depth;
    entry.minValue = minValue;
    entry.maxValue = maxValue;
    entries.push_back (std::move (entry));
}

int ModulationDestinationList::indexOf (const std::string& name) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name)
            return static_cast<int> (i);

    // When no entry has the name, this returns 0, the same index as the first entry.
    return 0;
}
