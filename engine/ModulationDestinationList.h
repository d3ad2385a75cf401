#pragma once

#include "engine/ParameterBufferList.h"
#include "engine/ParameterTypes.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

class Parameter;

/** One destination a modulation slot can choose: a parameter by its ID, "Pitch" or "None".

    The list fills only the name, depth and clamp range; a voice that binds its own copy of a list
    fills the buffer references, range, curves, flags and `target`.
*/
struct ModulationDestination
{
    bool unbound = true;
    uint64_t voicePosition = 0;
    std::string name;

    /** Modulation per amount unit. */
    float depth = 1.0f;

    bool hzDomainOption = false;
    bool bipolarSourceOption = false;

    ParameterBufferList* bufferList = nullptr;
    float* directBuffer = nullptr;

    /** Where the voice copy is found in `bufferList`, as of the list's layout `placeLayout`; found
        again by the first fetch after the layout moved.
    */
    ParameterBufferList::Place place;
    uint64_t placeLayout = std::numeric_limits<uint64_t>::max();

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool discrete = false;
    ValueCurve normToValue = nullptr;
    ValueCurve valueToNorm = nullptr;

    /** The destination buffer holds note numbers while modulation works in Hz. */
    bool noteDomain = false;

    /** A note-domain buffer on the note curve, whose bounds are also kept as notes (minNote and
        maxNote, worked out when the list is bound), so a block needs no logarithm for them.
    */
    bool noteCurve = false;
    float minNote = 0.0f;
    float maxNote = 0.0f;

    Parameter* target = nullptr;
};

/** The destinations one kind of modulation source can choose, in the order of their indices. A
    destination choice stores the index, so the order is part of the preset vocabulary.
*/
class ModulationDestinationList
{
public:
    void add (std::string name, float depth, float minValue, float maxValue);

    /** The index of the first entry with exactly this name; 0 ("None") when there is none. */
    int indexOf (const std::string& name) const;

    std::vector<ModulationDestination> entries;
    float pitchDepth = 0.12f;
    float gainDepth = 1.0f;
};
