#pragma once

#include <juce_data_structures/juce_data_structures.h>

class ParameterList;

/** How the preset manager reaches the processor that owns it, without knowing its class.
    Called on the message thread.
*/
class PresetManagerDelegate
{
public:
    virtual ~PresetManagerDelegate() = default;

    /** Makes `state` the processor's parameter state; a parameter without an entry in the tree
        takes its default.
    */
    virtual void loadState (juce::ValueTree state) = 0;
    /** Stores the favourites text persistently. */
    virtual void storeFavourites (juce::String text) = 0;
    /** Reads the stored favourites text again and applies it to the presets. */
    virtual void reloadFavourites() = 0;
    /** The kernel's parameter table, used to write and read preset files. */
    virtual ParameterList& getParameterList() = 0;
    /** A deep copy of the current parameter state. */
    virtual juce::ValueTree copyState() = 0;
};
