#pragma once

#include <utility>
#include <vector>

class Parameter;

/** The four parameters of one filter of a double filter display; any of them may be null. */
struct FilterParameters
{
    Parameter* cutoff = nullptr;
    Parameter* resonance = nullptr;
    Parameter* gain = nullptr;
    Parameter* enable = nullptr;
};

namespace EditorHelpers
{
/** Sorts parameters into two filters by display kind, in order: a frequency fills the first free
    cutoff, an on/off parameter the first free enable slot, a decibel parameter whose ID contains
    "Res" the first free resonance slot and any other decibel parameter the first free gain slot.
    Null entries, further parameters of a kind whose two slots are taken and other kinds are left
    out.
*/
std::pair<FilterParameters, FilterParameters> sortFilterParameters (const std::vector<Parameter*>& parameters);
} // namespace EditorHelpers
