#pragma once

#include "ui/framework/ControlEditRecord.h"

#include <initializer_list>
#include <vector>

class ParameterBase;

namespace EditorHelpers
{
/** One control editor record per parameter given, in order, each named after its parameter's ID
    ("LowThreshold" gives "LOW THRESHOLD"); null entries are left out.
*/
std::vector<ControlEditRecord> makeParameterEditRecords (std::initializer_list<ParameterBase*> parameters);
} // namespace EditorHelpers
