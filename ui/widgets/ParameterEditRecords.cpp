/*
 * Builds records only for non-null parameters. Each is named from its ID through
 * `parameterIdToDisplayName` and carries the parameter cast to `Parameter`, which is null for
 * other kinds.
 */
#include "ui/widgets/ParameterEditRecords.h"

#include "engine/Parameter.h"
#include "ui/framework/UIContainer.h"

std::vector<ControlEditRecord>
EditorHelpers::makeParameterEditRecords (std::initializer_list<ParameterBase*> parameters)
{
    std::vector<ControlEditRecord> records;

    for (auto* p : parameters)
        if (p != nullptr)
            records.emplace_back (juce::String (EditorHelpers::parameterIdToDisplayName (p->name)),
                                  dynamic_cast<Parameter*> (p));

    return records;
}
