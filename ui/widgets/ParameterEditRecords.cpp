#include "ui/widgets/ParameterEditRecords.h"

#include "engine/Parameter.h"
#include "ui/framework/UIContainer.h"

std::vector<ControlEditRecord> makeParameterEditRecords (std::initializer_list<ParameterBase*> parameters)
{
    std::vector<ControlEditRecord> records;

    for (auto* p : parameters)
        if (p != nullptr)
            records.emplace_back (juce::String (parameterIdToDisplayName (p->name)), dynamic_cast<Parameter*> (p));

    return records;
}
