#pragma once

#include "engine/ModulationDestinationList.h"
#include "engine/OrlanParameterIds.h"
#include "engine/ParameterList.h"
#include "engine/ParameterRange.h"
#include "engine/ParameterTypes.h"

#include <array>
#include <cstdint>
#include <vector>

/** The instrument's parameter table: 77 ids, of which 75 are host parameters (in declaration
    order, which differs from id order) and two are display values, "Peak" (1) and "LfoMeter" (72).

    Ids and names are the vocabulary of presets, saved state, host automation and the editor, so
    neither ever changes.
*/
class OrlanParameterList : public ParameterList
{
public:
    static constexpr int numIds = 77;
    static constexpr int peakId = OrlanParameterIds::peak;
    static constexpr int lfoMeterId = OrlanParameterIds::lfoMeter;

    OrlanParameterList();

    /** "PitchBendRange", both velocity levels and the six controller slots: randomising never
        changes how the player's controllers are set up.
    */
    std::vector<int64_t> getRandomizeExcludedIds() const override;
};

/** The index of each kind of modulation source's destination list. */
namespace DestinationLists
{
inline constexpr int lfo = 0;
inline constexpr int envelope = 1;
inline constexpr int controller = 2;
} // namespace DestinationLists

/** The process-wide destination list of that index (DestinationLists), created on
    first use with thread-safe initialisation and never changed afterwards. The entries hold no
    target: each kernel and each voice keeps its own binding.
*/
const ModulationDestinationList& getDestinationList (int index);

/** A process-wide list of the 22 base entries only, for finding default destination indices. */
const ModulationDestinationList& getBaseDestinationList();

/** An immediate integer choice over the list's entries, labelled with their names. */
ParameterRange makeDestinationChoiceRange (const ModulationDestinationList& list);

/** The parameters whose buffers each voice copies before modulating them, and whose modulated
    values the kernel publishes: every host parameter with a display value, which are exactly the
    parameters a destination list can reach.
*/
inline constexpr std::array<ModulatableParameterId, 24> modulatableParameterIds { {
    { 0, true },  { 7, true },  { 9, true },  { 32, true }, { 33, true }, { 31, true }, { 34, true }, { 37, true },
    { 35, true }, { 36, true }, { 38, true }, { 41, true }, { 39, true }, { 40, true }, { 42, true }, { 45, true },
    { 43, true }, { 61, true }, { 63, true }, { 64, true }, { 68, true }, { 69, true }, { 74, true }, { 76, true },
} };

std::vector<ModulatableParameterId> getModulatableParameterIds();
