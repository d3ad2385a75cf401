/*
 * Sorts a parameter list into the slots of two filters by display kind, in list order. The first
 * filter's slot of each kind is filled before the second filter's.
 */
#include "ui/framework/FilterParameters.h"

#include "engine/Parameter.h"

std::pair<FilterParameters, FilterParameters>
EditorHelpers::sortFilterParameters (const std::vector<Parameter*>& parameters)
{
    std::pair<FilterParameters, FilterParameters> filters;

    // Writes p into the given slot of the first filter if that slot is empty, otherwise into the
    // second filter's. For example, three frequency parameters give first.cutoff and
    // second.cutoff, and the third is dropped.
    const auto place = [&filters] (Parameter* FilterParameters::*slot, Parameter* p)
    {
        if (filters.first.*slot == nullptr)
            filters.first.*slot = p;
        else if (filters.second.*slot == nullptr)
            filters.second.*slot = p;
    };

    for (auto* p : parameters)
    {
        if (p == nullptr)
            continue;

        switch (p->displayKind)
        {
            case DisplayKind::frequency:
                place (&FilterParameters::cutoff, p);
                break;
            case DisplayKind::onOff:
                place (&FilterParameters::enable, p);
                break;
            case DisplayKind::decibels:
                // Decibel parameters are split by name: one whose name contains "Res" is a
                // resonance, and any other is a gain.
                place (p->name.find ("Res") != std::string::npos ? &FilterParameters::resonance
                                                                 : &FilterParameters::gain,
                       p);
                break;
            // These kinds have no filter slot and are skipped.
            case DisplayKind::plain:
            case DisplayKind::integer:
            case DisplayKind::percent:
            case DisplayKind::seconds:
            case DisplayKind::milliseconds:
            case DisplayKind::degrees:
            case DisplayKind::rate:
            case DisplayKind::semitones:
            case DisplayKind::angle:
                break;
        }
    }

    return filters;
}
